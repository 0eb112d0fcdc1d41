#include "console/screen.h"

#include <algorithm>

#include "console/fatal.h"
#include "console/numbers.h"

namespace kestran {

Screen::Screen(Speaker* speaker) : speaker_(speaker) {}

Screen::Cell Screen::inCurrentColours(unsigned char ch) const {
  return Cell{ch, static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
}

void Screen::clear() {
  const Cell blank = inCurrentColours(' ');
  if (blank != clearedTo_) written_ = (1u << kRows) - 1;
  for (int stored = 0; stored < kRows; ++stored) {
    if ((written_ >> stored & 1u) != 0) std::fill_n(cells_.begin() + stored * kColumns, kColumns, blank);
  }
  written_ = 0;
  clearedTo_ = blank;
  topRow_ = 0;
  row_ = 1;
  column_ = 1;
}

void Screen::locate(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) fatalStop(kIllegalFunctionCall);
  row_ = row;
  column_ = column;
}

void Screen::setColours(int foreground, int background, int border) {
  foreground_ = foreground;
  background_ = background;
  border_ = border;
}

void Screen::putChar(unsigned char ch) {
  store(row_, column_, inCurrentColours(ch));
  if (column_ == kColumns) {
    advanceRow();
  } else {
    ++column_;
  }
}

void Screen::write(std::string_view text) {
  for (char c : text) putChar(static_cast<unsigned char>(c));
}

void Screen::lineEnd() { advanceRow(); }

void Screen::advanceRow() {
  // Rows 24 and 25 both lead to a scroll of rows 1 to 24; row 25 itself never moves.
  if (row_ >= kScrollRows) {
    scrollUp();
    row_ = kScrollRows;
  } else {
    ++row_;
  }
  column_ = 1;
}

void Screen::scrollUp() {
  // The old row 1 becomes the new row 24.
  topRow_ = (topRow_ + 1) % kScrollRows;
  std::fill_n(cells_.begin() + index(kScrollRows, 1), kColumns, inCurrentColours(' '));
  written_ |= 1u << storedRow(kScrollRows);
}

void Screen::setCell(int row, int column, unsigned char ch) {
  store(row, column, inCurrentColours(ch));
}

bool Screen::fits(std::size_t length) const {
  return length <= static_cast<std::size_t>(kColumns + 1 - column_);
}

void Screen::printLine(std::string_view text) {
  if (!fits(text.size()) && column_ != 1) lineEnd();
  write(text);
  lineEnd();
}

void Screen::printFormatted(const Format& format, std::string_view text) {
  write(formatText(format, text));
  lineEnd();
}

void Screen::printFormatted(const Format& format, double value) {
  write(formatNumber(format, value));
  lineEnd();
}

void Screen::printAtTab(double column, std::string_view text) {
  int target = std::max(1, roundToWhole(column));
  target = (target - 1) % kColumns + 1;
  if (column_ > target) lineEnd();
  while (column_ < target) putChar(' ');
  printLine(text);
}

void Screen::beep() {
  if (speaker_ != nullptr) speaker_->tone(Tone::Beep);
}

void Screen::warningTone() {
  if (speaker_ != nullptr) speaker_->tone(Tone::Warning);
}

std::string Screen::rowText(int row) const {
  std::string text(kColumns, ' ');
  for (int c = 1; c <= kColumns; ++c) text[static_cast<std::size_t>(c - 1)] = static_cast<char>(cell(row, c).ch);
  return text;
}

}  // namespace kestran
