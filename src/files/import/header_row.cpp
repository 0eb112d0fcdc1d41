/*
 * Finds the row that names the columns by holding back up to 20 rows, choosing among them with two
 * searches and handing on those that follow. The reader has then moved past all the rows held, so
 * a caller must take rowsAfter before it reads on, or those entries are lost. The notes are made
 * in a separate step from the result.
 */
#include "files/import/header_row.h"

#include <algorithm>

#include "console/message_text.h"
#include "files/import/import_layout.h"
#include "files/io/files_error.h"

namespace kestran::files {

namespace {

constexpr std::size_t kHeaderSearchRows = 20;  // rows looked at for the header row

constexpr std::string_view kNoHeaderRow = "the CSV holds no header row naming its columns";
constexpr std::string_view kSeparatedAsSepLineSays =
    "the fields are separated by {SEPARATOR}, as the first line \"sep=\" says";
constexpr std::string_view kSeparatedAsInHeaderRow =
    "the fields are separated by {SEPARATOR}, as in the header row";
constexpr std::string_view kHeaderRowFound =
    "the header row is row {ROW}, on line {LINE}: the lines before it are passed over";

void sayHowFieldsAreSeparated(const CsvRows& rows, const NoteSink& note) {
  const char separator = rows.separator();
  // Nothing is said of a separator the user named or of the usual comma; only a choice the user
  // may not expect is noted.
  if (rows.separatorOrigin() == SeparatorOrigin::Named || separator == ',') return;
  const std::string name = separator == ';'    ? "semicolons"
                           : separator == '\t' ? "tabs"
                                               : "\"" + visibleText(std::string(1, separator)) + "\"";
  note(filled(
      rows.separatorOrigin() == SeparatorOrigin::SepLine ? kSeparatedAsSepLineSays : kSeparatedAsInHeaderRow,
      {{"SEPARATOR", name}}));
}

}  // namespace

HeaderRow findHeaderRow(CsvRows& rows, const std::optional<std::string>& lines) {
  std::vector<std::pair<Row, std::size_t>> first;
  // Kept in step with `first`, so that one index gives a row and its line; the two counts part
  // once a quoted cell holds a line break.
  std::vector<std::uint64_t> firstLines;
  Row row;
  while (first.size() < kHeaderSearchRows && rows.next(row)) {
    first.emplace_back(std::move(row), rows.rowNumber());
    firstLines.push_back(rows.lineNumber());
  }
  if (first.empty()) throw FilesError{std::string(kNoHeaderRow)};
  // The first row that names known columns, unless a row of several fields comes before it: then
  // that row is the header (and refused when it names none), so that no data row is taken for one.
  const auto known = std::find_if(first.begin(), first.end(),
                                  [&](const auto& r) { return namesKnownColumns(r.first, lines); });
  const auto wide = std::find_if(first.begin(), first.end(), [](const auto& r) {
    return std::count_if(r.first.begin(), r.first.end(),
                         [](const std::string& c) { return !trimmed(c).empty(); }) > 1;
  });
  // A search that finds nothing gives the end, so the earlier hit wins. With a one-cell title at
  // 0, an unknown row of three cells at 1 and known names at 3, the header is 1.
  std::size_t header = static_cast<std::size_t>(std::min(known, wide) - first.begin());
  // Neither search found a row: the first one stands as the header, and the index stays in range
  // for the lines below.
  if (header == first.size()) header = 0;
  HeaderRow found;
  found.names = std::move(first[header].first);
  found.row = first[header].second;
  found.line = firstLines[header];
  found.afterOtherRows = header != 0;
  found.rowsAfter.assign(std::make_move_iterator(first.begin() + static_cast<std::ptrdiff_t>(header) + 1),
                         std::make_move_iterator(first.end()));
  return found;
}

void noteHeaderRow(const CsvRows& rows, const HeaderRow& header, const NoteSink& note) {
  sayHowFieldsAreSeparated(rows, note);
  if (header.afterOtherRows) {
    note(filled(kHeaderRowFound,
                {{"ROW", std::to_string(header.row)}, {"LINE", std::to_string(header.line)}}));
  }
}

}  // namespace kestran::files
