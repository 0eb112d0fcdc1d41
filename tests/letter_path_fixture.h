#pragma once
// Records of the letter path on a scripted kit, and a way to name the question on each answer
// screen, for the set-up chain and summary tests.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/run_options.h"
#include "letters/letter_records.h"
#include "support/test_kit.h"

namespace kestran::testing {

// The question an answer screen asks, by a text only that question shows. Questions that stand
// below another one on the same screen come first.
inline std::string questionOn(const ScreenRows& rows) {
  static const std::pair<const char*, const char*> kMarks[] = {
      {"MailingListFile", "WHAT IS YOUR MAILING LIST FILE NAME?"},
      {"LetterFile", "WHAT IS YOUR LETTER FILE NAME?"},
      {"ReloadingPaper", "WILL YOU BE RELOADING PAPER AFTER EACH PAGE IS PRINTED? (Y/N)"},
      {"IndexNumber", "***** THIS IS THE INDEX NUMBER *****"},
      {"StandardLetterPaper", "ARE YOU USING STANDARD LETTER SIZE PAPER WITH STANDARD"},
      {"StandardLegalPaper", "ARE YOU USING STANDARD LEGAL SIZE PAPER WITH STANDARD"},
      {"PaperSize", "WHAT IS YOUR PAPER SIZE? (LETTER/LEGAL/NONSTD)"},
      {"LineSpacing", "IS YOUR LINE SPACING STANDARD--6 LINES/INCH? (Y/N)"},
      {"LineSpaces", "ENTER THE NUMBER OF LINE SPACES"},
      {"MarginKind", "STANDARD OR NONSTANDARD TOP AND BOTTOM MARGINS? (STD/NONSTD)"},
      {"TopMargin", "ENTER A VALUE FOR THE TOP MARGIN (NUMERAL/NONE)"},
      {"BottomMargin", "ENTER BOTTOM MARGIN LINE SPACES (NOT LESS THAN 5)"},
      {"PageOneExtra", "HOW MANY EXTRA LINES FOR YOUR TOP MARGIN ON PAGE ONE?"},
      {"PageNumbering", "DO YOU WANT THE PAGES NUMBERED? (Y/N)"},
      {"PauseMode", "CONTINUOUS PRINT OR PRINT WITH PAUSE? (CONT/PAUSE)"},
      {"BatchSize", "HOW MANY ADDRESSEES TO BE PRINTED PER BATCH?"},
      {"SelectionMode", "SELECTIVE OR BATCH PRINTING OF ADDRESSEES? (SEL/BATCH)"},
      {"EXIT", "DO YOU WANT TO EXIT THE PROGRAM? (Y/N)"},
      {"READY", "ARE YOU READY TO PRINT LETTERS AND IS THE PRINTER READY?"},
      {"SUMMARY", "DO YOU WANT TO CHANGE ANY ITEM? (ITEM NO./ALL/NONE)"},
  };
  for (const auto& [name, mark] : kMarks) {
    for (const std::string& row : rows) {
      if (row.find(mark) != std::string::npos) return name;
    }
  }
  return "?";
}

// What each line of a screen should hold: rows not listed are empty.
struct ShownLine {
  int row;
  int column;
  std::string text;
};
inline ScreenRows screenOf(std::initializer_list<ShownLine> lines) {
  ScreenRows rows;
  for (const ShownLine& l : lines) rows[l.row - 1] = std::string(l.column - 1, ' ') + l.text;
  return rows;
}

class LetterPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit.dir.write("LIST.TXT", crlf({"1*", "A. Person", "-", "Dear A."}));
    kit.dir.write("LETTER.TXT", crlf({"Hello."}));
  }

  void answers(std::initializer_list<std::string_view> texts) {
    for (std::string_view t : texts) kit.terminal.answer(t);
  }
  void answers(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) kit.terminal.answer(t);
  }

  // The question of every answer read so far, in order.
  std::vector<std::string> asked() const {
    std::vector<std::string> names;
    for (const ScreenRows& rows : kit.terminal.answerScreens) names.push_back(questionOn(rows));
    return names;
  }
  // The questions asked from the n-th answer on.
  std::vector<std::string> askedFrom(std::size_t n) const {
    std::vector<std::string> all = asked();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(n, all.size())), all.end()};
  }

  TestKit kit;
  LetterSettings settings;
  RunOptions options;
  float changeItem = 0;
  LetterHeading heading;
  LetterRunState runState;
  LetterRecords records{settings, options, changeItem, heading, runState};
};

using Names = std::vector<std::string>;

}  // namespace kestran::testing
