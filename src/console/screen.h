#pragma once
// The 25 x 80 text screen as a pure model: cells with colours, a cursor, scrolling of rows 1 to 24
// with row 25 fixed. Terminals only show it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/formats.h"
#include "console/terminal.h"

namespace kestran {

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kScrollRows = 24;  // rows 1 to 24 scroll; row 25 never moves

  struct Cell {
    unsigned char ch = ' ';
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    bool operator==(const Cell&) const = default;
  };

  explicit Screen(Speaker* speaker = nullptr);

  // Every cell blank in the current colours; cursor to row 1, column 1.
  void clear();
  // Rows 1 to 25 and columns 1 to 80; anything else is a fatal "Illegal function call".
  void locate(int row, int column);
  void setColours(int foreground, int background, int border);

  // The text by the output rules (moved whole to the next row when it does not fit), then a line end.
  void printLine(std::string_view text);
  void printFormatted(const Format& format, std::string_view text);
  void printFormatted(const Format& format, double value);
  // TAB to the column, the text (with the fit rule), then a line end.
  void printAtTab(double column, std::string_view text);

  void beep();
  void warningTone();

  // Lower-level writing, used by the line editor and the fatal messages.
  void write(std::string_view text);  // character by character, wrapping at column 80
  void putChar(unsigned char ch);
  void lineEnd();
  // Scrolls rows 1 to 24 up by one; row 24 becomes empty.
  void scrollUp();
  // Puts a character at a place without moving the cursor.
  void setCell(int row, int column, unsigned char ch);

  int row() const { return row_; }
  int column() const { return column_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  int border() const { return border_; }
  const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
  // The 80 characters of a row.
  std::string rowText(int row) const;

 private:
  // Rows 1 to 24 are kept as a ring that starts at `topRow_`, so a scroll moves no cells: a preview
  // of a tall envelope scrolls millions of times. Row 25 stays last.
  int storedRow(int row) const { return row > kScrollRows ? row - 1 : (row - 1 + topRow_) % kScrollRows; }
  int index(int row, int column) const { return storedRow(row) * kColumns + (column - 1); }
  // Writes a cell and notes its row as written since the last clear.
  void store(int row, int column, const Cell& cell) {
    const int stored = storedRow(row);
    cells_[static_cast<std::size_t>(stored * kColumns + (column - 1))] = cell;
    written_ |= 1u << stored;
  }
  Cell inCurrentColours(unsigned char ch) const;
  void advanceRow();
  bool fits(std::size_t length) const;

  std::array<Cell, kRows * kColumns> cells_{};
  // The stored rows written since the last clear, and the blank that clear left in all the others:
  // a clear blanks only the rows written since, which in a batch of letters is none.
  std::uint32_t written_ = 0;
  Cell clearedTo_{};
  std::array<Cell, kColumns> blankRow_{};  // a row of clearedTo_
  void blankStoredRow(int stored);
  int topRow_ = 0;  // where row 1 is stored
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  int border_ = 0;
  Speaker* speaker_;
};

}  // namespace kestran
