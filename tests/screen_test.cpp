/*
 * Drives a text screen of 25 rows and 80 columns, counted from 1, and checks its cells, row texts
 * and cursor, then checks how numbers are formatted. Two tests use seeded random operations: one
 * looks for blanks after each clear, the other compares whole-text writing with a second screen
 * fed through putChar. The rest use fixed cases, and those that go through TestKit clear the
 * screen first, so rows count from a known top. Three rules recur: text too long for the rest of
 * its row moves to the next one, filling column 80 wraps the cursor, and a line end on row 24 or
 * 25 scrolls rows 1 to 24 only.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <random>

#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::Outcome;
using testing::runDialog;
using testing::TestKit;

TEST(Screen, ClearFillsWithTheBackgroundAndHomesTheCursor) {
  Screen screen;
  screen.setColours(15, 1, 8);
  screen.locate(5, 5);
  screen.printLine("text");
  screen.clear();
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
  // The last column of the first, a middle and the last row: row 25 stays put when the others
  // scroll, so a clear has to reach it as well.
  for (int r : {1, 13, 25}) {
    EXPECT_EQ(screen.cell(r, 80), (Screen::Cell{' ', 15, 1}));
  }
  EXPECT_EQ(screen.border(), 8);
}

// A clear blanks every cell, whatever was written since the last one and wherever scrolling has
// moved it, in the colours of the moment, also when the colours have changed since the last clear.
TEST(Screen, ClearBlanksEveryCellAfterAnyWritingAndScrolling) {
  // The generator gives the same sequence for the same seed, so the round named in a failure can
  // be run again.
  std::mt19937 random(25);
  Screen screen;
  for (int round = 0; round < 400; ++round) {
    // Zero operations are possible too, which makes two clears follow each other directly.
    const int operations = static_cast<int>(random() % 40);
    for (int i = 0; i < operations; ++i) {
      switch (random() % 6) {
        case 0:
          // Up to 99 characters, so some lines run past column 80 onto a second row.
          screen.printLine(std::string(random() % 100, static_cast<char>('a' + random() % 26)));
          break;
        case 1:
          screen.locate(1 + static_cast<int>(random() % 25), 1 + static_cast<int>(random() % 80));
          screen.putChar('#');
          break;
        case 2:
          screen.setCell(1 + static_cast<int>(random() % 25), 1 + static_cast<int>(random() % 80), '@');
          break;
        case 3:
          // Up to 29 line ends in a row can scroll everything off rows 1 to 24 before the clear.
          for (int n = static_cast<int>(random() % 30); n > 0; --n) screen.lineEnd();
          break;
        case 4:
          screen.scrollUp();
          break;
        default:
          if (random() % 4 == 0)
            screen.setColours(static_cast<int>(random() % 16), static_cast<int>(random() % 8), 0);
          break;
      }
    }
    screen.clear();
    // The colours are read back from the screen because the random steps may have changed them in
    // this round or an earlier one.
    const Screen::Cell blank{' ', static_cast<std::uint8_t>(screen.foreground()),
                             static_cast<std::uint8_t>(screen.background())};
    for (int r = 1; r <= Screen::kRows; ++r) {
      for (int c = 1; c <= Screen::kColumns; ++c) {
        ASSERT_EQ(screen.cell(r, c), blank) << "round " << round << ", row " << r << ", column " << c;
      }
    }
    ASSERT_EQ(screen.row(), 1);
    ASSERT_EQ(screen.column(), 1);
  }
}

// Lines, tabs and formats are written a row's stretch at a time; every cell and the cursor end as
// they do when the same text goes through putChar one character at a time under the same rules.
TEST(Screen, RunsOfCharactersLandAsCharacterByCharacter) {
  std::mt19937 random(2480);
  Screen runs;
  Screen single;
  // The reference writer. The cast keeps a byte such as 0xE9 from turning negative where char is
  // signed.
  const auto write = [&](std::string_view text) {
    for (char c : text) single.putChar(static_cast<unsigned char>(c));
  };
  for (int round = 0; round < 3000; ++round) {
    // Up to 169 characters, enough to fill two rows and start a third.
    std::string text(random() % 170, 'x');
    // Indexes the literal's seven characters, which include a tab, a zero byte, 0x1A and 0xE9; the
    // literal's own terminator at index 7 is never picked.
    for (char& c : text) c = "ab \t\0\x1a\xe9"[random() % 7];
    switch (random() % 5) {
      case 0:
        runs.printLine(text);
        // The fitting rule: from column 70 there are 80 + 1 - 70 = 11 cells left, so 12 characters
        // take a line end first. At column 1 there is no such line end, because a longer text has
        // no better place to start and simply wraps.
        if (text.size() > static_cast<std::size_t>(Screen::kColumns + 1 - single.column()) &&
            single.column() != 1)
          single.lineEnd();
        write(text);
        single.lineEnd();
        break;
      case 1: {
        // Gives -5 to 94, so targets below 1 and beyond 80 both occur.
        const int column = static_cast<int>(random() % 100) - 5;
        runs.printAtTab(column, text);
        int target = std::max(1, column);
        // Columns beyond 80 wrap: 94 becomes (94 - 1) % 80 + 1 = 14.
        target = (target - 1) % Screen::kColumns + 1;
        // A cursor already past the target needs a line end first; blanks then lead up to the
        // target on the new row.
        if (single.column() > target) single.lineEnd();
        while (single.column() < target) single.putChar(' ');
        // The fitting rule is applied again after the blanks, so a text too long for the rest of
        // the row leaves them behind and starts on the next row.
        if (text.size() > static_cast<std::size_t>(Screen::kColumns + 1 - single.column()) &&
            single.column() != 1)
          single.lineEnd();
        write(text);
        single.lineEnd();
        break;
      }
      case 2:
        // Plain write has no fitting rule: the text starts at the cursor and wraps wherever it
        // reaches column 80.
        runs.write(text);
        write(text);
        break;
      case 3: {
        const int row = 1 + static_cast<int>(random() % Screen::kRows);
        const int column = 1 + static_cast<int>(random() % Screen::kColumns);
        runs.locate(row, column);
        single.locate(row, column);
        break;
      }
      default:
        // Clears only in about one round of forty, so text and scrolling build up over many rounds
        // in between.
        if (random() % 8 == 0) {
          runs.clear();
          single.clear();
        }
        break;
    }
    // Both screens carry their state from round to round, so the test stops at the first
    // difference instead of reporting its aftermath.
    ASSERT_EQ(runs.row(), single.row()) << "round " << round;
    ASSERT_EQ(runs.column(), single.column()) << "round " << round;
    for (int r = 1; r <= Screen::kRows; ++r)
      ASSERT_EQ(runs.rowText(r), single.rowText(r)) << "round " << round;
  }
}

TEST(Screen, LocateRefusesPlacesOffTheScreen) {
  struct Case {
    int row, column;
  } cases[] = {{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, -1}};
  for (const Case& c : cases) {
    Screen screen;
    Outcome outcome = runDialog([&] { screen.locate(c.row, c.column); });
    EXPECT_EQ(outcome.message, "Illegal function call") << c.row << "," << c.column;
  }
  Screen screen;
  // The far corner is the last place accepted, one step inside the refused 26 and 81.
  screen.locate(25, 80);
  EXPECT_EQ(screen.row(), 25);
}

TEST(Screen, EightyCharactersFillTheRowAndTheLineEndLeavesTheNextRowEmpty) {
  TestKit kit;
  kit.screen.clear();
  // The 80th character already wraps the cursor to row 2, and the line end then moves it to row 3.
  kit.screen.printLine(std::string(80, 'a'));
  kit.screen.printLine("next");
  EXPECT_EQ(kit.row(1), std::string(80, 'a'));
  EXPECT_EQ(kit.row(2), "");
  EXPECT_EQ(kit.row(3), "next");
}

TEST(Screen, TextThatDoesNotFitStartsOnTheNextRow) {
  TestKit kit;
  kit.screen.clear();
  kit.screen.locate(3, 70);
  kit.screen.printLine("twelve chars");  // needs 12, only 11 left
  EXPECT_EQ(kit.row(3), "");
  EXPECT_EQ(kit.row(4), "twelve chars");

  kit.screen.locate(6, 70);
  kit.screen.printLine("eleven char");  // exactly fits
  EXPECT_EQ(kit.row(6), std::string(69, ' ') + "eleven char");
  EXPECT_EQ(kit.screen.row(), 8);  // wrapped at column 80, then the line end
}

TEST(Screen, LineEndOnRow24ScrollsRowsOneTo24AndKeepsRow25) {
  TestKit kit;
  kit.screen.clear();
  kit.screen.printLine("top");
  kit.screen.locate(25, 1);
  // Uses write, as the line end of printLine would scroll the rows above.
  kit.screen.write("bottom");
  kit.screen.locate(24, 1);
  kit.screen.printLine("last");
  // The single scroll pushed "top" off the screen and moved "last" from row 24 to 23.
  EXPECT_EQ(kit.row(1), "");
  EXPECT_EQ(kit.row(23), "last");
  EXPECT_EQ(kit.row(24), "");
  EXPECT_EQ(kit.row(25), "bottom");
  EXPECT_EQ(kit.screen.row(), 24);

  // A line ended on row 25 scrolls rows 1 to 24 too and leaves the cursor on row 24.
  kit.screen.locate(25, 1);
  kit.screen.printLine("bottom");
  EXPECT_EQ(kit.row(22), "last");
  EXPECT_EQ(kit.row(25), "bottom");
  EXPECT_EQ(kit.screen.row(), 24);
}

// Scrolling many times over (a tall envelope's preview scrolls millions of times) keeps every row
// where it belongs: what is written, read and placed after it, the colours of the rows it empties,
// and row 25.
TEST(Screen, ManyScrollsKeepEveryRowInPlace) {
  TestKit kit;
  kit.screen.clear();
  kit.screen.locate(25, 1);
  kit.screen.write("bottom");
  kit.screen.locate(1, 1);
  for (int n = 1; n <= 55; ++n) kit.screen.printLine("line " + std::to_string(n));
  kit.screen.setColours(14, 1, 0);
  for (int n = 56; n <= 60; ++n) kit.screen.printLine("line " + std::to_string(n));
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(kit.row(r), "line " + std::to_string(37 + r)) << r;
  EXPECT_EQ(kit.row(24), "");
  EXPECT_EQ(kit.screen.cell(24, 1), (Screen::Cell{' ', 14, 1}));
  EXPECT_EQ(kit.screen.cell(23, 1), (Screen::Cell{'l', 14, 1}));
  EXPECT_EQ(kit.screen.cell(18, 1), (Screen::Cell{'l', 7, 0}));
  EXPECT_EQ(kit.row(25), "bottom");

  kit.screen.locate(5, 3);
  kit.screen.write("X");
  kit.screen.setCell(24, 80, 'Y');
  EXPECT_EQ(kit.row(5), "liXe 42");
  EXPECT_EQ(kit.row(24), std::string(79, ' ') + "Y");
  kit.screen.clear();
  kit.screen.printLine("after");
  EXPECT_EQ(kit.row(1), "after");
  EXPECT_EQ(kit.row(24), "");
}

TEST(Screen, TabMovesToItsColumnWrappingAtEighty) {
  struct Case {
    // A fraction is rounded: 10.5 goes to column 11, after ten blanks. 100 wraps to column 20,
    // after nineteen.
    double column;
    int startColumn;  // where the cursor stands first
    std::vector<std::string> rows;
  } cases[] = {
      {1, 1, {"x"}},
      {0, 1, {"x"}},
      {-4, 1, {"x"}},
      {81, 1, {"x"}},
      {100, 1, {std::string(19, ' ') + "x"}},
      {10.5, 1, {std::string(10, ' ') + "x"}},
      {5, 10, {std::string(7, ' ') + "ab", std::string(4, ' ') + "x"}},  // beyond the target: line end first
  };
  for (const Case& c : cases) {
    TestKit kit;
    kit.screen.clear();
    // Seven blanks and "ab" put the cursor on column 10. A start column has to be 1 or at least 3,
    // since the blank count is unsigned.
    if (c.startColumn > 1)
      kit.screen.write(std::string(static_cast<std::size_t>(c.startColumn - 3), ' ') + "ab");
    kit.screen.printAtTab(c.column, "x");
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(kit.row(static_cast<int>(i) + 1), c.rows[i]) << c.column;
  }
}

TEST(Screen, TabTextTooLongForTheRestOfTheRowMovesWhole) {
  TestKit kit;
  kit.screen.clear();
  // Columns 36 to 80 hold 45 characters, so 46 is the shortest text that has to move.
  std::string text(46, 't');
  kit.screen.printAtTab(36, text);
  EXPECT_EQ(kit.row(1), "");  // only the blanks
  EXPECT_EQ(kit.row(2), text);
}

TEST(Screen, FormattedLines) {
  TestKit kit;
  kit.screen.clear();
  // The expected rows fix the layout: the date starts at column 50, the indented text at column 6,
  // and the page number is right-aligned in columns 37 to 39.
  kit.screen.printFormatted(kDateFormat, "May 4, 1988");
  kit.screen.printFormatted(kIndentFormat, "Dear Sir:");
  kit.screen.printFormatted(kPageNumberFormat, 1);
  EXPECT_EQ(kit.row(1), std::string(49, ' ') + "May 4, 1988");
  EXPECT_EQ(kit.row(2), "     Dear Sir:");
  EXPECT_EQ(kit.row(3), std::string(36, ' ') + "  1");
}

TEST(Formats, PageNumberFieldRoundsAndOverflowsWithPercent) {
  struct Case {
    // The field is three wide, sign included, so -100 overflows just as 1000 does and is printed
    // whole after a "%". The half in 2.5 rounds up to 3, and -0.4 rounds to a zero without a sign.
    double value;
    const char* field;
  } cases[] = {{1, "  1"},   {12, " 12"}, {0, "  0"},      {999, "999"}, {1000, "%1000"},
               {2.5, "  3"}, {-5, " -5"}, {-100, "%-100"}, {-0.4, "  0"}};
  for (const Case& c : cases)
    EXPECT_EQ(formatNumber(kPageNumberFormat, c.value), std::string(36, ' ') + c.field);
}

}  // namespace
}  // namespace kestran
