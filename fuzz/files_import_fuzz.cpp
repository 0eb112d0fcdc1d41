// kestran-files import over arbitrary bytes and options, read as a CSV, a vCard file or an LDIF file
// by what they hold: it never crashes, and a list it writes holds nothing that check finds but what
// import noted itself.
#include <string>
#include <string_view>
#include <vector>

#include "files/check/list_check.h"
#include "files/import/csv_import.h"
#include "files/io/byte_sources.h"
#include "files/io/files_error.h"
#include "fuzz_support.h"

using namespace kestran;
using namespace kestran::fuzzing;

namespace {

// What check may say of a list import wrote, when import noted it first: what fits on an envelope,
// an empty list, a number that overflows, and an address a list export repeats.
bool fitFinding(const std::string& message) {
  return message.starts_with("this address line has ") ||
         message.find(" address lines: ") != std::string::npos || message.starts_with("line of ");
}

bool emptyFinding(const std::string& message) {
  return message.starts_with("the list is empty") || message.starts_with("the list has no entries");
}

bool fitNote(const std::string& note) {
  return note.find("the salutation has ") != std::string::npos ||
         note.find("#10 envelope") != std::string::npos || note.find("#6 envelope") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t choice = data[0];
  std::string csv(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The higher choices start the bytes as a vCard card or an LDIF entry, so that the readers of
  // both are reached from any input.
  if ((choice / 96) % 3 == 1) csv = "BEGIN:VCARD\r\nVERSION:3.0\r\n" + csv + "\r\nEND:VCARD\r\n";
  if ((choice / 96) % 3 == 2) csv = "version: 1\n\ndn: cn=x\n" + csv;
  files::ImportOptions options;
  options.address = static_cast<files::AddressWanted>(choice % 4);
  options.order = static_cast<files::EntryOrder>((choice / 4) % 3);
  if ((choice / 12) % 2 == 1) options.reading.separator = ';';
  if ((choice / 24) % 2 == 1) options.returnAddress = {"Kestrel Hill", "40 Quarry Lane"};
  if ((choice / 48) % 2 == 1) options.lines = "{Name}|{Street}|{City}";
  files::ImportResult result;
  try {
    result = files::importCsv(csv, options);
  } catch (const files::FilesError&) {
    return 0;  // a refusal, which writes nothing
  }
  const std::string list = result.list;
  const std::vector<files::Finding> findings = files::checkList([&] { return files::memorySource(list); });
  bool noted = false;
  bool empty = false;
  bool overflow = false;
  bool repeated = false;  // a list export's repeated address, kept as the list had it
  // A list that kestran-files export wrote keeps its own numbers, as the list had them: what check
  // finds about them, it found in that list too.
  bool ownNumbers = false;
  for (const std::string& note : result.notes) {
    ownNumbers = ownNumbers || (note.starts_with("the columns are those kestran-files export writes") &&
                                options.order == files::EntryOrder::AsRead);
    repeated = repeated || note.find("both kept, as the list had them") != std::string::npos;
    overflow = overflow || note.find("starts with a number too large for the program") != std::string::npos;
    noted = noted || fitNote(note);
    empty = empty || note.starts_with("no row gave an entry");
  }
  for (const files::Finding& finding : findings) {
    if (finding.note) continue;
    if (fitFinding(finding.message) && noted) continue;
    if (emptyFinding(finding.message) && empty) continue;
    if (finding.message.starts_with("the same address as ") && repeated) continue;
    if (ownNumbers) continue;
    if (finding.message.starts_with("the number at the start of this line overflows") && overflow) continue;
    std::fprintf(stderr, "check found in the imported list, line %llu: %s\n",
                 static_cast<unsigned long long>(finding.line), finding.message.c_str());
    fail("import writes only lists in which check finds what import noted");
  }
  return 0;
}
