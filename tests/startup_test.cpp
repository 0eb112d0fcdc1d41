#include "flow/startup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "flow/exit.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::Outcome;
using testing::runDialog;
using testing::TestKit;

constexpr const char* kMenuQuestion = "DO YOU WANT TO PRINT LETTERS OR ENVELOPES? (LET/ENV/NONE)";

Outcome runProgram(TestKit& kit, ProgramState& state) {
  return runDialog([&] { startUp(kit.kit, state); });
}

// Answers that take the program from the colour menu to the main menu.
void toMainMenu(TestKit& kit) {
  kit.terminal.answer("1");
  kit.terminal.answer("");
  kit.terminal.answer("Y");
}

TEST(ColourMenu, ScreenLayout) {
  TestKit kit;
  ProgramState state;
  runProgram(kit, state);
  const auto& menu = kit.answerScreen(0);
  EXPECT_EQ(menu[6], std::string(36, ' ') + "KESTRAN");
  EXPECT_EQ(menu[7], std::string(29, ' ') + "A MAIL-MERGE PROGRAM");
  EXPECT_EQ(menu[9], std::string(29, ' ') + "SCREEN DISPLAY MENU");
  EXPECT_EQ(menu[10], std::string(22, ' ') + "1. COLOR WITH LOW INTENSITY WHITE");
  EXPECT_EQ(menu[13], std::string(22, ' ') + "4. BLACK WITH HIGH INTENSITY WHITE");
  EXPECT_EQ(menu[15], std::string(21, ' ') + "WHICH DO YOU WANT? (SELECT A NUMERAL)");
  EXPECT_EQ(menu[16], "");  // the answer's blank
}

TEST(ColourMenu, ChoicesSetTheSchemeOthersBeepAndRedraw) {
  struct Case {
    const char* answer;
    int foreground, background, border;
  } accepted[] = {{"1", 7, 1, 8},  {"01", 7, 1, 8}, {"1.0", 7, 1, 8}, {"+1", 7, 1, 8},
                  {"2", 15, 1, 8}, {"3", 7, 0, 0},  {"4", 15, 0, 0}};
  for (const Case& c : accepted) {
    TestKit kit;
    ProgramState state;
    kit.terminal.answer(c.answer);
    runProgram(kit, state);
    EXPECT_EQ(kit.screen.foreground(), c.foreground) << c.answer;
    EXPECT_EQ(kit.screen.background(), c.background) << c.answer;
    EXPECT_EQ(kit.screen.border(), c.border) << c.answer;
    EXPECT_EQ(kit.beeps(), 0) << c.answer;
    EXPECT_EQ(kit.screen.cell(25, 1).background, c.background) << "cleared in the new colours";
  }
  for (const char* refused : {"1.5", "0", "5", "one", "", "-1"}) {
    TestKit kit;
    ProgramState state;
    kit.terminal.answer(refused);
    runProgram(kit, state);
    EXPECT_EQ(kit.beeps(), 1) << refused;
    EXPECT_EQ(kit.terminal.answerScreens.size(), 2u) << refused;
    EXPECT_EQ(kit.answerScreen(1), kit.answerScreen(0)) << "the whole menu is drawn again";
    EXPECT_EQ(kit.screen.background(), 0) << refused;
  }
}

TEST(ColourMenu, NumberTooLargeIsOverflow) {
  TestKit kit;
  ProgramState state;
  kit.terminal.answer("1E39");
  Outcome outcome = runProgram(kit, state);
  EXPECT_EQ(outcome.kind, Outcome::Kind::Fatal);
  EXPECT_EQ(outcome.message, "Overflow");
}

TEST(InformationScreen, ScrolledUpByItsLastLineWhileTheAnswerIsTyped) {
  TestKit kit;
  ProgramState state;
  kit.terminal.answer("2");
  runProgram(kit, state);
  const auto& info = kit.answerScreen(1);
  EXPECT_EQ(info[0], std::string(26, ' ') + "KESTRAN--Release 3.1");
  EXPECT_EQ(info[7], std::string(11, ' ') + "were written using WordStar.  If you do not have WordStar");
  EXPECT_EQ(info[14], std::string(14, ' ') + "Wordstar (use UNWS.EXE to remove buried commands)");
  EXPECT_EQ(info[22], std::string(12, ' ') + "***** To continue, press the ENTER or RETURN key *****");
  EXPECT_EQ(info[23], "");
  EXPECT_EQ(kit.screen.row(), 24);  // the answer is read on row 24
}

TEST(InformationScreen, AnyAnswerGoesOnButACommaSaysRedo) {
  TestKit kit;
  ProgramState state;
  kit.terminal.answer("1");
  kit.terminal.answer("a,b");
  kit.terminal.answer("whatever");
  runProgram(kit, state);
  EXPECT_EQ(kit.answerScreen(2)[22], "?Redo from start");  // scrolled up under the new answer
  EXPECT_EQ(kit.answerScreen(3)[3], std::string(15, ' ') + "If you like this program and find it useful,");
  EXPECT_EQ(kit.answerScreen(3)[20], std::string(19, ' ') + "***** Are you ready to begin? (Y/N) *****");
}

// The lines that speak for the program's makers: who wrote it, when it was last revised, where a
// contribution goes and on what terms copies may be passed on. None of them may send a user's money
// or post anywhere, and the licence they name must be the one that ships.
TEST(InformationScreen, MakersLinesAreTruthfulAndFitTheirPlaces) {
  TestKit kit;
  ProgramState state;
  kit.terminal.answer("1");
  kit.terminal.answer("");
  runProgram(kit, state);
  struct Line {
    int index;  // of the screen rows, 0 for row 1
    int column;
    const char* text;
  };
  // The information screen stands one row higher while its answer is typed.
  const Line information[] = {
      {1, 25, "Written by the KESTRAN developers, 2026"},
      {2, 28, "Last revised December 22, 2026"},
  };
  const Line contribution[] = {
      {5, 22, "the KESTRAN project: its README says where to"},
      {6, 22, "find it and how to send fixes, reports and ideas"},
      {7, 22, "(never money by post: there is no postal address)"},
      {15, 16, "You may pass copies on to anyone, free or for a fee,"},
      {16, 16, "if the MIT licence in the LICENSE file goes with them."},
      {18, 45, "Thank you.  The KESTRAN team"},
  };
  for (const Line& line : information) {
    EXPECT_EQ(kit.answerScreen(1)[line.index], std::string(line.column - 1, ' ') + line.text);
  }
  for (const Line& line : contribution) {
    EXPECT_EQ(kit.answerScreen(2)[line.index], std::string(line.column - 1, ' ') + line.text);
  }
  // Rows 9 and 10 of the contribution screen stay as they were; nothing runs into them.
  EXPECT_EQ(kit.answerScreen(2)[8], "");
  EXPECT_EQ(kit.answerScreen(2)[9], std::string(15, ' ') + "....or your favorite worthy cause.");

  std::ifstream licence(std::string(KESTRAN_SOURCE_DIR) + "/LICENSE");
  std::string first, blank, copyright;
  std::getline(licence, first);
  std::getline(licence, blank);
  std::getline(licence, copyright);
  EXPECT_EQ(first, "MIT License");
  EXPECT_EQ(copyright, "Copyright (c) 2026 The KESTRAN developers");
}

TEST(ReadyQuestion, OnlyYesGoesOnCapitalNIsSilent) {
  struct Case {
    const char* answer;
    int beeps;
  } cases[] = {{"N", 0}, {"n", 1}, {"yes", 1}, {"", 1}};
  for (const Case& c : cases) {
    TestKit kit;
    ProgramState state;
    kit.terminal.answer("1");
    kit.terminal.answer("");
    kit.terminal.answer(c.answer);
    kit.terminal.answer("y");
    runProgram(kit, state);
    EXPECT_EQ(kit.beeps(), c.beeps) << c.answer;
    ASSERT_EQ(kit.terminal.answerScreens.size(), 5u) << c.answer;
    EXPECT_EQ(kit.answerScreen(3)[20], std::string(19, ' ') + "***** Are you ready to begin? (Y/N) *****");
    EXPECT_EQ(kit.answerScreen(4)[11], std::string(11, ' ') + kMenuQuestion) << c.answer;
  }
}

TEST(MainMenu, RefusesUnknownAnswersAndConfirmsTheExit) {
  TestKit kit;
  ProgramState state;
  toMainMenu(kit);
  kit.terminal.answer("Let");
  kit.terminal.answer("NONE");
  kit.terminal.answer("N");  // back to the menu without a beep
  kit.terminal.answer("none");
  kit.terminal.answer("x");  // any other answer goes back too
  kit.terminal.answer("NONE");
  kit.terminal.answer("y");
  Outcome outcome = runProgram(kit, state);
  EXPECT_EQ(outcome.kind, Outcome::Kind::ProgramEnd);
  EXPECT_EQ(kit.beeps(), 1);
  const auto& confirm = kit.answerScreen(5);
  EXPECT_EQ(confirm[11], std::string(32, ' ') + "EXITING TO DOS");
  EXPECT_EQ(confirm[12], std::string(34, ' ') + "O.K.? (Y/N)");
  EXPECT_EQ(kit.answerScreen(6)[11], std::string(11, ' ') + kMenuQuestion);
  // The orderly end: cleared, cursor on row 12 (main then ends the line, leaving it on row 13).
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(kit.row(r), "");
  EXPECT_EQ(kit.screen.row(), 12);
  EXPECT_EQ(kit.screen.column(), 1);
}

TEST(ExitQuestion, WrittenOverTheCallersScreen) {
  TestKit kit;
  kit.screen.clear();
  kit.prompt.showCentred(12, "CALLER'S QUESTION");
  kit.terminal.answer("X");
  kit.terminal.answer("n");
  std::string answer;
  Outcome outcome = runDialog([&] { answer = exitQuestion(kit.kit); });
  EXPECT_EQ(outcome.kind, Outcome::Kind::Returned);
  EXPECT_EQ(answer, "n");
  EXPECT_EQ(kit.beeps(), 1);
  const auto& second = kit.answerScreen(1);
  EXPECT_EQ(second[11], std::string(31, ' ') + "CALLER'S QUESTION");
  EXPECT_EQ(second[13], std::string(20, ' ') + "DO YOU WANT TO EXIT THE PROGRAM? (Y/N)");
  EXPECT_EQ(second[14], " X");  // the old answer stays visible on its row

  TestKit yes;
  yes.terminal.answer("Y");
  EXPECT_EQ(runDialog([&] { exitQuestion(yes.kit); }).kind, Outcome::Kind::ProgramEnd);
}

}  // namespace
}  // namespace kestran
