#include "files/export/csv_export.h"

#include <csv.h>

#include <algorithm>
#include <string_view>

#include "console/fatal.h"
#include "console/message_text.h"
#include "files/export/export_columns.h"
#include "files/io/code_page.h"
#include "mailing/list_format.h"
#include "mailing/mailing_list.h"

namespace kestran::files {

namespace {

constexpr std::string_view kListName = "LIST";  // the one file of the file system
constexpr std::string_view kRowEnd = "\r\n";
constexpr std::string_view kNoTerminator =
    "the entry on the last lines is cut short by the end of the file: its address has no \"-\"";
constexpr std::string_view kNoSalutation =
    "the entry on the last lines is cut short by the end of the file: it has no salutation line";

struct Entry {
  std::string number;
  std::vector<std::string> lines;
  std::string salutation;
};

// The entry's number as it is written in its header, without the "*".
std::string headerNumber(std::string_view header) {
  header.remove_suffix(1);
  const std::size_t first = header.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(header.substr(first, header.find_last_not_of(" \t") - first + 1));
}

// Reads the entries in file order, as a letter run reads the list, handing each to `visit`; the
// entry's storage is used again for the next. Returns the note for an entry cut short by the end of
// the file, or an empty text.
template <typename Visit>
std::string_view readEntries(FileSystem& files, Visit visit) {
  MailingList list(files, std::string(kListName));
  list.open();
  Entry entry;
  bool returnSeen = false;
  // The lookups read the list with no end test, and so does this: the end shows as "Input past end",
  // between entries or inside one.
  std::string_view cutShort;
  try {
    for (;;) {
      const std::string_view line = list.readLine();
      const bool isReturn = line == kReturnAddressLine && !returnSeen;
      const bool isHeader = isHeaderLine(line) && lineValue(line) > 0;
      if (!isReturn && !isHeader) continue;
      entry.number = isReturn ? std::string(kReturnAddressLine) : headerNumber(line);
      entry.lines.clear();
      entry.salutation.clear();
      returnSeen = returnSeen || isReturn;
      cutShort = kNoTerminator;
      list.readAddressLines([&](std::string_view address) { entry.lines.emplace_back(address); });
      if (!isReturn) {
        cutShort = kNoSalutation;
        entry.salutation = list.readSalutation();
      }
      cutShort = {};
      visit(entry);
    }
  } catch (const FatalStop& stop) {
    if (stop.message != kInputPastEnd) throw;
  }
  list.close();
  // An entry cut short is written with what it has.
  if (!cutShort.empty()) visit(entry);
  return cutShort;
}

// One field, quoted by libcsv's writer.
void appendField(std::string& row, std::string_view utf8) {
  const std::size_t at = row.size();
  row.resize(at + utf8.size() * 2 + 2);
  row.resize(at + csv_write(row.data() + at, row.size() - at, utf8.data(), utf8.size()));
}

}  // namespace

std::vector<std::string> exportCsv(FileSystem& files, const BytesSink& out) {
  std::size_t mostLines = 0;
  readEntries(files, [&](const Entry& entry) { mostLines = std::max(mostLines, entry.lines.size()); });

  std::string row;
  appendField(row, kNumberColumn);
  for (std::size_t i = 1; i <= mostLines; ++i) {
    row += ',';
    appendField(row, lineColumn(i));
  }
  row += ',';
  appendField(row, kSalutationColumn);
  row += kRowEnd;
  out(row);

  Cp437Decoder decoder;
  const std::string_view cutShort = readEntries(files, [&](const Entry& entry) {
    row.clear();
    appendField(row, decoder.decode(entry.number));
    for (std::size_t i = 0; i < mostLines; ++i) {
      row += ',';
      appendField(row, i < entry.lines.size() ? decoder.decode(entry.lines[i]) : std::string());
    }
    row += ',';
    appendField(row, decoder.decode(entry.salutation));
    row += kRowEnd;
    out(row);
  });
  std::vector<std::string> notes;
  if (!cutShort.empty()) notes.emplace_back(cutShort);
  return notes;
}

ExportResult exportCsv(FileSystem& files) {
  ExportResult result;
  result.notes = exportCsv(files, [&](std::string_view bytes) { result.csv += bytes; });
  return result;
}

}  // namespace kestran::files
