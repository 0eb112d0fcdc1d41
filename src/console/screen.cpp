/*
 * Holds the screen as a flat array of cells and turns printed text into cell writes, cursor moves
 * and scrolls. The print methods settle where the text starts and pass it to write, which fills
 * stretches of a row and calls advanceRow at column 80; that in turn scrolls from row 24 on.
 * Writes and scrolls set bits in written_, by stored row and not by screen row, and clear relies
 * on those bits to know what to blank.
 */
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
  // A new blank makes the rows left by the last clear stale too, so all 25 bits are set and every
  // row is filled again.
  if (blank != clearedTo_) {
    written_ = (1u << kRows) - 1;
    blankRow_.fill(blank);
  }
  for (int stored = 0; stored < kRows; ++stored) {
    if ((written_ >> stored & 1u) != 0) blankStoredRow(stored);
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

// As putChar for each character, a row's stretch at a time.
void Screen::write(std::string_view text) {
  const Cell colours = inCurrentColours(' ');
  while (!text.empty()) {
    // The cursor stays within columns 1 to 80, so room is at least 1. At column 75 it is 6: ten
    // characters put six here and four on the next row, leaving column 5.
    const auto room = static_cast<std::size_t>(kColumns + 1 - column_);
    const std::size_t run = std::min(room, text.size());
    const int stored = storedRow(row_);
    Cell* cell = &cells_[static_cast<std::size_t>(stored * kColumns + column_ - 1)];
    for (std::size_t i = 0; i < run; ++i) {
      cell[i] = colours;
      cell[i].ch = static_cast<unsigned char>(text[i]);
    }
    written_ |= 1u << stored;
    text.remove_prefix(run);
    if (run == room) {
      advanceRow();
    } else {
      column_ += static_cast<int>(run);
    }
  }
}

void Screen::lineEnd() {
  advanceRow();
}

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
  // With topRow_ gone from 0 to 1, row 24 is stored at (23 + 1) % 24 = 0, where the old row 1 was.
  const int stored = storedRow(kScrollRows);
  const Cell blank = inCurrentColours(' ');
  if (blank == clearedTo_) {
    blankStoredRow(stored);
  } else {
    std::fill_n(cells_.begin() + stored * kColumns, kColumns, blank);
  }
  // Without this mark, a blank in other colours would survive the next clear.
  written_ |= 1u << stored;
}

void Screen::blankStoredRow(int stored) {
  std::copy(blankRow_.begin(), blankRow_.end(), cells_.begin() + stored * kColumns);
}

void Screen::setCell(int row, int column, unsigned char ch) {
  store(row, column, inCurrentColours(ch));
}

bool Screen::fits(std::size_t length) const {
  return length <= static_cast<std::size_t>(kColumns + 1 - column_);
}

void Screen::printLine(std::string_view text) {
  // At column 1 a new row would give no more room, so longer text simply wraps.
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
  // Columns past 80 wrap round: 85 becomes (85 - 1) % 80 + 1 = 5.
  target = (target - 1) % kColumns + 1;
  if (column_ > target) lineEnd();
  static constexpr std::string_view kBlanks =
      "                                                                                ";
  // The gap is overwritten with blanks in the current colours, at most 79 of them.
  if (column_ < target) write(kBlanks.substr(0, static_cast<std::size_t>(target - column_)));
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
  for (int c = 1; c <= kColumns; ++c)
    text[static_cast<std::size_t>(c - 1)] = static_cast<char>(cell(row, c).ch);
  return text;
}

}  // namespace kestran
