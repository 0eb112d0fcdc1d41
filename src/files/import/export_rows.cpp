/*
 * Turns one exported row back into a list entry: its lines are gathered and shortened first, the
 * RET row is settled next, and the number, salutation and sort key follow before the entry writer
 * gets them. The last number kept is carried from row to row, so the rows must come in the order
 * of the file.
 */
#include "files/import/export_rows.h"

#include <algorithm>
#include <cmath>

#include "console/numbers.h"
#include "files/import/envelope_fit.h"
#include "files/import/row_salutation.h"
#include "files/list/header_lines.h"
#include "mailing/list_format.h"

namespace kestran::files {

namespace {

constexpr std::string_view kReturnRowLeftOut = "{}: the RET row left out: --return gives the return address";
constexpr std::string_view kNoEntryNumber = "{}: \"{}\" is no entry number: numbered {}";

}  // namespace

void ExportRows::import(const Row& row, std::size_t rowNumber, RowStages& stages) {
  const ListExportColumns& columns = *stages.layout.listExport;
  if (!std::any_of(row.begin(), row.end(), [](const std::string& cell) { return !trimmed(cell).empty(); })) {
    stages.noPostalAddress.add(rowNumber);
    return;
  }
  std::vector<std::string> lines;
  for (const std::size_t c : columns.lines) {
    for (const std::string_view piece : linesOf(cellOf(row, c))) lines.emplace_back(piece);
  }
  // The rows of shorter entries end in empty cells.
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  breakLinesTooLongToRead(lines, stages.text);
  stages.entries.leaveOutTerminators(lines);

  const std::string number(trimmed(cellOf(row, columns.number)));
  if (number == kReturnAddressLine) {
    if (!stages.options.returnAddress.empty()) {
      stages.text.note(kReturnRowLeftOut);
      return;
    }
    stages.entries.writeReturnAddress(lines, stages.text.place());
    return;
  }
  const std::string written = header(number, stages.text);
  fitLinesToEnvelope(lines, stages.text, stages.options, false);
  // The result is not used here: a repeated row still becomes an entry.
  isRepeated(lines, rowNumber, stages, false);
  std::string salutation = stages.layout.salutation ? salutationOf(stages.layout, row, stages.text)
                                                    : cellOf(row, columns.salutation);
  std::string key;
  // Only an order by name needs a key here, the first line in small letters; a row left without
  // lines gets an empty one.
  if (stages.options.order == EntryOrder::Name) key = lowered(lines.empty() ? std::string() : lines.front());
  stages.entries.writeEntry(written, lines, oneLine(std::move(salutation)), std::move(key));
}

// The row's own number as its header, or the next whole number when its cell holds none.
std::string ExportRows::header(const std::string& number, const ListText& text) {
  if (!keepNumbers_) return {};
  // The cell's own text goes into the header, not the value read from it. An empty cell, zero, a
  // negative number or one that overflows falls through to a number made here.
  if (const NumberReading reading = readLeadingNumber(number);
      reading.isNumber && !reading.overflow && reading.value > 0) {
    lastKept_ = reading.value;
    return number + kHeaderMark;
  }
  // The floor keeps the made number whole: after 12.5 it is 12 + 1 = 13, after 7 it is 8. It
  // follows the last row's number, not the highest so far.
  const double instead = std::floor(lastKept_) + 1;
  text.note(kNoEntryNumber, number, numberText(instead));
  lastKept_ = instead;
  return numberText(instead) + kHeaderMark;
}

}  // namespace kestran::files
