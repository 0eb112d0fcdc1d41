/*
 * Runs the heading dialog against a scripted terminal and checks what it asked, showed and stored.
 * A test queues its answers first, then enters the dialog at the date or at the addressee
 * question; the outcome tells how it ended. The bench keeps the screen as it stood at each answer,
 * numbered from 0 with -1 for the last, so the tests can look back at any step. The heading and
 * the position in the mailing list outlive the run and are checked after it.
 */
#include "letters/heading_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "letter_bench.h"
#include "letters/letter_printer.h"
#include "mailing/mailing_list.h"

namespace kestran::testing {
namespace {

// The questions are kept without their indent, since questions() compares them with a row from its
// first non-blank on. Tests that check the column put the spaces in front themselves.
const std::string kDateQuestion = "ENTER THE DATE.";
const std::string kSpacingQuestion = "(Press ENTER or RETURN for default value which is 5)";
const std::string kAddresseeQuestion = "ENTER YOUR ADDRESSEE NUMBER (A NUMERAL/NONE)";
const std::string kSalutationQuestion = "DO YOU WANT TO USE THE STANDARD SALUTATION? (Y/N)";
const std::string kOwnSalutation = "ENTER YOUR SALUTATION.";
const std::string kConfirm = "ARE THE DATE, ADDRESSEE AND SALUTATION O.K.? (Y/N)";
const std::string kExit = "DO YOU WANT TO EXIT THE PROGRAM? (Y/N)";

// The date starts in column 50, and trailing blanks are cut as they are on the screen rows. For an
// empty date the search finds nothing, npos + 1 wraps to 0 and the whole row is erased, which
// gives an empty row.
std::string dateRow(const std::string& date) {
  std::string row = std::string(49, ' ') + date;
  return row.erase(row.find_last_not_of(' ') + 1);
}
std::string indentedRow(const std::string& text) {
  return "     " + text;
}

// A fresh bench and list for one run of the dialog. The list has gaps at 3, 5 and 6, so a test can
// ask for a number that is missing.
struct HeadingRun {
  HeadingRun() { b.writeList({person(1), person(2), person(4), person(7), person(8)}); }

  Outcome fromDate(const std::vector<std::string>& answers) {
    for (const auto& a : answers) b.kit.terminal.answer(a);
    return runDialog([&] { runFromDate(b.kit.kit, b.records, b.mode, list); });
  }
  // Enters after the date and spacing questions, so both are taken from `b.heading` as the test
  // has left them.
  Outcome fromAddressee(const std::vector<std::string>& answers) {
    for (const auto& a : answers) b.kit.terminal.answer(a);
    return runDialog([&] { runFromAddressee(b.kit.kit, b.records, b.mode, list); });
  }

  // The question each answer was typed under: the lowest of the dialog's questions on the screen
  // (an answer refused without clearing the screen stays visible below its question).
  std::vector<std::string> questions() const {
    const std::vector<std::string> known = {
        kDateQuestion, kSpacingQuestion, kAddresseeQuestion, kSalutationQuestion, kOwnSalutation, kConfirm,
        kExit};
    std::vector<std::string> out;
    // Gives one entry per answer, in order; a screen without a known question gives an empty
    // string, so the positions still match the answers.
    for (const auto& screen : b.kit.terminal.answerScreens) {
      std::string last;
      for (const auto& row : screen) {
        std::size_t start = row.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        for (const auto& q : known) {
          // Rows run from top to bottom and a later match replaces an earlier one, so the lowest
          // question wins.
          if (row.substr(start) == q) last = q;
        }
      }
      out.push_back(last);
    }
    return out;
  }

  LetterBench b;
  // Must stay below `b`: members are built in the order they are declared, and the list takes its
  // files from the bench.
  MailingList list{b.kit.files, kListFile};
};

struct DateCase {
  std::vector<std::string> answers;
  std::string date;
  // One beep for each refused answer, so also the number of times the question is asked again.
  int beeps;
};

TEST(HeadingDialog, DateRefusesOnlyALoneZero) {
  const std::vector<DateCase> cases = {
      {{"0", " 0"}, " 0", 1},
      {{""}, "", 0},
      {{"0", "0", "May 5, 1990 "}, "May 5, 1990 ", 2},
      {{"00"}, "00", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    HeadingRun run;
    std::vector<std::string> answers = c.answers;
    // The answers that finish the dialog: default spacing, addressee 1, standard salutation,
    // heading confirmed.
    answers.insert(answers.end(), {"", "1", "Y", "Y"});

    ASSERT_EQ(run.fromDate(answers).kind, Outcome::Kind::Returned);

    EXPECT_EQ(run.b.heading.date, c.date);
    EXPECT_EQ(run.b.kit.beeps(), c.beeps);
    // Two refusals mean three date screens, 0 to 2, with the question in the same place on each.
    for (int i = 0; i <= c.beeps; ++i)
      EXPECT_EQ(run.b.kit.answerScreen(i)[11], std::string(32, ' ') + kDateQuestion);
    EXPECT_EQ(run.b.kit.answerScreen(-1)[2], dateRow(c.date));  // the preview shows it unchanged
  }
}

struct SpacingCase {
  std::vector<std::string> answers;
  float spacing;
  int beeps;
};

// In the second case five answers are refused and the sixth, "5", is taken. "1.0" passes because
// its value is whole, while "2.5" does not; an empty answer gives 5.
TEST(HeadingDialog, SpacingIsAWholeNumberOneToFive) {
  const std::vector<SpacingCase> cases = {
      {{""}, 5, 0},
      {{"0", "6", "word", "-1", "2.5", "5"}, 5, 5},
      {{"3"}, 3, 0},
      {{"1.0"}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers.front());
    HeadingRun run;
    std::vector<std::string> answers = {"June 3"};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    answers.insert(answers.end(), {"1", "Y", "Y"});

    ASSERT_EQ(run.fromDate(answers).kind, Outcome::Kind::Returned);

    EXPECT_EQ(run.b.heading.spacing, c.spacing);
    EXPECT_EQ(run.b.kit.beeps(), c.beeps);
    // Screen 0 is the date question, so 1 is the first time the spacing is asked.
    const auto& spacingScreen = run.b.kit.answerScreen(1);
    EXPECT_EQ(spacingScreen[10],
              std::string(11, ' ') + "HOW MANY LINE SPACES BETWEEN THE DATE AND THE ADDRESSEE?");
    EXPECT_EQ(spacingScreen[11], std::string(24, ' ') + "---ENTER A VALUE LESS THAN 6---");
    EXPECT_EQ(spacingScreen[12], std::string(13, ' ') + kSpacingQuestion);
    // The preview puts the first address line right after the spacing.
    const auto& preview = run.b.kit.answerScreen(-1);
    // Counted as a screen row from 1: the date is on row 3, then come the blank rows. Spacing 5
    // gives 3 + 5 + 1 = row 9, which is index 8, with the last blank row at index 7.
    int firstAddressRow = 3 + static_cast<int>(c.spacing) + 1;
    EXPECT_EQ(preview[firstAddressRow - 2], "");
    EXPECT_EQ(preview[firstAddressRow - 1], indentedRow("Name 1"));
  }
}

TEST(HeadingDialog, AddresseeNumberAboveZero) {
  HeadingRun run;
  // The answers count as screens: 2 to 4 are the refused numbers, 5 is "NONE", 6 its exit
  // question, 7 and 8 the same in lower case, 9 the number 3 and 10 the salutation question with
  // the entry on display.
  ASSERT_EQ(run.fromDate({"June 3", "", "0", "-3", "word", "NONE", "N", "none", "n", "3", "Y", "Y"}).kind,
            Outcome::Kind::Returned);

  EXPECT_EQ(run.b.kit.beeps(), 3);
  EXPECT_EQ(run.b.heading.addresseeNumber, 3);
  // One below the number asked for, so that 3 itself would be found if it were there; here entry 4
  // is the first above the limit.
  EXPECT_EQ(run.b.heading.searchLimit, 2);
  // The exit question stands on row 14 over the addressee question; "N" asks for the number again.
  const auto& exitScreen = run.b.kit.answerScreen(6);
  EXPECT_EQ(exitScreen[11], std::string(17, ' ') + kAddresseeQuestion);
  EXPECT_EQ(exitScreen[13], std::string(20, ' ') + kExit);
  EXPECT_EQ(run.b.kit.answerScreen(7)[13], "");
  // Number 3 is missing from the list: the next higher entry is shown.
  EXPECT_EQ(run.b.kit.answerScreen(10)[8], indentedRow("Name 4"));
  EXPECT_TRUE(run.list.isOpen());
}

// The "Y" answers the exit question, and the dialog ends the whole program instead of returning to
// its caller.
TEST(HeadingDialog, NoneThenYesEndsTheProgram) {
  HeadingRun run;
  EXPECT_EQ(run.fromDate({"June 3", "", "NONE", "Y"}).kind, Outcome::Kind::ProgramEnd);
}

TEST(HeadingDialog, SelectiveReadingDisplayAndStandardSalutation) {
  HeadingRun run;
  // "yes" is refused, as the question takes a single letter, and that is the one beep; screens 3
  // and 4 are the two times it was asked.
  ASSERT_EQ(run.fromDate({"June 3, 1991", "2", "2", "yes", "Y", "Y"}).kind, Outcome::Kind::Returned);

  EXPECT_EQ(run.questions(), (std::vector<std::string>{kDateQuestion, kSpacingQuestion, kAddresseeQuestion,
                                                       kSalutationQuestion, kSalutationQuestion, kConfirm}));
  EXPECT_EQ(run.b.kit.beeps(), 1);
  // The reading display stays under the salutation question, also when it is asked again.
  for (int n : {3, 4}) {
    const auto& reading = run.b.kit.answerScreen(n);
    EXPECT_EQ(reading[2], dateRow("June 3, 1991"));
    EXPECT_EQ(reading[5], indentedRow("Name 2"));
    EXPECT_EQ(reading[7], indentedRow("Town 2"));
    EXPECT_EQ(reading[17], std::string(15, ' ') + kSalutationQuestion);
  }
  EXPECT_TRUE(run.b.heading.useStandardSalutation);
  EXPECT_EQ(run.b.heading.salutation, "Dear Friend 2,");
  const auto& preview = run.b.kit.answerScreen(-1);
  EXPECT_EQ(preview[7], indentedRow("Town 2"));
  EXPECT_EQ(preview[8], "");
  EXPECT_EQ(preview[9], indentedRow("Dear Friend 2,"));
  EXPECT_EQ(preview[19], std::string(14, ' ') + kConfirm);
  // Back at zero once the heading is accepted. A count left over would keep the next entry's lines
  // out of the preview, as the test that starts from 2147483647 shows.
  EXPECT_EQ(run.b.heading.previewLineCount, 0U);
  // The list stays open after the salutation: the next read is entry 4's header.
  ASSERT_TRUE(run.list.isOpen());
  EXPECT_EQ(run.list.readLine(), "4*");
}

// The address lines of an entry are counted past the five the preview shows, for as many as a file
// can hold: a count already at 2^31 - 1 goes on counting, and nothing lands outside the five.
TEST(HeadingDialog, AddressLinesAreCountedBeyondTheRangeOfAnInt) {
  HeadingRun run;
  run.b.heading.previewLineCount = 2147483647;
  // No answer is queued for the confirmation, so the run breaks off there and leaves the heading
  // as the reading filled it.
  const Outcome out = run.fromAddressee({"2", "Y"});
  EXPECT_EQ(out.kind, Outcome::Kind::Break);  // at the confirmation
  for (const std::string& kept : run.b.heading.previewLines) EXPECT_EQ(kept, "");
  EXPECT_EQ(run.b.heading.salutation, "Dear Friend 2,");
}

// Leading blanks and the comma belong to the salutation and must survive. On the preview they come
// after the usual indent of five, so the text starts after seven blanks.
TEST(HeadingDialog, OwnSalutationIsAWholeLine) {
  HeadingRun run;
  ASSERT_EQ(run.fromDate({"June 3", "", "1", "n", "  Dear all, and friends", "Y"}).kind,
            Outcome::Kind::Returned);

  EXPECT_EQ(run.b.kit.answerScreen(4)[11], std::string(28, ' ') + kOwnSalutation);
  EXPECT_EQ(run.b.kit.answerScreen(4)[8], "");  // on a cleared screen
  EXPECT_FALSE(run.b.heading.useStandardSalutation);
  EXPECT_EQ(run.b.heading.salutation, "  Dear all, and friends");
  EXPECT_EQ(run.b.kit.answerScreen(-1)[12], indentedRow("  Dear all, and friends"));
  // The entry's salutation line was not read.
  EXPECT_EQ(run.list.readLine(), "Dear Friend 1,");
}

TEST(HeadingDialog, BatchAsksNoSalutationAndShowsNoAddressWhileReading) {
  HeadingRun run;
  run.b.mode.batch = true;
  // Four answers are enough: batch printing takes the standard salutation without asking, so the
  // confirmation follows the addressee number directly.
  ASSERT_EQ(run.fromDate({"June 3", "", "7", "Y"}).kind, Outcome::Kind::Returned);

  EXPECT_EQ(run.questions(),
            (std::vector<std::string>{kDateQuestion, kSpacingQuestion, kAddresseeQuestion, kConfirm}));
  EXPECT_TRUE(run.b.heading.useStandardSalutation);
  EXPECT_EQ(run.b.heading.salutation, "Dear Friend 7,");
  EXPECT_EQ(run.b.kit.answerScreen(-1)[8], indentedRow("Name 7"));
}

// An entry cut short at the end of the file stops the program during the reading display, which
// shows the address lines read so far only in selective printing.
TEST(HeadingDialog, ReadingDisplayOfAnEntryCutShort) {
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "batch" : "selective");
    HeadingRun run;
    // Replaces the usual list with an entry that has neither the empty line nor the salutation
    // after its address, so reading runs into the end of the file.
    run.b.kit.dir.write(kListFile, crlf({"5*", "Name 5", "5 Street"}));
    run.b.mode.batch = batch;

    Outcome outcome = run.fromDate({"June 3", "", "5"});

    EXPECT_EQ(outcome.kind, Outcome::Kind::Fatal);
    EXPECT_EQ(outcome.message, "Input past end");
    // The program stopped without asking anything more, so this looks at the screen as it was
    // left. row() counts from 1, unlike the index into an answer screen: row 9 here is index 8
    // elsewhere.
    EXPECT_EQ(run.b.kit.row(3), dateRow("June 3"));
    EXPECT_EQ(run.b.kit.row(9), batch ? "" : indentedRow("Name 5"));
    EXPECT_EQ(run.b.kit.row(10), batch ? "" : indentedRow("5 Street"));
  }
}

TEST(HeadingDialog, SevenAddressLinesShowAllWhileReadingFiveInThePreviewAndPrintAll) {
  HeadingRun run;
  std::vector<std::string> seven = numbered("Address", 1, 7);
  run.b.writeList({{6, seven, "Dear Seven,"}});
  run.b.writeLetter({"Only line"});
  ASSERT_EQ(run.fromDate({"June 3", "", "6", "Y", "Y"}).kind, Outcome::Kind::Returned);

  // The salutation question, where all seven lines are still on display; the preview stops after
  // five, and its empty row and salutation move up to indexes 13 and 14.
  const auto& reading = run.b.kit.answerScreen(3);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(reading[8 + i], indentedRow(seven[i]));
  const auto& preview = run.b.kit.answerScreen(-1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(preview[8 + i], indentedRow(seven[i]));
  EXPECT_EQ(preview[13], "");
  EXPECT_EQ(preview[14], indentedRow("Dear Seven,"));

  // The dialog leaves the list open behind the entry's salutation; closed here, so that printing
  // does not start from that position.
  run.list.close();
  ASSERT_EQ(runDialog([&] { printLetter(run.b.kit.kit, run.b.records, run.b.mode, run.list); }).kind,
            Outcome::Kind::Returned);
  Sheet block;
  block.indented(seven).empty().indented("Dear Seven,");
  // Looks for the address and salutation as one unbroken block; what is printed before and after
  // it is not checked here.
  EXPECT_NE(run.b.kit.port.bytes.find(block.bytes), std::string::npos);
}

// With no address the spacing and the empty row before the salutation meet: rows 4 to 8 for the
// default spacing of 5, row 9 for the empty one, and the salutation on row 10.
TEST(HeadingDialog, EntryWithoutAddressLines) {
  HeadingRun run;
  run.b.writeList({{3, {}, "Dear Nobody,"}});
  ASSERT_EQ(run.fromDate({"June 3", "", "3", "Y", "Y"}).kind, Outcome::Kind::Returned);

  const auto& preview = run.b.kit.answerScreen(-1);
  EXPECT_EQ(preview[2], dateRow("June 3"));
  for (int row = 4; row <= 9; ++row) EXPECT_EQ(preview[row - 1], "") << row;
  EXPECT_EQ(preview[9], indentedRow("Dear Nobody,"));
}

TEST(HeadingDialog, RejectedHeadingAsksEverythingAgainAndReadsTheListFromTheTop) {
  HeadingRun run;
  // "x" at the confirmation beeps and is asked again; "N" then goes back to the date, so the later
  // answers fill a second heading that replaces the first.
  ASSERT_EQ(run.fromDate({"June 3", "", "7", "Y", "x", "N", "June 4", "2", "2", "Y", "Y"}).kind,
            Outcome::Kind::Returned);

  EXPECT_EQ(run.b.kit.beeps(), 1);
  EXPECT_EQ(run.questions(),
            (std::vector<std::string>{kDateQuestion, kSpacingQuestion, kAddresseeQuestion,
                                      kSalutationQuestion, kConfirm, kConfirm, kDateQuestion,
                                      kSpacingQuestion, kAddresseeQuestion, kSalutationQuestion, kConfirm}));
  // Entry 2 stands before entry 7 in the file: found only by reading from the first line again.
  EXPECT_EQ(run.b.kit.answerScreen(-1)[5], indentedRow("Name 2"));
  EXPECT_EQ(run.b.heading.date, "June 4");
  EXPECT_EQ(run.b.heading.spacing, 2);
}

TEST(HeadingDialog, NextAddresseeKeepsDateAndSpacing) {
  HeadingRun run;
  // Set by hand in place of an earlier heading, since this way in asks for neither; the preview
  // must show both unchanged.
  run.b.heading.date = "June 3";
  run.b.heading.spacing = 1;
  ASSERT_EQ(run.fromAddressee({"8", "Y", "Y"}).kind, Outcome::Kind::Returned);

  EXPECT_EQ(run.questions(), (std::vector<std::string>{kAddresseeQuestion, kSalutationQuestion, kConfirm}));
  const auto& preview = run.b.kit.answerScreen(-1);
  EXPECT_EQ(preview[2], dateRow("June 3"));
  EXPECT_EQ(preview[3], "");
  EXPECT_EQ(preview[4], indentedRow("Name 8"));
  EXPECT_EQ(run.b.heading.searchLimit, 7);
}

}  // namespace
}  // namespace kestran::testing
