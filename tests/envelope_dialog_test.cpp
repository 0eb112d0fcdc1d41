/*
 * Drives the envelope dialog with queued answers and checks its screens, its beeps and the values
 * it stores. The answers go into the terminal first; then runDialog runs the dialog and turns the
 * way it stopped into an Outcome. A question that finds the queue empty ends the run as Break, so
 * many tests stop that way and read the waiting question from its snapshot. Each question,
 * answered or not, leaves one snapshot: answerScreen counts them from 0, with -1 for the last, and
 * rows inside a snapshot also count from 0, so index 11 is row 12.
 */
#include "envelopes/envelope_dialog.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "envelopes/envelope_summary.h"
#include "support/envelope_state.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::EnvelopeState;
using testing::Outcome;
using testing::runDialog;
using testing::TestKit;

// A row holding the text centred as showCentred puts it.
std::string centred(std::string_view text) {
  // Integer division drops the odd half: 21 characters give 39 - 10 = 29 spaces. The text must
  // stay below 80 characters, where the count would turn negative before the cast to an unsigned
  // size.
  return std::string(static_cast<std::size_t>(39 - static_cast<int>(text.size()) / 2), ' ') +
         std::string(text);
}

// Summary lines start in column 18. A continuation line brings its own three extra spaces in the
// text.
std::string item(std::string_view text) {
  return std::string(17, ' ') + std::string(text);
}

// isSummary compares the whole of row 6 with this heading, so the eight leading spaces count.
constexpr std::string_view kYouSelected = "        YOU SELECTED:";
constexpr std::string_view kChangeQuestion = "DO YOU WANT TO CHANGE ANY ITEM? (A NUMERAL/ALL/NONE)";
constexpr std::string_view kBatchQuestion = "HOW MANY ADDRESSEES TO BE PRINTED PER BATCH?";
constexpr std::string_view kLineSpacesQuestion = "HOW MANY LINE SPACES (TOP-BOTTOM) ON YOUR ENVELOPE?";

class EnvelopeDialog : public ::testing::Test {
 protected:
  // The mailing list question opens the file that is named, so the answer LIST.TXT needs one on
  // disk, even if it holds nothing but a return address entry.
  void SetUp() override { kit.dir.write("LIST.TXT", testing::crlf({"RET", "Sender", "-"})); }

  // Call this before run(), which takes the answers from the queue in the order given here.
  void answers(std::initializer_list<std::string_view> texts) {
    for (std::string_view text : texts) kit.terminal.answer(text);
  }
  // A fatal stop or a Break comes back as an Outcome, so the test can go on to look at the
  // screens.
  Outcome run() {
    return runDialog([&] { runEnvelopeDialog(kit.kit, state.records); });
  }
  bool isSummary(int answer) const { return kit.answerScreen(answer)[5] == kYouSelected; }
  // The waiting question counts too: five answers followed by the unanswered change question give
  // six.
  std::size_t answerCount() const { return kit.terminal.answerScreens.size(); }

  // googletest builds a new fixture for each test, so beeps, snapshots and settings start afresh.
  // Tests that loop over cases build their own kit and state in the loop for the same reason.
  TestKit kit;
  EnvelopeState state;
};

TEST_F(EnvelopeDialog, FiveItemsOnClearedScreensThenTheSummary) {
  // The two empty answers take the defaults, #10 envelopes and a printed return address.
  answers({"LIST.TXT", "", "", "CONT", "SEL"});
  Outcome outcome = run();
  EXPECT_EQ(outcome.kind, Outcome::Kind::Break);  // waiting at the change question
  EXPECT_EQ(kit.beeps(), 0);
  ASSERT_EQ(answerCount(), 6u);

  EXPECT_EQ(kit.answerScreen(0)[11], centred("WHAT IS YOUR MAILING LIST FILE NAME?"));
  const auto& size = kit.answerScreen(1);
  EXPECT_EQ(size[11], centred("STANDARD ENVELOPES ARE: SMALL=#6; LARGE=#10"));
  EXPECT_EQ(size[12], centred("WHICH WILL YOU BE USING? (#6/#10/NONSTD)"));
  EXPECT_EQ(size[13], centred("(Press ENTER or RETURN for default which is #10)"));
  const auto& returnAddress = kit.answerScreen(2);
  EXPECT_EQ(returnAddress[11], centred("DO YOU WANT TO PRINT YOUR RETURN ADDRESS? (Y/N)"));
  EXPECT_EQ(returnAddress[12], centred("(Press ENTER or RETURN for default which is return address)"));
  EXPECT_EQ(returnAddress[14], "") << "the size question's rows are cleared";
  EXPECT_EQ(kit.answerScreen(3)[11], centred("CONTINUOUS PRINT OR PRINT WITH PAUSE? (CONT/PAUSE)"));
  EXPECT_EQ(kit.answerScreen(3)[12], "") << "answered on row 13 of a cleared screen";
  EXPECT_EQ(kit.answerScreen(4)[11], centred("SELECTIVE OR BATCH PRINTING OF ADDRESSEES? (SEL/BATCH)"));

  const auto& summary = kit.answerScreen(5);
  // The first 20 rows with the blank ones included, so text left over from the item questions
  // would be noticed. Row 19 is blank because the change question has not been answered yet.
  std::vector<std::string> expected = {
      "",
      "",
      "",
      "",
      "",
      std::string(kYouSelected),
      "",
      item("1. LIST.TXT AS YOUR MAILING LIST."),
      item("2. STANDARD #10 ENVELOPES"),
      item("3. PRINTING OF RETURN ADDRESS."),
      item("4. CONTINUOUS PRINTING (NO PAUSE FOR CHANGE OF ENVELOPES)."),
      item("5. PRINTING WITH PAUSE FOR SELECTION OF EACH ADDRESSEE."),
      "",
      "",
      "",
      centred("YOU CAN CHANGE ALL ITEMS OR INDIVIDUAL ITEMS."),
      "",
      centred(kChangeQuestion),
      "",
      "",
  };
  for (std::size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(summary[r], expected[r]) << "row " << r + 1;

  EXPECT_EQ(state.mailingListFile, "LIST.TXT");
  EXPECT_EQ(state.settings.envelopeSize, "#10");
  EXPECT_EQ(state.settings.addresseeTab, 36);
  EXPECT_EQ(state.settings.lineSpaces, 25);
  // Half of 25 line spaces is 12.5, cut to 12.
  EXPECT_EQ(state.settings.addresseeLine, 12);
  EXPECT_EQ(state.settings.printReturnAddress, "Y");
  EXPECT_EQ(state.options.pauseMode, "CONT");
  EXPECT_EQ(state.options.selectionMode, "SEL");
}

// Whole dialogs and the summary they end at: the text forms come from the typed numbers.
TEST_F(EnvelopeDialog, SummaryOfEachKindOfAnswer) {
  // A positive number's text keeps a space where a sign would stand, hence two spaces before 30
  // but one before -4, and 0.5 is shown without its zero. The addressee line is half the line
  // spaces with the fraction cut: 30 gives 15, 25.5 gives 12 and 13 gives 6.
  struct Case {
    std::vector<std::string_view> answers;
    // Compared from index 7 on, which is row 8. A standard envelope takes one line for item 2
    // where NONSTD takes two, so the #6 case adds "" to check that row 13 is empty.
    std::vector<std::string> rows8to13;
    float tab, lineSpaces, addresseeLine, batchSize;
  } cases[] = {
      {{"LIST.TXT", "nonstd", "10", "30", "N", "PAUSE", "BATCH", "3"},
       {item("1. LIST.TXT AS YOUR MAILING LIST."),
        item("2. NONSTD. ENVELOPES WITH  30 LINE SPACES (TOP-BOTTOM)"),
        item("   AND INDENTATION OF  10 TAB SPACES FOR ADDRESSEE."),
        item("3. NO PRINTING OF RETURN ADDRESS."),
        item("4. PRINTING WITH PAUSE FOR INSERTION OF EACH ENVELOPE."),
        item("5. PRINTING IN BATCHES OF  3 ADDRESSEES EACH.")},
       10,
       30,
       15,
       3},
      {{"list.txt", "NONSTD", "-4", "25.5", "n", "pause", "batch", "2.5"},
       {item("1. list.txt AS YOUR MAILING LIST."),
        item("2. NONSTD. ENVELOPES WITH  25.5 LINE SPACES (TOP-BOTTOM)"),
        item("   AND INDENTATION OF -4 TAB SPACES FOR ADDRESSEE."), item("3. NO PRINTING OF RETURN ADDRESS."),
        item("4. PRINTING WITH PAUSE FOR INSERTION OF EACH ENVELOPE."),
        item("5. PRINTING IN BATCHES OF  2.5 ADDRESSEES EACH.")},
       -4,
       25.5F,
       12,
       2.5F},
      {{"LIST.TXT", "NONSTD", "0.5", "13", "Y", "cont", "sel"},
       {item("1. LIST.TXT AS YOUR MAILING LIST."),
        item("2. NONSTD. ENVELOPES WITH  13 LINE SPACES (TOP-BOTTOM)"),
        item("   AND INDENTATION OF  .5 TAB SPACES FOR ADDRESSEE."), item("3. PRINTING OF RETURN ADDRESS."),
        item("4. CONTINUOUS PRINTING (NO PAUSE FOR CHANGE OF ENVELOPES)."),
        item("5. PRINTING WITH PAUSE FOR SELECTION OF EACH ADDRESSEE.")},
       0.5F,
       13,
       6,
       0},
      // A batch of one stays a batch here.
      {{"LIST.TXT", "#6", "y", "CONT", "BATCH", "1"},
       {item("1. LIST.TXT AS YOUR MAILING LIST."), item("2. STANDARD #6 ENVELOPES"),
        item("3. PRINTING OF RETURN ADDRESS."),
        item("4. CONTINUOUS PRINTING (NO PAUSE FOR CHANGE OF ENVELOPES)."),
        item("5. PRINTING IN BATCHES OF  1 ADDRESSEES EACH."), ""},
       22,
       22,
       11,
       1},
  };
  for (const Case& c : cases) {
    TestKit caseKit;
    caseKit.dir.write("LIST.TXT", "RET\r\n-\r\n");
    EnvelopeState caseState;
    for (std::string_view a : c.answers) caseKit.terminal.answer(a);
    runDialog([&] { runEnvelopeDialog(caseKit.kit, caseState.records); });
    // The size answer names the case in a failure message; the second and third cases both appear
    // as NONSTD.
    const std::string label(c.answers[1]);
    EXPECT_EQ(caseKit.beeps(), 0) << label;
    // The cases need six to eight answers, so the summary is fetched as the last snapshot and not
    // by a fixed number.
    const auto& summary = caseKit.answerScreen(-1);
    ASSERT_EQ(summary[5], kYouSelected) << label;
    for (std::size_t r = 0; r < c.rows8to13.size(); ++r) EXPECT_EQ(summary[7 + r], c.rows8to13[r]) << label;
    EXPECT_EQ(caseState.settings.addresseeTab, c.tab) << label;
    EXPECT_EQ(caseState.settings.lineSpaces, c.lineSpaces) << label;
    EXPECT_EQ(caseState.settings.addresseeLine, c.addresseeLine) << label;
    // The third case chooses SEL and is never asked for a batch size, so its 0 in the table is not
    // compared.
    if (caseState.options.selectionMode == "BATCH") {
      EXPECT_EQ(caseState.options.batchSize, c.batchSize) << label;
    }
  }
}

TEST_F(EnvelopeDialog, EmptyMailingListNameBeepsBeforeAnyFileIsTried) {
  kit.dir.remove("LIST.TXT");
  // With no list on disk, trying to open a blank name would have ended the run. Reaching the third
  // answer shows that both were turned back first, and that three spaces count as empty.
  answers({"", "   ", "MISSING.TXT"});
  Outcome outcome = run();
  EXPECT_EQ(kit.beeps(), 2);
  EXPECT_EQ(kit.answerScreen(1), kit.answerScreen(0)) << "asked again on a cleared screen";
  EXPECT_EQ(outcome.kind, Outcome::Kind::Fatal);
  EXPECT_EQ(outcome.message, "File not found");
  EXPECT_EQ(state.mailingListFile, "") << "a name that cannot be opened is not kept";
}

TEST_F(EnvelopeDialog, MalformedMailingListNameIsBadFileNumber) {
  // Nothing stands before the dot. Such a name stops with another message than a well-formed name
  // whose file is missing.
  answers({".TXT"});
  Outcome outcome = run();
  EXPECT_EQ(outcome.kind, Outcome::Kind::Fatal);
  EXPECT_EQ(outcome.message, "Bad file number");
}

TEST_F(EnvelopeDialog, RefusedSizeAnswersBeepAndAskAgain) {
  // The "#" is part of the answer, the word must be in capitals or small letters throughout, and
  // two sizes in one answer are not split.
  for (std::string_view refused : {"10", "#8", "Nonstd", "#10 #6"}) {
    TestKit caseKit;
    caseKit.dir.write("LIST.TXT", "RET\r\n-\r\n");
    EnvelopeState caseState;
    // The literals are wrapped because a braced list in a range-for needs a single element type,
    // and refused is already a string_view.
    for (std::string_view a : {std::string_view("LIST.TXT"), refused, std::string_view("#10")}) {
      caseKit.terminal.answer(a);
    }
    // The run breaks off at the return address question. The size has been stored by then, so the
    // Outcome is not looked at.
    runDialog([&] { runEnvelopeDialog(caseKit.kit, caseState.records); });
    EXPECT_EQ(caseKit.beeps(), 1) << refused;
    // Equal snapshots mean that the refused text was cleared away before the question came back.
    EXPECT_EQ(caseKit.answerScreen(2), caseKit.answerScreen(1)) << refused;
    EXPECT_EQ(caseState.settings.envelopeSize, "#10") << refused;
  }
}

TEST_F(EnvelopeDialog, TabSpacesRefuseOnlyZero) {
  // The tab question is snapshots 2 to 5. It refuses 0 and ENTER, which reads as 0, then abc, and
  // takes -4; the 13 answers the line spaces question that follows.
  answers({"LIST.TXT", "NONSTD", "0", "", "abc", "-4", "13"});
  run();
  EXPECT_EQ(kit.beeps(), 2) << "0 and the empty answer";
  // The word is refused by the number reader itself, without a beep.
  const auto& redo = kit.answerScreen(5);
  EXPECT_EQ(redo[11], centred("ENTER TAB SPACES YOU WANT BEFORE PRINTING ADDRESSEE"));
  EXPECT_EQ(redo[12], " abc");
  EXPECT_EQ(redo[13], "?Redo from start");
  EXPECT_EQ(kit.answerScreen(3)[12], "") << "the refused 0 was cleared away";
  EXPECT_EQ(state.settings.addresseeTab, -4);
  // The minus sign takes the place of the leading space that a positive number's text has.
  EXPECT_EQ(state.settings.addresseeTabText, "-4");
}

TEST_F(EnvelopeDialog, LineSpacesBelowThirteenWarnWithoutClearing) {
  // 12.5 is refused although rounding up would make it 13: the limit is applied to the number as
  // typed.
  for (std::string_view few : {"12", "12.5", "0"}) {
    TestKit caseKit;
    caseKit.dir.write("LIST.TXT", "RET\r\n-\r\n");
    EnvelopeState caseState;
    for (std::string_view a : {std::string_view("LIST.TXT"), std::string_view("NONSTD"),
                               std::string_view("10"), few, std::string_view("13")}) {
      caseKit.terminal.answer(a);
    }
    runDialog([&] { runEnvelopeDialog(caseKit.kit, caseState.records); });
    EXPECT_EQ(caseKit.beeps(), 1) << few;
    // Snapshot 3 is the first asking and 4 the repeat, with the question on the same row and the
    // warning below the refused number.
    const auto& again = caseKit.answerScreen(4);
    EXPECT_EQ(again[11], centred(kLineSpacesQuestion)) << few;
    EXPECT_EQ(again[12], " " + std::string(few)) << "the old answer is still there";
    EXPECT_EQ(again[13], centred("ENVELOPES MUST HAVE SPACE FOR AT LEAST 13 LINES OF TYPE.")) << few;
    EXPECT_EQ(again[14], centred("USE A LARGER ENVELOPE OR PROGRAM YOUR COMPUTER FOR")) << few;
    EXPECT_EQ(again[15], centred("TIGHTER LINE SPACING.")) << few;
    EXPECT_EQ(caseState.settings.lineSpaces, 13) << few;
    EXPECT_EQ(caseState.settings.addresseeLine, 6) << few;
    EXPECT_EQ(caseState.settings.lineSpacesText, " 13") << few;
  }
}

// The printing pass counts the envelope's lines by ones, which single precision cannot do past 2^24.
// Such a number is refused on a cleared screen: the warning about 13 lines would be untrue.
TEST_F(EnvelopeDialog, LineSpacesThePrintingPassCannotCountUpToAreRefusedWithoutTheWarning) {
  // Snapshot 4 follows the 12 and carries the warning; 5 and 6 follow 16777216 and 1E30 and must
  // not. Adding 1 to 16777216 in single precision gives 16777216 again, so a count would stand
  // still there. The whole number just below it is accepted.
  answers({"LIST.TXT", "NONSTD", "10", "12", "16777216", "1E30", "16777215"});
  run();
  EXPECT_EQ(kit.beeps(), 3);
  EXPECT_EQ(kit.answerScreen(4)[13], centred("ENVELOPES MUST HAVE SPACE FOR AT LEAST 13 LINES OF TYPE."));
  for (int n : {5, 6}) {
    const auto& again = kit.answerScreen(n);
    EXPECT_EQ(again[11], centred(kLineSpacesQuestion)) << n;
    for (int row : {12, 13, 14, 15})
      EXPECT_EQ(again[static_cast<std::size_t>(row)], "") << n << " row " << row + 1;
  }
  EXPECT_EQ(state.settings.lineSpaces, 16777215);
  // Half of 16777215 is 8388607.5, which single precision still holds exactly; the fraction is
  // then cut.
  EXPECT_EQ(state.settings.addresseeLine, 8388607);
  EXPECT_EQ(state.settings.lineSpacesText, " 1.677722E+07");  // seven digits
}

TEST_F(EnvelopeDialog, ReturnAddressAnswers) {
  // For "yes" and "X", stored is the result of the N queued after them, not of the refused word.
  struct Case {
    std::string_view answer;
    int beeps;
    const char* stored;
  } cases[] = {{"", 0, "Y"},  {"y", 0, "Y"},   {"Y", 0, "Y"}, {"n", 0, "N"},
               {"N", 0, "N"}, {"yes", 1, "N"}, {"X", 1, "N"}};
  for (const Case& c : cases) {
    TestKit caseKit;
    caseKit.dir.write("LIST.TXT", "RET\r\n-\r\n");
    EnvelopeState caseState;
    for (std::string_view a : {std::string_view("LIST.TXT"), std::string_view(""), c.answer}) {
      caseKit.terminal.answer(a);
    }
    // Without this answer a refused case would stop at the repeated question with no new value
    // stored.
    if (c.beeps) caseKit.terminal.answer("N");
    runDialog([&] { runEnvelopeDialog(caseKit.kit, caseState.records); });
    EXPECT_EQ(caseKit.beeps(), c.beeps) << c.answer;
    EXPECT_EQ(caseState.settings.printReturnAddress, c.stored) << c.answer;
  }
}

TEST_F(EnvelopeDialog, PauseAnswersAreStoredInCapitals) {
  // ENTER is refused here: unlike the size and return address questions, this one has no default.
  // Mixed case is refused as well, and the CONT queued next is what gets stored.
  struct Case {
    std::string_view answer;
    int beeps;
    const char* stored;
  } cases[] = {{"cont", 0, "CONT"},
               {"PAUSE", 0, "PAUSE"},
               {"pause", 0, "PAUSE"},
               {"Cont", 1, "CONT"},
               {"", 1, "CONT"}};
  for (const Case& c : cases) {
    TestKit caseKit;
    caseKit.dir.write("LIST.TXT", "RET\r\n-\r\n");
    EnvelopeState caseState;
    for (std::string_view a :
         {std::string_view("LIST.TXT"), std::string_view(""), std::string_view(""), c.answer}) {
      caseKit.terminal.answer(a);
    }
    if (c.beeps) caseKit.terminal.answer("CONT");
    runDialog([&] { runEnvelopeDialog(caseKit.kit, caseState.records); });
    EXPECT_EQ(caseKit.beeps(), c.beeps) << c.answer;
    EXPECT_EQ(caseState.options.pauseMode, c.stored) << c.answer;
  }
}

TEST_F(EnvelopeDialog, BatchWithContinuousPrintingShowsTheCautionScreen) {
  // The queue ends at the batch size question, so the last snapshot shows the caution with that
  // question below it.
  answers({"LIST.TXT", "", "", "CONT", "BATCH"});
  run();
  const auto& caution = kit.answerScreen(-1);
  EXPECT_EQ(caution[9], centred("CAUTION--YOU HAVE SELECTED CONTINUOUS PRINTING."));
  EXPECT_EQ(caution[10], centred("CONSIDER YOUR PRINTER RIBBON LIFE AND THE SIZE OF YOUR"));
  EXPECT_EQ(caution[11], centred("ENVELOPE STACK BEFORE SELECTING YOUR PRINT BATCH SIZE."));
  EXPECT_EQ(caution[12], "") << "the SEL/BATCH answer was cleared away";
  EXPECT_EQ(caution[14], centred(kBatchQuestion));
}

TEST_F(EnvelopeDialog, BatchWithPauseAsksTheSizeBelowTheQuestion) {
  // Snapshot 5 is the first asking for the batch size, 6 and 7 are the repeats after 0 and ENTER,
  // and 8 is the summary.
  answers({"LIST.TXT", "", "", "PAUSE", "BATCH", "0", "", "3"});
  run();
  EXPECT_EQ(kit.beeps(), 0) << "0 and ENTER are asked again silently";
  const auto& first = kit.answerScreen(5);
  // With PAUSE the caution rows stay empty and the screen is not cleared, so BATCH is still to be
  // seen on row 13.
  EXPECT_EQ(first[9], "");
  EXPECT_EQ(first[11], centred("SELECTIVE OR BATCH PRINTING OF ADDRESSEES? (SEL/BATCH)"));
  EXPECT_EQ(first[12], " BATCH");
  EXPECT_EQ(first[14], centred(kBatchQuestion));
  const auto& again = kit.answerScreen(6);
  EXPECT_EQ(again[12], " BATCH") << "not cleared";
  EXPECT_EQ(again[14], centred(kBatchQuestion));
  EXPECT_EQ(again[15], " 0") << "asked again at the same place";
  EXPECT_TRUE(isSummary(8));
  EXPECT_EQ(state.options.batchSize, 3);
  EXPECT_EQ(state.options.batchText, " 3");
}

TEST_F(EnvelopeDialog, RefusedSelectionAnswerBeeps) {
  answers({"LIST.TXT", "", "", "CONT", "Sel", "sel"});
  run();
  EXPECT_EQ(kit.beeps(), 1);
  // The repeat stands on a cleared screen, without the refused "Sel".
  EXPECT_EQ(kit.answerScreen(5), kit.answerScreen(4));
  EXPECT_TRUE(isSummary(6)) << "SEL goes straight to the summary";
  EXPECT_EQ(state.options.selectionMode, "SEL");
}

TEST_F(EnvelopeDialog, ChangeQuestionTakesTheNumberOfEveryAnswer) {
  // A word or ENTER reads as 0, and a number that is not an item from 1 to 5 makes the dialog ask
  // again without a beep; 2.5 is not rounded to an item. These answers are given at snapshots 5 to
  // 9, and 10 is left waiting.
  answers({"LIST.TXT", "", "", "CONT", "SEL", "XYZZY", "7", "0", "2.5", ""});
  run();
  EXPECT_EQ(kit.beeps(), 0);
  ASSERT_EQ(answerCount(), 11u);
  const auto& again = kit.answerScreen(6);
  // The expected screen is the first summary with one row replaced, so a change on another row
  // fails the test too.
  EXPECT_EQ(again, [&] {
    auto expected = kit.answerScreen(5);
    expected[18] = " XYZZY";
    return expected;
  }()) << "rows 16 and 18 written again over the summary; the old answer stays on row 19";
  // Row 19 goes from XYZZY to 7YZZY, 0YZZY and then 2.5ZY, since an answer overwrites no more than
  // its own length.
  EXPECT_EQ(kit.answerScreen(9)[18], " 2.5ZY") << "only the typed characters are new";
  EXPECT_EQ(state.changeItem, 0) << "the value of the last answer, ENTER";
}

TEST_F(EnvelopeDialog, ChangeOneItemAsksOnlyThatItem) {
  // The 3 is typed at snapshot 5, the item is asked at 6, and the summary is back at 7.
  answers({"LIST.TXT", "", "", "CONT", "SEL", "3", "N"});
  run();
  EXPECT_EQ(kit.answerScreen(6)[11], centred("DO YOU WANT TO PRINT YOUR RETURN ADDRESS? (Y/N)"));
  ASSERT_TRUE(isSummary(7));
  EXPECT_EQ(kit.answerScreen(7)[9], item("3. NO PRINTING OF RETURN ADDRESS."));
  EXPECT_EQ(state.changeItem, 3);
}

TEST_F(EnvelopeDialog, ChangeEveryItemByNumber) {
  // Each number asks its own item's first question, then comes back to the summary.
  struct Case {
    // The answer is taken by its numeric value, so "5.0" chooses item 5.
    std::string_view number;
    std::vector<std::string_view> answers;
    std::string_view firstQuestion;  // row 12
  } cases[] = {
      {"1", {"LIST.TXT"}, "WHAT IS YOUR MAILING LIST FILE NAME?"},
      {"2", {"NONSTD", "10", "20"}, "STANDARD ENVELOPES ARE: SMALL=#6; LARGE=#10"},
      {"3", {"N"}, "DO YOU WANT TO PRINT YOUR RETURN ADDRESS? (Y/N)"},
      {"4", {"PAUSE"}, "CONTINUOUS PRINT OR PRINT WITH PAUSE? (CONT/PAUSE)"},
      {"5.0", {"SEL"}, "SELECTIVE OR BATCH PRINTING OF ADDRESSEES? (SEL/BATCH)"},
  };
  for (const Case& c : cases) {
    TestKit caseKit;
    caseKit.dir.write("LIST.TXT", "RET\r\n-\r\n");
    EnvelopeState caseState;
    for (std::string_view a : {"LIST.TXT", "", "", "CONT", "SEL"}) caseKit.terminal.answer(a);
    caseKit.terminal.answer(c.number);
    for (std::string_view a : c.answers) caseKit.terminal.answer(a);
    runDialog([&] { runEnvelopeDialog(caseKit.kit, caseState.records); });
    EXPECT_EQ(caseKit.answerScreen(6)[11], centred(c.firstQuestion)) << c.number;
    // Five first answers, the number, the item's own answers and the waiting summary: 5 + 1 + n +
    // 1. For item 2 with NONSTD that is 10.
    EXPECT_EQ(caseKit.terminal.answerScreens.size(), 7 + c.answers.size()) << c.number;
    EXPECT_EQ(caseKit.answerScreen(-1)[5], kYouSelected) << c.number;
    EXPECT_EQ(caseKit.beeps(), 0) << c.number;
  }
}

TEST_F(EnvelopeDialog, AllAsksEveryQuestionFromTheMailingListName) {
  // ALL is typed at snapshot 5, the five items are asked at 6 to 10, and 11 is the new summary.
  answers({"LIST.TXT", "", "", "CONT", "SEL", "ALL", "list.txt", "#6", "N", "PAUSE", "SEL"});
  run();
  EXPECT_EQ(kit.answerScreen(6)[11], centred("WHAT IS YOUR MAILING LIST FILE NAME?"));
  ASSERT_TRUE(isSummary(11));
  EXPECT_EQ(state.changeItem, 0);
  EXPECT_EQ(state.mailingListFile, "list.txt");
  EXPECT_EQ(state.settings.envelopeSize, "#6");
  EXPECT_EQ(state.options.pauseMode, "PAUSE");
}

TEST_F(EnvelopeDialog, SixAfterNonStandardReplacesBothNumbers) {
  // The 2 is typed at snapshot 7 and #6 at 8. The NONSTD summary filled rows 8 to 13 and the
  // standard one ends at row 12, so an empty index 12 shows that the old last line is gone.
  answers({"LIST.TXT", "NONSTD", "10", "30", "", "CONT", "SEL", "2", "#6"});
  run();
  ASSERT_TRUE(isSummary(9));
  const auto& summary = kit.answerScreen(9);
  EXPECT_EQ(summary[8], item("2. STANDARD #6 ENVELOPES"));
  EXPECT_EQ(summary[9], item("3. PRINTING OF RETURN ADDRESS."));
  EXPECT_EQ(summary[12], "");
  EXPECT_EQ(state.settings.addresseeTab, 22);
  EXPECT_EQ(state.settings.lineSpaces, 22);
  EXPECT_EQ(state.settings.addresseeLine, 11);
}

TEST_F(EnvelopeDialog, CautionOnEveryPassThroughItemFiveWithContinuousPrinting) {
  // The 5 is typed at snapshot 6 and BATCH at 7, so 8 is the second batch size question. CONT was
  // not asked again: the caution rests on the stored pause mode.
  answers({"LIST.TXT", "", "", "CONT", "BATCH", "3", "5", "BATCH"});
  run();
  EXPECT_EQ(kit.answerScreen(5)[9], centred("CAUTION--YOU HAVE SELECTED CONTINUOUS PRINTING."));
  EXPECT_EQ(kit.answerScreen(8)[9], centred("CAUTION--YOU HAVE SELECTED CONTINUOUS PRINTING."))
      << "a change of item 5 alone shows it again";
  EXPECT_EQ(kit.answerScreen(8)[14], centred(kBatchQuestion));
}

TEST_F(EnvelopeDialog, ChangingItemFourAloneAsksNothingOfItemFive) {
  // The batch size of 3 stays stored when item 4 goes from PAUSE to CONT, because the caution and
  // the size question belong to item 5.
  answers({"LIST.TXT", "", "", "PAUSE", "BATCH", "3", "4", "CONT"});
  run();
  ASSERT_TRUE(isSummary(8)) << "no caution and no batch size question";
  EXPECT_EQ(kit.answerScreen(8)[10], item("4. CONTINUOUS PRINTING (NO PAUSE FOR CHANGE OF ENVELOPES)."));
  EXPECT_EQ(kit.answerScreen(8)[11], item("5. PRINTING IN BATCHES OF  3 ADDRESSEES EACH."));
}

TEST_F(EnvelopeDialog, NoneEndsTheDialog) {
  for (std::string_view none : {"NONE", "none"}) {
    TestKit caseKit;
    caseKit.dir.write("LIST.TXT", "RET\r\n-\r\n");
    EnvelopeState caseState;
    // If the dialog started from this value, it would begin at item 4 and the answers would no
    // longer meet their questions.
    caseState.changeItem = 4;  // left over from an earlier pass
    for (std::string_view a : {std::string_view("LIST.TXT"), std::string_view(""), std::string_view(""),
                               std::string_view("CONT"), std::string_view("SEL"), none}) {
      caseKit.terminal.answer(a);
    }
    Outcome outcome = runDialog([&] { runEnvelopeDialog(caseKit.kit, caseState.records); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::Returned) << none;
    EXPECT_EQ(caseKit.terminal.answerScreens.size(), 6u) << "the whole chain ran from item 1";
    EXPECT_EQ(caseState.changeItem, 0) << none;
  }
}

// Calls the summary builder directly, without a terminal. The numeric fields are left unset and
// the text forms filled in, so the lines must come from the texts. They are inserted as they
// stand: " 30" brings its own space, and "-1" appears although it is no usable batch size.
TEST(EnvelopeSummaryLines, NonStandardTextsAndReturnAddressByItsFirstLetter) {
  EnvelopeSettings settings;
  settings.envelopeSize = "NONSTD";
  settings.lineSpacesText = " 30";
  settings.addresseeTabText = "-4";
  settings.printReturnAddress = "N";
  RunOptions options;
  options.pauseMode = "PAUSE";
  options.selectionMode = "BATCH";
  options.batchText = "-1";
  std::vector<std::string> expected = {
      item("1. A:LIST AS YOUR MAILING LIST."),
      item("2. NONSTD. ENVELOPES WITH  30 LINE SPACES (TOP-BOTTOM)"),
      item("   AND INDENTATION OF -4 TAB SPACES FOR ADDRESSEE."),
      item("3. NO PRINTING OF RETURN ADDRESS."),
      item("4. PRINTING WITH PAUSE FOR INSERTION OF EACH ENVELOPE."),
      item("5. PRINTING IN BATCHES OF -1 ADDRESSEES EACH."),
  };
  EXPECT_EQ(envelopeSummaryLines("A:LIST", settings, options), expected);
}

}  // namespace
}  // namespace kestran
