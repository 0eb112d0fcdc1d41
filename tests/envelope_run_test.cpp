/*
 * Plays scripted answers into the envelope dialog and checks the questions it reached, the bytes
 * sent to the printer, the beeps and the state left behind. The fixture supplies a ten-entry list
 * and fixed #10 settings, and the helpers build both the list and the printer output expected from
 * it. Answers must be queued before the dialog runs. Many tests queue too few on purpose: the
 * dialog then breaks off at the next question, and that screen is recorded too, so it can be
 * checked. The last two tests enter through the setup questions and the main menu instead of
 * starting at the envelope run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "envelopes/envelope_path.h"
#include "envelopes/envelope_run_control.h"
#include "flow/startup.h"
#include "support/envelope_state.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::crlf;
using testing::EnvelopeState;
using testing::Outcome;
using testing::runDialog;
using testing::ScreenRows;
using testing::TestKit;

// Entries `first` to `last`, each "Addressee n", "Elm Street", "Springfield"; with a return address
// entry at the top when asked.
std::string numberedList(int first, int last, bool returnAddress = false, std::vector<int> missing = {}) {
  std::vector<std::string> lines;
  if (returnAddress) lines = {"RET", "Jane Sender", "Box 17", "Hilltown", "-"};
  for (int n = first; n <= last; ++n) {
    // A missing number drops its whole entry, header included, and later entries keep their own
    // numbers, so {3} in 1 to 4 leaves 1, 2, 4.
    if (std::find(missing.begin(), missing.end(), n) != missing.end()) continue;
    const std::string number = std::to_string(n);
    lines.insert(lines.end(),
                 {number + "*", "Addressee " + number, "Elm Street", "Springfield", "-", "Dear " + number});
  }
  return crlf(lines);
}

// The printed #10 envelopes of the entries, one after the other, without return address.
std::string printedEnvelopes(std::initializer_list<int> numbers) {
  std::string out;
  // Matches the fixture's addresseeTab of 36: text that starts in column 36 has 35 spaces before
  // it.
  const std::string tab(35, ' ');
  for (int n : numbers) {
    for (int i = 0; i < 11; ++i) out += "\r\n";
    for (const std::string& line :
         {"Addressee " + std::to_string(n), std::string("Elm Street"), std::string("Springfield")}) {
      out += tab + line + "\r\n";
    }
    for (int i = 0; i < 10; ++i) out += "\r\n";
  }
  return out;
}

bool contains(const std::string& row, std::string_view text) {
  return row.find(text) != std::string::npos;
}

// The row (1-based) on which the addressee block starts, 0 when the screen shows none.
int addresseeRow(const ScreenRows& screen) {
  for (int r = 1; r <= 25; ++r) {
    // The match is case-sensitive, so the "ADDRESSEE" in the questions themselves is not taken for
    // a previewed address.
    if (contains(screen[static_cast<std::size_t>(r - 1)], "Addressee ")) return r;
  }
  return 0;
}

// Which question each answer was typed at: "number", "print n" (with the previewed entry), "exit or
// change", "next".
std::vector<std::string> questionsAsked(const TestKit& kit) {
  std::vector<std::string> asked;
  for (const ScreenRows& screen : kit.terminal.answerScreens) {
    // Must be tested before the print confirmation: that question can still stand on row 20 while
    // this one is asked on row 22, and the answer would be reported as a "print".
    if (contains(screen[21], "WANT TO EXIT OR CHANGE ADDRESSEE INFORMATION? (EXIT/CHANGE)")) {
      asked.push_back("exit or change");
    } else if (contains(screen[19], "O.K. TO PRINT? (Y/N)")) {
      int row = addresseeRow(screen);
      // The preview indents by 35 and "Addressee " takes 10 more, so cutting 45 characters leaves
      // just the number. This holds only for an addresseeTab of 36. Without a preview on the
      // screen the entry is plain "print".
      asked.push_back(row ? "print " + screen[static_cast<std::size_t>(row - 1)].substr(45) : "print");
    } else if (contains(screen[11], "ENTER YOUR ADDRESSEE NUMBER (A NUMERAL/NONE)")) {
      asked.push_back("number");
    } else if (contains(screen[11], "O.K. TO GO TO NEXT ADDRESSEE ON YOUR LIST? (Y/N)")) {
      asked.push_back("next");
    } else {
      // An unknown screen still gets an entry, so an unexpected question shows up as a mismatch
      // instead of shifting the list unnoticed.
      asked.push_back("?");
    }
  }
  return asked;
}

// Holds one kit and one state for tests that run the dialog once. Tests that loop over several
// cases build their own kit for each, because printed bytes, beeps and screens would otherwise add
// up from case to case.
class EnvelopeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit.dir.write("LIST.TXT", numberedList(1, 10));
    state.mailingListFile = "LIST.TXT";
    state.settings.envelopeSize = "#10";
    // The tab, line spacing and address line must agree with the counts in printedEnvelopes(), and
    // the tab also with the cut in questionsAsked().
    state.settings.addresseeTab = 36;
    state.settings.lineSpaces = 25;
    state.settings.addresseeLine = 12;
    state.settings.printReturnAddress = "N";
    options("CONT", "SEL", 0);
  }
  void options(const char* pause, const char* selection, float batchSize) {
    state.options.pauseMode = pause;
    state.options.selectionMode = selection;
    state.options.batchSize = batchSize;
  }
  void answers(std::initializer_list<std::string_view> texts) {
    for (std::string_view text : texts) kit.terminal.answer(text);
  }
  Outcome run() {
    return runDialog([&] { runEnvelopes(kit.kit, state.records); });
  }

  TestKit kit;
  EnvelopeState state;
};

// With "SEL" the next-addressee question follows each envelope, even when a batch size of 2 is
// set. "BATCH" asks it only after a full batch. Within a batch, "PAUSE" confirms every envelope
// while "CONT" confirms just the first: with size 3, one "Y" at 5 prints 5, 6 and 7. "N" at the
// next-addressee question leads back to the number question, where "NONE" in either case ends the
// run.
TEST_F(EnvelopeRunTest, QuestionsOfEachRunMode) {
  struct Case {
    const char* pause;
    const char* selection;
    float batchSize;
    std::vector<std::string_view> answers;
    std::vector<std::string> asked;
    std::string printed;
  } cases[] = {
      {"CONT",
       "SEL",
       0,
       {"5", "Y", "Y", "Y", "N", "NONE"},
       {"number", "print 5", "next", "print 6", "next", "number"},
       printedEnvelopes({5, 6})},
      {"PAUSE",
       "SEL",
       2,
       {"5", "Y", "Y", "Y", "N", "NONE"},
       {"number", "print 5", "next", "print 6", "next", "number"},
       printedEnvelopes({5, 6})},
      {"PAUSE",
       "BATCH",
       2,
       {"5", "Y", "Y", "Y", "Y", "Y", "N", "NONE"},
       {"number", "print 5", "print 6", "next", "print 7", "print 8", "next", "number"},
       printedEnvelopes({5, 6, 7, 8})},
      {"CONT",
       "BATCH",
       3,
       {"5", "Y", "Y", "Y", "N", "none"},
       {"number", "print 5", "next", "print 8", "next", "number"},
       printedEnvelopes({5, 6, 7, 8, 9, 10})},
  };
  for (const Case& c : cases) {
    TestKit caseKit;
    caseKit.dir.write("LIST.TXT", numberedList(1, 10));
    EnvelopeState caseState;
    caseState.mailingListFile = "LIST.TXT";
    caseState.settings = state.settings;
    caseState.options.pauseMode = c.pause;
    caseState.options.selectionMode = c.selection;
    caseState.options.batchSize = c.batchSize;
    for (std::string_view a : c.answers) caseKit.terminal.answer(a);
    Outcome outcome = runDialog([&] { runEnvelopes(caseKit.kit, caseState.records); });
    const std::string label = std::string(c.pause) + " " + c.selection;
    EXPECT_EQ(outcome.kind, Outcome::Kind::Returned) << label;
    EXPECT_EQ(questionsAsked(caseKit), c.asked) << label;
    EXPECT_EQ(caseKit.port.bytes, c.printed) << label;
    EXPECT_EQ(caseKit.beeps(), 0) << label;
  }
}

TEST_F(EnvelopeRunTest, ContinuousBatchOfThreeFromFive) {
  options("CONT", "BATCH", 3);
  answers({"5", "Y", "Y"});
  Outcome outcome = run();
  EXPECT_EQ(outcome.kind, Outcome::Kind::Break);  // waiting at the confirmation of 8
  EXPECT_EQ(questionsAsked(kit), (std::vector<std::string>{"number", "print 5", "next", "print 8"}));
  EXPECT_EQ(kit.port.bytes, printedEnvelopes({5, 6, 7}));
  // "Y" at the next-addressee question has already moved the number from 7 to 8, and the full
  // batch has set the count back to 0.
  EXPECT_EQ(state.run.addresseeNumber, 8);
  EXPECT_EQ(state.run.batchCount, 0);
}

TEST_F(EnvelopeRunTest, BatchCountSurvivesChange) {
  options("PAUSE", "BATCH", 3);
  // The count goes to 1 with 5, stays there when 6 is refused, then reaches 2 with 8 and 3 with 9,
  // which brings up the next-addressee question.
  answers({"5", "Y", "N", "CHANGE", "8", "Y", "Y"});
  run();
  EXPECT_EQ(questionsAsked(kit), (std::vector<std::string>{"number", "print 5", "print 6", "exit or change",
                                                           "number", "print 8", "print 9", "next"}));
  EXPECT_EQ(kit.port.bytes, printedEnvelopes({5, 8, 9})) << "5 counts towards the batch that 9 ends";
  EXPECT_EQ(state.run.batchCount, 0);
}

TEST_F(EnvelopeRunTest, EveryRunStartsANewBatch) {
  options("CONT", "BATCH", 2);
  // If this 1 were kept, envelope 5 would already complete the batch of two and 6 would not be
  // printed.
  state.run.batchCount = 1;  // left by an earlier run that ended with "NONE"
  answers({"5", "Y"});
  run();
  EXPECT_EQ(questionsAsked(kit), (std::vector<std::string>{"number", "print 5", "next"}));
  EXPECT_EQ(kit.port.bytes, printedEnvelopes({5, 6}));
}

TEST_F(EnvelopeRunTest, BatchSizeTheCountNeverEqualsRunsToTheEndOfTheList) {
  // The count goes 1, 2, 3, so it steps over 2.5 and never meets -1. No batch ends, and the run
  // goes on from 8 until it looks for entry 11, which the list lacks.
  for (float size : {2.5F, -1.0F}) {
    TestKit caseKit;
    caseKit.dir.write("LIST.TXT", numberedList(1, 10));
    EnvelopeState caseState;
    caseState.mailingListFile = "LIST.TXT";
    caseState.settings = state.settings;
    caseState.options = {"CONT", "BATCH", "", size};
    caseKit.terminal.answer("8");
    caseKit.terminal.answer("Y");
    Outcome outcome = runDialog([&] { runEnvelopes(caseKit.kit, caseState.records); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::Fatal) << size;
    EXPECT_EQ(outcome.message, "Input past end") << size;
    EXPECT_EQ(caseKit.port.bytes, printedEnvelopes({8, 9, 10})) << size;
    EXPECT_EQ(questionsAsked(caseKit), (std::vector<std::string>{"number", "print 8"})) << size;
  }
}

TEST_F(EnvelopeRunTest, GapInTheNumberingStopsBeforeThatEnvelope) {
  kit.dir.write("LIST.TXT", numberedList(1, 4, false, {3}));
  // The last "Y" accepts the next addressee after 2, which is 3. The run looks for exactly that
  // number and does not move on to entry 4.
  answers({"1", "Y", "Y", "Y", "Y"});
  Outcome outcome = run();
  EXPECT_EQ(outcome.kind, Outcome::Kind::Fatal);
  EXPECT_EQ(outcome.message, "Input past end");
  EXPECT_EQ(kit.port.bytes, printedEnvelopes({1, 2}));
}

TEST_F(EnvelopeRunTest, MissingReturnAddressStopsBeforeAnythingIsPrinted) {
  // The fixture's list has no "RET" entry, so the search for the return address runs to the end of
  // the file.
  state.settings.printReturnAddress = "Y";
  answers({"1"});
  Outcome outcome = run();
  EXPECT_EQ(outcome.kind, Outcome::Kind::Fatal);
  EXPECT_EQ(outcome.message, "Input past end");
  EXPECT_EQ(kit.port.bytes, "");
}

TEST_F(EnvelopeRunTest, AddresseeNumberQuestion) {
  answers({"0", "-2", "word", "", "none"});
  Outcome outcome = run();
  EXPECT_EQ(outcome.kind, Outcome::Kind::Returned);
  // One beep each for zero, the negative number, the word and the empty answer; lower-case "none"
  // is accepted.
  EXPECT_EQ(kit.beeps(), 4);
  const auto& first = kit.answerScreen(0);
  EXPECT_EQ(first[11], std::string(17, ' ') + "ENTER YOUR ADDRESSEE NUMBER (A NUMERAL/NONE)");
  // The question has 17 spaces and 44 characters, so it ends in column 61; column 62 is the first
  // cell after it and must be blank.
  EXPECT_EQ(kit.screen.cell(12, 62).ch, ' ');
  for (int n = 1; n < 5; ++n) EXPECT_EQ(kit.answerScreen(n), first) << "asked again on a cleared screen";
  EXPECT_EQ(kit.port.bytes, "");
}

// From 2^24 on, adding one leaves single precision where it was: such a number is refused, and a
// batch that would step onto it ends there, as at the end of the list, instead of printing the
// same envelope again and again.
TEST_F(EnvelopeRunTest, NumbersTheRunCannotCountOnFromAreOutOfReach) {
  // The list does hold 16777216 and 16777217, so the batch cannot be ending for want of an entry.
  kit.dir.write("LIST.TXT", numberedList(16777214, 16777217));
  // The first two answers are refused with a beep each. The batch of three then prints 16777214
  // and 16777215 and stops before 16777216, which is 2^24.
  answers({"16777216", "1E30", "16777214", "Y"});
  options("CONT", "BATCH", 3);
  Outcome outcome = run();
  EXPECT_EQ(outcome.kind, Outcome::Kind::Fatal);
  EXPECT_EQ(outcome.message, "Input past end");
  EXPECT_EQ(kit.beeps(), 2);
  EXPECT_EQ(questionsAsked(kit), (std::vector<std::string>{"number", "number", "number", "print 16777214"}));
  EXPECT_EQ(kit.port.bytes, printedEnvelopes({16777214, 16777215}));
}

TEST_F(EnvelopeRunTest, RefusedConfirmationAsksAgainOverThePreview) {
  answers({"5", "X"});
  run();
  EXPECT_EQ(kit.beeps(), 1);
  // Screens count from 0: the number question, the first confirmation, then the repeated one, at
  // which the answers run out.
  const auto& again = kit.answerScreen(2);
  EXPECT_EQ(addresseeRow(again), 10) << "the preview is still there";
  EXPECT_EQ(again[19], std::string(29, ' ') + "O.K. TO PRINT? (Y/N)");
  EXPECT_EQ(again[20], " X");
}

TEST_F(EnvelopeRunTest, OtherWordAtExitOrChangeLeavesOnlyTheConfirmation) {
  answers({"5", "n", "maybe", "Y"});
  run();
  EXPECT_EQ(kit.beeps(), 1);
  const auto& exitOrChange = kit.answerScreen(2);
  EXPECT_EQ(exitOrChange[21],
            std::string(10, ' ') + "WANT TO EXIT OR CHANGE ADDRESSEE INFORMATION? (EXIT/CHANGE)");
  const auto& cleared = kit.answerScreen(3);
  for (std::size_t r = 0; r < cleared.size(); ++r) {
    // Every row but row 20 must be empty, so the preview and the refused word are both gone. Entry
    // 5 stays selected all the same.
    EXPECT_EQ(cleared[r], r == 19 ? std::string(29, ' ') + "O.K. TO PRINT? (Y/N)" : "") << "row " << r + 1;
  }
  EXPECT_EQ(kit.port.bytes, printedEnvelopes({5})) << "\"Y\" then prints";
}

TEST_F(EnvelopeRunTest, ExitEndsTheProgramWithoutPrinting) {
  for (std::string_view exitAnswer : {"EXIT", "exit"}) {
    TestKit caseKit;
    caseKit.dir.write("LIST.TXT", numberedList(1, 10));
    EnvelopeState caseState;
    caseState.mailingListFile = "LIST.TXT";
    caseState.settings = state.settings;
    caseState.options = state.options;
    // The literals are wrapped because a braced list in a range-for needs elements of a single
    // type, and exitAnswer is a string_view.
    for (std::string_view a : {std::string_view("5"), std::string_view("N"), exitAnswer})
      caseKit.terminal.answer(a);
    Outcome outcome = runDialog([&] { runEnvelopes(caseKit.kit, caseState.records); });
    // "EXIT" ends the whole program, which is a different outcome from the Returned that "NONE"
    // gives.
    EXPECT_EQ(outcome.kind, Outcome::Kind::ProgramEnd) << exitAnswer;
    EXPECT_EQ(caseKit.port.bytes, "") << exitAnswer;
    EXPECT_EQ(caseKit.screen.row(), 12) << exitAnswer;
  }
}

TEST_F(EnvelopeRunTest, RefusedNextAddresseeAnswerBeepsOnACleanScreen) {
  answers({"5", "Y", "yes", "y"});
  run();
  EXPECT_EQ(kit.beeps(), 1);
  // Screen 2 is the question as first asked and screen 3 the one after "yes"; being equal, they
  // show that nothing of the refused answer remains.
  EXPECT_EQ(kit.answerScreen(3), kit.answerScreen(2));
  EXPECT_EQ(kit.answerScreen(2)[11],
            std::string(15, ' ') + "O.K. TO GO TO NEXT ADDRESSEE ON YOUR LIST? (Y/N)");
  EXPECT_EQ(questionsAsked(kit).back(), "print 6") << "the next number";
}

// The preview starts counting at 0 in the program's first run and after "CHANGE" (one row lower),
// at 1 after a printed envelope and after "N" at the next-addressee question.
TEST_F(EnvelopeRunTest, LineCountBetweenPasses) {
  kit.dir.write("LIST.TXT", numberedList(1, 10, true));
  state.settings.printReturnAddress = "Y";
  // Gives four previews: 5 in the first run, 6 after a printed envelope, 5 again after "N" at the
  // next-addressee question, and 5 once more after "CHANGE". Their address blocks start on rows
  // 12, 11, 11 and 12.
  answers({"5", "Y", "Y", "Y", "N", "5", "N", "CHANGE", "5"});
  run();
  std::vector<int> rows;
  for (const ScreenRows& screen : kit.terminal.answerScreens) {
    // The exit-or-change screen still shows the confirmation, so without the second test the
    // refused preview would be counted twice.
    if (contains(screen[19], "O.K. TO PRINT?") && !contains(screen[21], "EXIT"))
      rows.push_back(addresseeRow(screen));
  }
  EXPECT_EQ(rows, (std::vector<int>{12, 11, 11, 12}));
  EXPECT_EQ(kit.answerScreen(-1)[2], "Jane Sender") << "the return address from row 3";
  EXPECT_EQ(state.run.lineCount, 9) << "the last preview counted on from 0";
}

TEST_F(EnvelopeRunTest, WholePathFromTheDialogBackToTheCaller) {
  // The first six answers belong to the setup that comes before the run. The last four are the
  // number, the confirmation, "N" to the next addressee and "NONE" at the number question.
  answers({"LIST.TXT", "", "N", "CONT", "SEL", "NONE", "3", "Y", "N", "NONE"});
  Outcome outcome = runDialog([&] { runEnvelopePath(kit.kit, state.records); });
  EXPECT_EQ(outcome.kind, Outcome::Kind::Returned);
  EXPECT_EQ(kit.port.bytes, printedEnvelopes({3}));
  EXPECT_EQ(kit.beeps(), 0);
}

TEST(EnvelopeMainMenu, EnvelopesAndBackToTheMainMenu) {
  TestKit kit;
  kit.dir.write("LIST.TXT", numberedList(1, 3));
  ProgramState state;
  for (std::string_view a :
       {"1", "", "Y", "env", "LIST.TXT", "", "N", "CONT", "SEL", "NONE", "2", "Y", "N", "NONE"}) {
    kit.terminal.answer(a);
  }
  runDialog([&] { startUp(kit.kit, state); });
  EXPECT_EQ(kit.port.bytes, printedEnvelopes({2}));
  // Screen -1 is the last one recorded. The answers run out here, which shows that "NONE" led back
  // to the main menu and did not end the program.
  EXPECT_EQ(kit.answerScreen(-1)[11],
            std::string(11, ' ') + "DO YOU WANT TO PRINT LETTERS OR ENVELOPES? (LET/ENV/NONE)");
  EXPECT_EQ(state.letters.mailingListFile, "LIST.TXT") << "one mailing list name for letters and envelopes";
}

}  // namespace
}  // namespace kestran
