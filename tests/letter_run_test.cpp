/*
 * Drives runLetters, the questions and the printing of a letter run, with scripted answers, and
 * checks both what the screen showed at each answer and which bytes reached the printer port.
 * RunBench puts a mailing list and a letter in place, queues the answers and starts the run; its
 * readers then turn the kept screens into a list of questions and the port bytes into names and
 * line counts. The set-up has to be complete before the run starts, since the dialog runs straight
 * through. A script that ends while a question waits gives a Break, which is how several of these
 * tests are meant to end.
 */
#include "letters/letter_run.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/numbers.h"
#include "letter_bench.h"

namespace kestran::testing {
namespace {

// Each text has to equal a whole screen row once its leading blanks are gone, because questions()
// compares full rows. The spacing question is recognised by its hint about the default.
const std::string kDate = "ENTER THE DATE.";
const std::string kSpacing = "(Press ENTER or RETURN for default value which is 5)";
const std::string kAddressee = "ENTER YOUR ADDRESSEE NUMBER (A NUMERAL/NONE)";
const std::string kSalutation = "DO YOU WANT TO USE THE STANDARD SALUTATION? (Y/N)";
const std::string kConfirm = "ARE THE DATE, ADDRESSEE AND SALUTATION O.K.? (Y/N)";
const std::string kReady = "ARE YOU READY FOR PRINTING? (Y/N)";
const std::string kNextLetter = "O.K. TO PRINT NEXT LETTER? (Y/N)";
const std::string kNextPage = "O.K. TO PRINT NEXT PAGE? (Y/N)";
const std::string kExit = "DO YOU WANT TO EXIT THE PROGRAM? (Y/N)";

// Trailing blanks stay and would make a comparison fail. The test for npos covers a row of nothing
// but blanks, where substr would throw.
std::string trimmed(const std::string& row) {
  std::size_t start = row.find_first_not_of(' ');
  return start == std::string::npos ? "" : row.substr(start);
}

struct RunBench {
  // The mode flags and the option texts are two forms of one choice, so both come from the same
  // arguments and cannot disagree. The batch size is read from the batch text, so "02" counts two
  // letters while the announcement can still show the text as typed. The list leaves out 3, 6, 10
  // and 11, which shows that a batch moves to the next entry present and not to the next number.
  RunBench(bool pause, bool batch, const std::string& batchText = "") {
    b.mode = {pause, batch};
    b.options.pauseMode = pause ? "PAUSE" : "CONT";
    b.options.selectionMode = batch ? "BATCH" : "SEL";
    b.options.batchText = batchText;
    b.options.batchSize = numberFromText(batchText);
    b.writeList({person(1), person(2), person(4), person(5), person(7), person(8), person(9), person(12)});
    b.writeLetter(numbered("Line", 1, 10));
  }

  Outcome run(const std::vector<std::string>& answers) {
    for (const auto& a : answers) b.kit.terminal.answer(a);
    return runDialog([&] { runLetters(b.kit.kit, b.records, b.mode); });
  }

  // The question each answer was typed under: the lowest of the run's questions on the screen.
  std::vector<std::string> questions() const {
    const std::vector<std::string> known = {kDate,  kSpacing,    kAddressee, kSalutation, kConfirm,
                                            kReady, kNextLetter, kNextPage,  kExit};
    std::vector<std::string> out;
    for (const auto& screen : b.kit.terminal.answerScreens) {
      // A screen with none of the known questions adds an empty string, so entry n belongs to
      // screen n and a test can use the same index with answerScreen.
      std::string last;
      for (const auto& row : screen) {
        for (const auto& q : known) {
          if (trimmed(row) == q) last = q;
        }
      }
      out.push_back(last);
    }
    return out;
  }

  // The names of the addressees whose letters were printed, in order.
  std::vector<std::string> printedNames() const {
    std::vector<std::string> names;
    const std::string& bytes = b.kit.port.bytes;
    // The leading CR LF ties the match to the start of a printed line, after a margin of five
    // blanks. A name on the very first line of the output would not be found.
    const std::string mark = "\r\n     Name ";
    for (std::size_t at = bytes.find(mark); at != std::string::npos; at = bytes.find(mark, at + 1)) {
      // The mark is 12 characters long. For "\r\n     Name 5\r\n" at 0, the search from 2 skips
      // the mark's own CR LF and finds the closing one at 13, so the length is 13 - 0 - 12 = 1 and
      // the name is "5".
      names.push_back(bytes.substr(at + mark.size(), bytes.find("\r\n", at + 2) - at - mark.size()));
    }
    return names;
  }

  std::size_t printedLines() const {
    std::size_t n = 0;
    // Starting again at at + 2 steps over the pair just counted. Text after the last CR LF is not
    // counted, so the result is the number of finished lines.
    for (std::size_t at = b.kit.port.bytes.find("\r\n"); at != std::string::npos;
         at = b.kit.port.bytes.find("\r\n", at + 2)) {
      ++n;
    }
    return n;
  }

  LetterBench b;
};

// Pause and batches of 3 from addressee 5 in a list holding 5, 7, 8, 9 and 12 (and lower numbers).
TEST(LetterRun, BatchesRunThroughTheListAndStopPastItsEnd) {
  // The first batch prints 5, 7 and 8, asking for the next letter twice, and then returns to the
  // addressee question. The second starts at 9, goes on to 12, and its last "Y" sends the run
  // looking for a third entry, which ends it as Fatal. Twelve answers therefore give twelve
  // questions.
  RunBench run(true, true, "3");
  Outcome outcome = run.run({"June 3", "", "5", "Y", "Y", "Y", "Y", "9", "Y", "Y", "Y", "Y"});

  EXPECT_EQ(outcome.kind, Outcome::Kind::Fatal);
  EXPECT_EQ(outcome.message, "Input past end");
  EXPECT_EQ(run.questions(),
            (std::vector<std::string>{kDate, kSpacing, kAddressee, kConfirm, kReady, kNextLetter, kNextLetter,
                                      kAddressee, kConfirm, kReady, kNextLetter, kNextLetter}));
  EXPECT_EQ(run.printedNames(), (std::vector<std::string>{"5", "7", "8", "9", "12"}));
  // Five one-page sheets of 66 lines, the first from sheet line 3: nothing of the letter that found
  // no entry reached the printer.
  EXPECT_EQ(run.printedLines(), 65u + 4 * 66u);
  EXPECT_EQ(run.b.kit.beeps(), 0);
}

// In announcement, each pair is a screen row counted from 1 and its text; rows left out must be
// blank. The questions are one more than the answers, because the read that finds the script at
// its end leaves a screen too.
struct ModeCase {
  const char* name;
  bool pause;
  bool batch;
  std::string batchText;
  std::vector<std::pair<int, std::string>> announcement;
  std::vector<std::string> answers;
  std::vector<std::string> questions;
};

// GoogleTest finds this by argument-dependent lookup and names the case in a failure; without it
// the object would be dumped as bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << c.name;
}

class RunModes : public ::testing::TestWithParam<ModeCase> {};

// Two letters of two pages each, then the run waits for the next addressee (the script ends there).
TEST_P(RunModes, AnnounceAndAskAsTheModeSays) {
  const ModeCase& c = GetParam();
  RunBench run(c.pause, c.batch, c.batchText);
  // Replaces the ten lines written by RunBench with fifty, enough for a second page, so that the
  // question between pages can come up at all.
  run.b.writeLetter(numbered("Line", 1, 50));

  Outcome outcome = run.run(c.answers);

  EXPECT_EQ(outcome.kind, Outcome::Kind::Break);
  EXPECT_EQ(run.questions(), c.questions);
  EXPECT_EQ(run.printedNames(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(run.b.kit.beeps(), 0);
  // The index is shared by the questions and the kept screens. A selective run reaches the ready
  // question once per addressee, so the announcement is checked both times there.
  for (int n = 0; n < static_cast<int>(c.questions.size()); ++n) {
    if (c.questions[n] != kReady) continue;
    const auto& screen = run.b.kit.answerScreen(n);
    for (int row = 1; row <= 11; ++row) {
      std::string expected;
      for (const auto& [r, text] : c.announcement) {
        if (r == row) expected = text;
      }
      EXPECT_EQ(trimmed(screen[row - 1]), expected) << "row " << row;
    }
    EXPECT_EQ(trimmed(screen[11]), kReady);
  }
  // Date and spacing are asked once; the later headings keep them.
  EXPECT_EQ(run.b.heading.date, "June 3");
}

// Pausing adds the next-page question, and in a batch also the next-letter question; batch runs
// leave out the salutation question. The "02" cases show that the announcement repeats the typed
// text while two letters are printed.
INSTANTIATE_TEST_SUITE_P(
    Letters, RunModes,
    ::testing::Values(ModeCase{"PauseSelective",
                               true,
                               false,
                               "",
                               {{10, "PRINTING WILL PAUSE FOR CHANGE OF PAPER"}},
                               {"June 3", "", "1", "Y", "Y", "Y", "Y", "2", "Y", "Y", "Y", "Y"},
                               {kDate, kSpacing, kAddressee, kSalutation, kConfirm, kReady, kNextPage,
                                kAddressee, kSalutation, kConfirm, kReady, kNextPage, kAddressee}},
                      ModeCase{"PauseBatch",
                               true,
                               true,
                               "02",
                               {{8, "PRINTING WILL PAUSE FOR CHANGE OF PAPER,"},
                                {9, "BUT WILL BE CONTINUOUS UNTIL LETTERS"},
                                {10, "FOR 02 ADDRESSEES HAVE BEEN PRINTED."}},
                               {"June 3", "", "1", "Y", "Y", "Y", "Y", "Y"},
                               {kDate, kSpacing, kAddressee, kConfirm, kReady, kNextPage, kNextLetter,
                                kNextPage, kAddressee}},
                      ModeCase{"ContinuousSelective",
                               false,
                               false,
                               "",
                               {{9, "PRINTING WILL BE CONTINUOUS AND NOT WAIT FOR PAPER"},
                                {10, "CHANGES BUT WILL WAIT FOR ADDRESSEE SELECTION."}},
                               {"June 3", "", "1", "Y", "Y", "Y", "2", "Y", "Y", "Y"},
                               {kDate, kSpacing, kAddressee, kSalutation, kConfirm, kReady, kAddressee,
                                kSalutation, kConfirm, kReady, kAddressee}},
                      ModeCase{"ContinuousBatch",
                               false,
                               true,
                               "02",
                               {{9, "PRINTING WILL BE CONTINUOUS BUT WILL WAIT AFTER"},
                                {10, "LETTERS HAVE BEEN PRINTED FOR 02 ADDRESSEES."}},
                               {"June 3", "", "1", "Y", "Y"},
                               {kDate, kSpacing, kAddressee, kConfirm, kReady, kAddressee}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// "N" at a question of the run and "N" at the exit question ask that question again, without a beep.
TEST(LetterRun, DecliningTheExitComesBackToTheQuestion) {
  // The answers decline at one question, decline the exit, then accept, so the questions hold
  // kExit with the same question on both sides of it. The lower-case "n" in the second case shows
  // that case does not matter at the exit question.
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    std::vector<std::string> questions;
  };
  const std::vector<Case> cases = {
      {"ready question",
       {"June 3", "", "1", "Y", "N", "N", "Y"},
       {kDate, kSpacing, kAddressee, kConfirm, kReady, kExit, kReady, kNextPage}},
      {"next-letter question",
       {"June 3", "", "1", "Y", "Y", "Y", "N", "n", "Y", "Y"},
       {kDate, kSpacing, kAddressee, kConfirm, kReady, kNextPage, kNextLetter, kExit, kNextLetter, kNextPage,
        kAddressee}},
      {"question between pages",
       {"June 3", "", "1", "Y", "Y", "N", "N", "Y"},
       {kDate, kSpacing, kAddressee, kConfirm, kReady, kNextPage, kExit, kNextPage, kNextLetter}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunBench run(true, true, "2");
    run.b.writeLetter(numbered("Line", 1, 50));

    EXPECT_EQ(run.run(c.answers).kind, Outcome::Kind::Break);

    EXPECT_EQ(run.questions(), c.questions);
    EXPECT_EQ(run.b.kit.beeps(), 0);
    // The question after the exit question stands on a cleared screen, the announcement shown again.
    for (std::size_t n = 1; n < c.questions.size(); ++n) {
      if (c.questions[n - 1] != kExit) continue;
      const auto& screen = run.b.kit.answerScreen(static_cast<int>(n));
      EXPECT_EQ(trimmed(screen[13]), "");
      // Row 10 holds the last line of the pausing batch announcement, with the batch text "2"
      // given to RunBench above.
      if (c.questions[n] == kReady) {
        EXPECT_EQ(trimmed(screen[9]), "FOR 2 ADDRESSEES HAVE BEEN PRINTED.");
      }
    }
  }
}

// ProgramEnd, and not Break, proves that the "y" ended the run and not a script that had run out.
// Declining before the first letter leaves the printer output without a name.
TEST(LetterRun, YesAtTheExitQuestionEndsTheRun) {
  RunBench run(false, false);
  EXPECT_EQ(run.run({"June 3", "", "1", "Y", "Y", "n", "y"}).kind, Outcome::Kind::ProgramEnd);
  EXPECT_TRUE(run.printedNames().empty());
}

TEST(LetterRun, UnexpectedReadyAnswerBeepsWithTheAnnouncementStillShown) {
  RunBench run(false, false);
  EXPECT_EQ(run.run({"June 3", "", "1", "Y", "Y", "yes", "Y"}).kind, Outcome::Kind::Break);

  EXPECT_EQ(run.b.kit.beeps(), 1);
  // Answers 0 to 4 cover date, spacing, addressee, salutation and confirmation, and 5 is the
  // refused "yes", so screen 6 is the repeated ready question.
  const auto& again = run.b.kit.answerScreen(6);
  EXPECT_EQ(trimmed(again[11]), kReady);
  EXPECT_EQ(trimmed(again[9]), "CHANGES BUT WILL WAIT FOR ADDRESSEE SELECTION.");
  EXPECT_EQ(run.printedNames(), (std::vector<std::string>{"1"}));
}

// A batch size that is not a whole number is never reached: the batch runs on to the list's end.
TEST(LetterRun, FractionalBatchSizeRunsThroughTheList) {
  // With a size of 2 the run would go back to the addressee question after 8. Here it goes on
  // through 9 and 12 until the list gives out, with no further question.
  RunBench run(false, true, "2.5");
  Outcome outcome = run.run({"June 3", "", "7", "Y", "Y"});

  EXPECT_EQ(outcome.kind, Outcome::Kind::Fatal);
  EXPECT_EQ(outcome.message, "Input past end");
  EXPECT_EQ(run.printedNames(), (std::vector<std::string>{"7", "8", "9", "12"}));
  EXPECT_EQ(run.questions(), (std::vector<std::string>{kDate, kSpacing, kAddressee, kConfirm, kReady}));
}

}  // namespace
}  // namespace kestran::testing
