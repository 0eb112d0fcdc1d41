#include "files/export/csv_export.h"

#include <csv.h>

#include <algorithm>

#include "console/fatal.h"
#include "files/io/code_page.h"
#include "mailing/mailing_list.h"

namespace kestran::files {

namespace {

constexpr std::string_view kListName = "LIST";  // the one file of the file system
constexpr std::string_view kNumberColumn = "number";
constexpr std::string_view kLineColumn = "line ";
constexpr std::string_view kSalutationColumn = "salutation";
constexpr std::string_view kReturnNumber = "RET";
constexpr std::string_view kRowEnd = "\r\n";
constexpr std::string_view kCutShort = "the entry on the last lines is cut short by the end of the file: ";
constexpr std::string_view kNoTerminator = "its address has no \"-\"";
constexpr std::string_view kNoSalutation = "it has no salutation line";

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

// One field, quoted by libcsv's writer.
void appendField(std::string& csv, std::string_view utf8) {
  std::string quoted(utf8.size() * 2 + 2, '\0');
  quoted.resize(csv_write(quoted.data(), quoted.size(), utf8.data(), utf8.size()));
  csv += quoted;
}

void appendRow(std::string& csv, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i != 0) csv += ',';
    appendField(csv, fields[i]);
  }
  csv += kRowEnd;
}

}  // namespace

ExportResult exportCsv(FileSystem& files) {
  MailingList list(files, std::string(kListName));
  list.open();
  std::vector<Entry> entries;
  ExportResult result;
  bool returnSeen = false;
  // The lookups read the list with no end test, and so does this: the end shows as "Input past end",
  // between entries or inside one.
  const char* cutShort = nullptr;
  try {
    for (;;) {
      const std::string_view line = list.readLine();
      const bool isReturn = line == kReturnNumber && !returnSeen;
      const bool isHeader = !line.empty() && line.back() == '*' && lineValue(line) > 0;
      if (!isReturn && !isHeader) continue;
      Entry& entry = entries.emplace_back();
      entry.number = isReturn ? std::string(kReturnNumber) : headerNumber(line);
      returnSeen = returnSeen || isReturn;
      cutShort = kNoTerminator.data();
      list.readAddressLines([&](std::string_view address) { entry.lines.emplace_back(address); });
      if (isReturn) {
        cutShort = nullptr;
        continue;
      }
      cutShort = kNoSalutation.data();
      entry.salutation = list.readSalutation();
      cutShort = nullptr;
    }
  } catch (const FatalStop& stop) {
    if (stop.message != kInputPastEnd) throw;
  }
  list.close();
  if (cutShort != nullptr) result.notes.push_back(std::string(kCutShort) + cutShort);

  std::size_t mostLines = 0;
  for (const Entry& entry : entries) mostLines = std::max(mostLines, entry.lines.size());
  std::vector<std::string> header{std::string(kNumberColumn)};
  for (std::size_t i = 1; i <= mostLines; ++i) header.push_back(std::string(kLineColumn) + std::to_string(i));
  header.push_back(std::string(kSalutationColumn));
  appendRow(result.csv, header);
  Cp437Decoder decoder;
  for (const Entry& entry : entries) {
    std::vector<std::string> fields{decoder.decode(entry.number)};
    for (const std::string& line : entry.lines) fields.push_back(decoder.decode(line));
    fields.resize(mostLines + 1);
    fields.push_back(decoder.decode(entry.salutation));
    appendRow(result.csv, fields);
  }
  return result;
}

}  // namespace kestran::files
