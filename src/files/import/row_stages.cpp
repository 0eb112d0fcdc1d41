#include "files/import/row_stages.h"

namespace kestran::files {

namespace {

constexpr std::size_t kRowsNamed = 10;  // in a note that counts rows, the first ones named

constexpr std::string_view kDuplicateLeftOut = "{}: the same name and address as row {}: one entry for both";
constexpr std::string_view kDuplicateKept = "{}: the same address as row {}: both kept, as the list had them";

}  // namespace

void RowTally::add(std::size_t row) {
  if (rows_.size() < kRowsNamed) rows_.push_back(row);
  ++count_;
}

std::string RowTally::rows() const {
  std::string text = count_ == 1 ? "row " : "rows ";
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (i != 0) text += i + 1 == rows_.size() && count_ == rows_.size() ? " and " : ", ";
    text += std::to_string(rows_[i]);
  }
  if (count_ > rows_.size()) text += " and " + std::to_string(count_ - rows_.size()) + " more";
  return text;
}

bool isRepeated(const std::vector<std::string>& lines, std::size_t row, RowStages& stages, bool leaveOut) {
  std::vector<std::string> written;
  for (const std::string& line : lines) written.push_back(withoutHeaderStar(stages.text.silently(line)));
  const std::optional<std::size_t> earlier = stages.duplicates.earlierRow(written, row);
  if (!earlier) return false;
  stages.text.note(leaveOut ? kDuplicateLeftOut : kDuplicateKept, std::to_string(*earlier));
  return leaveOut;
}

}  // namespace kestran::files
