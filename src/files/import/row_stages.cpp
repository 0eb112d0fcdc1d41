/*
 * Supports the notes an import makes on its rows: a tally that names the first few, ids that keep
 * rows of different files apart, and the check for repeated addresses. startBook opens a file,
 * idOf turns its row numbers into ids, and placeOf turns an id back into words, with which
 * isRepeated names the earlier row.
 */
#include "files/import/row_stages.h"

#include <algorithm>

namespace kestran::files {

namespace {

constexpr std::size_t kRowsNamed = 10;  // in a note that counts rows, the first ones named

constexpr std::string_view kDuplicateLeftOut = "{}: the same name and address as {}: one entry for both";
constexpr std::string_view kDuplicateKept = "{}: the same address as {}: both kept, as the list had them";
constexpr std::string_view kRow = "row {}";
constexpr std::string_view kLine = "line {}";
constexpr std::string_view kInFile = "{}, {}";

}  // namespace

void RowTally::add(std::size_t row) {
  if (rows_.size() < kRowsNamed) rows_.push_back(row);
  ++count_;
}

std::string RowTally::rows() const {
  std::string text = lines_ ? (count_ == 1 ? "line " : "lines ") : (count_ == 1 ? "row " : "rows ");
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // The last two are joined by " and " only when no row goes unnamed: "rows 3, 5 and 9", but for
    // 12 rows ten with commas, then " and 2 more".
    if (i != 0) text += i + 1 == rows_.size() && count_ == rows_.size() ? " and " : ", ";
    text += std::to_string(rows_[i]);
  }
  if (count_ > rows_.size()) text += " and " + std::to_string(count_ - rows_.size()) + " more";
  return text;
}

bool isRepeated(const std::vector<std::string>& lines, std::size_t row, RowStages& stages, bool leaveOut) {
  std::vector<std::string> written;
  for (const std::string& line : lines) written.push_back(withoutHeaderStar(stages.text.silently(line)));
  const std::optional<std::size_t> earlier = stages.duplicates.earlierRow(written, stages.places.idOf(row));
  if (!earlier) return false;
  stages.text.note(leaveOut ? kDuplicateLeftOut : kDuplicateKept, stages.places.placeOf(*earlier));
  return leaveOut;
}

void BookPlaces::startBook(std::string name, bool lines) {
  // One past the highest id so far: after a file whose highest row is 12 the offset is 13, and row
  // 4 gets id 17.
  const std::size_t offset = books_.empty() ? 0 : books_.back().offset + books_.back().highest + 1;
  books_.push_back({std::move(name), lines, offset});
}

std::size_t BookPlaces::idOf(std::size_t number) {
  if (books_.empty()) startBook("", false);
  books_.back().highest = std::max(books_.back().highest, number);
  return books_.back().offset + number;
}

std::string BookPlaces::placeOf(std::size_t id) const {
  // Needs a started book. The last offset not above the id is its file's: 17 - 13 gives row 4
  // again.
  std::size_t at = books_.size() - 1;
  while (at > 0 && books_[at].offset > id) --at;
  const Book& book = books_[at];
  const std::string place = filledInOrder(book.lines ? kLine : kRow, {std::to_string(id - book.offset)});
  if (at + 1 == books_.size() || book.name.empty()) return place;
  return filledInOrder(kInFile, {visibleText(book.name), place});
}

}  // namespace kestran::files
