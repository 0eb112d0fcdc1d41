// The letter settings summary, its change editor with the return points of each item, the run mode
// fixed on NONE, and the readiness question.
#include "letters/letter_summary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "letter_path_fixture.h"
#include "letters/letter_setup.h"
#include "letters/setup_chain.h"

namespace kestran {
namespace {

using testing::LetterPathTest;
using testing::Names;
using testing::Outcome;
using testing::runDialog;
using testing::screenOf;
using testing::ScreenRows;

// The summary indents its lines by 17 columns, so item text starts in column 18. Every expected
// line is built on this string, and the wrap tests count its 17 characters toward the 80 that fit
// on a screen row.
const std::string kBlanks(17, ' ');

// Standard letter paper, pauses, selective printing, paper reloaded.
void standardLetter(LetterSettings& s, RunOptions& o) {
  s.mailingListFile = "DEMOROLL.WS";
  s.letterFile = "demofrm1.ws";
  s.reloadingPaper = 1;
  s.indexText = "NONE";
  // The standard answer and the margins word both say standard here, so a case that wants typed
  // margins has to change both.
  s.standardAnswer = "y";
  s.paperSize = "letter";
  s.spacingAnswer = "Y";
  s.marginsWord = "STD";
  s.topMarginText = "5";
  s.bottomMarginText = "5";
  s.pageOneText = "NONE";
  s.numberingAnswer = "Y";
  o.pauseMode = "pause";
  o.selectionMode = "SEL";
}

// Nonstandard paper with typed margins, continuous printing in batches.
void typedMargins(LetterSettings& s, RunOptions& o) {
  s.mailingListFile = "list";
  s.letterFile = "B:FORM.TXT";
  s.reloadingPaper = 0;
  s.indexText = "7";
  s.standardAnswer = "N";
  s.paperSize = "NONSTD";
  // Spacing is answered Y, yet the summary must show "WITH 60 LINE SPACES": for NONSTD paper the
  // paper word decides and the spacing answer does not count.
  s.spacingAnswer = "Y";
  s.linesText = "60";
  s.marginsWord = "nonstd";
  s.topMarginText = "NONE";
  s.bottomMarginText = "4.5";
  s.pageOneText = "2";
  s.numberingAnswer = "n";
  o.pauseMode = "CONT";
  o.selectionMode = "batch";
  o.batchText = "2.5";
}

TEST(SummaryLines, StandardLetterPaper) {
  LetterSettings s;
  RunOptions o;
  standardLetter(s, o);
  // Ten lines for eight items, because item 3 takes three of them: the paper, the margins and the
  // extra margin on page one.
  const std::vector<std::string> expected = {
      kBlanks + "1. DEMOROLL.WS AS YOUR MAILING LIST.",
      kBlanks + "2. demofrm1.ws AS YOUR LETTER FILE NAME.",
      kBlanks + "3. letter SIZE PAPER WITH STANDARD LINE SPACING.",
      kBlanks + "     STANDARD TOP AND BOTTOM MARGINS",
      kBlanks + "     AN EXTRA TOP MARGIN ON PAGE ONE OF NONE LINES.",
      kBlanks + "4. NUMBERING OF PAGES.",
      kBlanks + "5. PRINTING WITH PAUSE FOR LOADING OF PAPER.",
      kBlanks + "6. PRINTING WITH PAUSE FOR SELECTION OF EACH ADDRESSEE.",
      kBlanks + "7. RELOADING OF PAPER AFTER EACH PAGE IS PRINTED.",
      kBlanks + "8. LINE SPACES OF NONE SPACES BETWEEN TOP OF PAGE AND PRINT HEAD.",
  };
  EXPECT_EQ(summaryLines(s, o), expected);
}

TEST(SummaryLines, NonstandardPaperWithTypedMargins) {
  LetterSettings s;
  RunOptions o;
  typedMargins(s, o);
  // Eleven lines here: typed margins need separate top and bottom lines where standard margins
  // share one. Everything from the page-one line on therefore sits one index later than in the
  // standard letter.
  const std::vector<std::string> expected = {
      kBlanks + "1. list AS YOUR MAILING LIST.",
      kBlanks + "2. B:FORM.TXT AS YOUR LETTER FILE NAME.",
      kBlanks + "3. NONSTD SIZE PAPER WITH 60 LINE SPACES.",
      kBlanks + "     A TOP MARGIN OF NONE LINES",
      kBlanks + "     A BOTTOM MARGIN OF 4.5 LINES",
      kBlanks + "     AN EXTRA TOP MARGIN ON PAGE ONE OF 2 LINES.",
      kBlanks + "4. NO NUMBERING OF PAGES.",
      kBlanks + "5. PRINTING WITH NO PAUSE FOR LOADING OF PAPER.",
      kBlanks + "6. PRINTING IN BATCHES OF 2.5 ADDRESSEES EACH.",
      kBlanks + "7. NO RELOADING OF PAPER AFTER EACH PAGE IS PRINTED.",
      kBlanks + "8. LINE SPACES OF 7 SPACES BETWEEN TOP OF PAGE AND PRINT HEAD.",
  };
  EXPECT_EQ(summaryLines(s, o), expected);
}

// Each case changes one branch of the standard letter and checks just the line that branch
// controls, so a failure points to a single answer.
TEST(SummaryLines, EachLineFollowsTheAnswerItShows) {
  struct Case {
    const char* name;
    std::function<void(LetterSettings&, RunOptions&)> change;  // applied to the standard letter
    // Zero-based index into the returned lines, not the item number. Items 1 to 3 start at 0 to 2,
    // the margins follow at 3 and the page-one margin at 4, so item 4 is at 5 and item 8 at 9.
    std::size_t line;
    std::string text;
  };
  const Case cases[] = {
      {"letter paper, spacing n", [](auto& s, auto&) { s.spacingAnswer = "n", s.linesText = "70"; }, 2,
       "3. letter SIZE PAPER WITH 70 LINE SPACES."},
      {"legal paper, spacing N",
       [](auto& s, auto&) { s.paperSize = "LEGAL", s.spacingAnswer = "N", s.linesText = "90"; }, 2,
       "3. LEGAL SIZE PAPER WITH 90 LINE SPACES."},
      {"paper nonstd", [](auto& s, auto&) { s.paperSize = "nonstd", s.linesText = "40"; }, 2,
       "3. nonstd SIZE PAPER WITH 40 LINE SPACES."},
      {"margins std", [](auto& s, auto&) { s.standardAnswer = "", s.marginsWord = "std"; }, 3,
       "     STANDARD TOP AND BOTTOM MARGINS"},
      {"standard answer Y", [](auto& s, auto&) { s.standardAnswer = "Y", s.marginsWord = "NONSTD"; }, 3,
       "     STANDARD TOP AND BOTTOM MARGINS"},
      {"neither",
       [](auto& s, auto&) { s.standardAnswer = "n", s.marginsWord = "NONSTD", s.topMarginText = "8"; }, 3,
       "     A TOP MARGIN OF 8 LINES"},
      {"numbering N", [](auto& s, auto&) { s.numberingAnswer = "N"; }, 5, "4. NO NUMBERING OF PAGES."},
      {"numbering y", [](auto& s, auto&) { s.numberingAnswer = "y"; }, 5, "4. NUMBERING OF PAGES."},
      {"PAUSE", [](auto&, auto& o) { o.pauseMode = "PAUSE"; }, 6,
       "5. PRINTING WITH PAUSE FOR LOADING OF PAPER."},
      {"cont", [](auto&, auto& o) { o.pauseMode = "cont"; }, 6,
       "5. PRINTING WITH NO PAUSE FOR LOADING OF PAPER."},
      {"sel", [](auto&, auto& o) { o.selectionMode = "sel"; }, 7,
       "6. PRINTING WITH PAUSE FOR SELECTION OF EACH ADDRESSEE."},
      {"BATCH", [](auto&, auto& o) { o.selectionMode = "BATCH", o.batchText = "-3"; }, 7,
       "6. PRINTING IN BATCHES OF -3 ADDRESSEES EACH."},
      {"index as typed", [](auto& s, auto&) { s.indexText = "none"; }, 9,
       "8. LINE SPACES OF none SPACES BETWEEN TOP OF PAGE AND PRINT HEAD."},
  };
  for (const Case& c : cases) {
    LetterSettings s;
    RunOptions o;
    // Start again from the standard letter for each case, so that no change carries over into the
    // next one.
    standardLetter(s, o);
    c.change(s, o);
    const std::vector<std::string> lines = summaryLines(s, o);
    // Guards the index below. A failed ASSERT leaves the whole test, so the cases after it do not
    // run.
    ASSERT_GT(lines.size(), c.line) << c.name;
    EXPECT_EQ(lines[c.line], kBlanks + c.text) << c.name;
  }
}

// ---------------------------------------------------------------------------------------------
// The summary screen and the change question.

TEST_F(LetterPathTest, SummaryScreenShowsTheItemsFromRowSix) {
  typedMargins(settings, options);
  answers({"NONE"});
  SummaryChoice choice{};
  // runDialog reports how the dialog ended: it returned, stopped with a fatal error, ended the
  // program, or broke off when the scripted answers ran out. Checking for Returned first makes
  // sure the choice was really assigned.
  ASSERT_EQ(runDialog([&] { choice = showSummary(kit.kit, records); }).kind, Outcome::Kind::Returned);
  EXPECT_EQ(choice, SummaryChoice::None);
  // Positions given to screenOf count rows and columns from one, while ScreenRows is indexed from
  // zero: "YOU SELECTED:" on row 5 is found at index 4.
  ScreenRows expected = screenOf({{5, 10, "YOU SELECTED:"},
                                  {18, 18, "YOU CAN CHANGE ALL ITEMS OR INDIVIDUAL ITEMS."},
                                  {20, 15, "DO YOU WANT TO CHANGE ANY ITEM? (ITEM NO./ALL/NONE)"}});
  const std::vector<std::string> lines = summaryLines(settings, options);
  for (std::size_t i = 0; i < lines.size(); ++i) expected[5 + i] = lines[i];  // rows 6 to 16
  EXPECT_EQ(kit.answerScreen(0), expected);
  // Item 8 is the eleventh line, so it lands at index 5 + 10 = 15. With the index "7" it is 79
  // characters long and just fits on one row.
  EXPECT_EQ(kit.answerScreen(0)[15],
            kBlanks + "8. LINE SPACES OF 7 SPACES BETWEEN TOP OF PAGE AND PRINT HEAD.");
}

TEST_F(LetterPathTest, LongSummaryLineWrapsAndPushesTheRestDown) {
  standardLetter(settings, options);
  // The count is 17 blanks, 3 for "1. ", 70 for the name and 22 for the closing words. The first
  // 80 characters fill row 6 and the other 32 go to row 7.
  settings.mailingListFile = std::string(70, 'M');  // the line is 112 characters
  answers({"NONE"});
  ASSERT_EQ(runDialog([&] { showSummary(kit.kit, records); }).kind, Outcome::Kind::Returned);
  const std::string line = kBlanks + "1. " + settings.mailingListFile + " AS YOUR MAILING LIST.";
  const ScreenRows& rows = kit.answerScreen(0);
  EXPECT_EQ(rows[5], line.substr(0, 80));
  EXPECT_EQ(rows[6], line.substr(80));
  EXPECT_EQ(rows[7], kBlanks + "2. demofrm1.ws AS YOUR LETTER FILE NAME.");
  // Item 8 with the index NONE is 82 characters: it wraps too.
  const std::string last = kBlanks + "8. LINE SPACES OF NONE SPACES BETWEEN TOP OF PAGE AND PRINT HEAD.";
  EXPECT_EQ(rows[15], last.substr(0, 80));
  EXPECT_EQ(rows[16], "D.");
  // The two wraps turn ten lines into twelve rows, 6 to 17, so the fixed text on row 18 is just
  // clear of them.
  EXPECT_EQ(rows[17], std::string(17, ' ') + "YOU CAN CHANGE ALL ITEMS OR INDIVIDUAL ITEMS.");
}

// An item answer must be a whole number from 1 to 8. Blanks around it are accepted, as " 4 "
// shows; zero, 9, fractions, words, negative numbers and an empty answer each cost one beep.
TEST_F(LetterPathTest, ChangeAnswersOtherThanAnItemBeepAndAskAgainOverTheSameScreen) {
  standardLetter(settings, options);
  answers({"0", "9", "2.5", "word", "-1", "", " 4 "});
  SummaryChoice choice{};
  ASSERT_EQ(runDialog([&] { choice = showSummary(kit.kit, records); }).kind, Outcome::Kind::Returned);
  EXPECT_EQ(choice, SummaryChoice::Item);
  EXPECT_EQ(changeItem, 4);
  EXPECT_EQ(kit.beeps(), 6);
  ScreenRows first = kit.answerScreen(0);
  // Screen n is the one on which answer n was typed, so screens 1 to 6 each show the state after
  // one of the six refusals.
  for (int n = 1; n < 7; ++n) {
    ScreenRows again = kit.answerScreen(n);
    EXPECT_NE(again[20], "") << n;  // the refused answer stays on row 21
    // Row 21 is the one row allowed to differ. Copying it from the first screen lets the rest be
    // compared as a whole, which proves that nothing was cleared or redrawn elsewhere.
    again[20] = first[20];
    EXPECT_EQ(again, first) << n;
  }
  // Screen 4 follows the fourth answer, "word"; the echo starts one column in.
  EXPECT_EQ(kit.answerScreen(4)[20], " word");
}

// The words are taken in either case. A number is read from the front of the answer, so "3rd"
// gives 3, and quotation marks around it are dropped.
TEST_F(LetterPathTest, ChangeQuestionTakesAllNoneAndItemNumbers) {
  struct Case {
    const char* answer;
    SummaryChoice choice;
    float item;
  } cases[] = {
      {"ALL", SummaryChoice::All, 0},   {"all", SummaryChoice::All, 0},    {"NONE", SummaryChoice::None, 0},
      {"none", SummaryChoice::None, 0}, {"1", SummaryChoice::Item, 1},     {"8", SummaryChoice::Item, 8},
      {"3rd", SummaryChoice::Item, 3},  {"\"5\"", SummaryChoice::Item, 5}, {"6.0", SummaryChoice::Item, 6},
  };
  for (const Case& c : cases) {
    // A new kit per case keeps the beep count and the screens from adding up across the table.
    testing::TestKit k;
    LetterSettings s;
    RunOptions o;
    // ALL and NONE must set this to 0. Starting from 7 shows that showSummary clears it and does
    // not merely leave it alone.
    float item = 7;  // left from an earlier change
    LetterHeading h;
    LetterRunState rs;
    // The records refer to these variables and do not copy them, which is why item can be read
    // directly after the dialog. They must outlive r.
    LetterRecords r{s, o, item, h, rs};
    k.terminal.answer(c.answer);
    SummaryChoice choice{};
    ASSERT_EQ(runDialog([&] { choice = showSummary(k.kit, r); }).kind, Outcome::Kind::Returned) << c.answer;
    EXPECT_EQ(choice, c.choice) << c.answer;
    EXPECT_EQ(item, c.item) << c.answer;
    EXPECT_EQ(k.beeps(), 0) << c.answer;
  }
}

// 1E39 is above the largest float, about 3.4E38, so converting it fails before the 1 to 8 range
// can be checked. The result is a fatal stop, not the beep that 9 gets.
TEST_F(LetterPathTest, ChangeAnswerTooLargeIsAFatalStop) {
  answers({"1E39"});
  const Outcome out = runDialog([&] { showSummary(kit.kit, records); });
  EXPECT_EQ(out.kind, Outcome::Kind::Fatal);
  EXPECT_EQ(out.message, "Overflow");
}

// ---------------------------------------------------------------------------------------------
// The change editor: each item's entry question and its return point, after a full first pass.

// Letter paper with nonstandard spacing, typed margins, continuous printing in batches of 3.
std::vector<std::string> firstPass(const std::string& index) {
  std::vector<std::string> a = {"LIST.TXT", "LETTER.TXT", "N", index};
  // Index 3 brings up the standard letter and standard legal questions first, and N to both leads
  // on to the paper size. Index 7 goes straight to the paper size, so the script has 17 answers
  // with 3 and 15 with 7.
  if (index == "3") a.insert(a.end(), {"N", "N"});
  a.insert(a.end(), {"LETTER", "N", "60", "NONSTD", "8", "6", "2", "Y", "CONT", "BATCH", "3"});
  return a;
}

TEST_F(LetterPathTest, EachItemIsAskedAgainAndComesBackToTheSummary) {
  using Check = std::function<void(const LetterSettings&, const RunOptions&)>;
  struct Case {
    const char* name;
    const char* index;  // of the first pass
    std::vector<std::string> answers;
    Names questions;  // from the first summary on, NONE ends at the last
    int beeps;
    Check check;
  };
  // ALL runs the entire chain again, so the case needs a second full pass. It uses index 7 after a
  // first pass with 3, which lets its check tell the new answers from the old ones.
  const std::vector<std::string> all = [] {
    std::vector<std::string> a = {"ALL"};
    for (const std::string& s : firstPass("7")) a.push_back(s);
    return a;
  }();
  // The question lists fix both where an item enters the chain and where it leaves it. Item 3
  // depends on the index of the first pass: 3 enters at the standard letter question, 7 at the
  // paper size. Item 8 depends on the index typed now.
  const Case cases[] = {
      {"1",
       "3",
       {"1", "OTHER.TXT"},
       {"SUMMARY", "MailingListFile", "SUMMARY"},
       0,
       [](auto& s, auto&) { EXPECT_EQ(s.mailingListFile, "OTHER.TXT"); }},
      {"2",
       "3",
       {"2", "other.txt"},
       {"SUMMARY", "LetterFile", "SUMMARY"},
       0,
       [](auto& s, auto&) { EXPECT_EQ(s.letterFile, "other.txt"); }},
      {"3 with index 3",
       "3",
       {"3", "N", "Y", "NONE"},
       {"SUMMARY", "StandardLetterPaper", "StandardLegalPaper", "PageOneExtra", "SUMMARY"},
       0,
       [](auto& s, auto&) {
         EXPECT_EQ(s.paperSize, "LEGAL");
         EXPECT_EQ(s.pageLength, 84);  // settled
         // The first pass typed 6. Accepting standard legal paper puts the standard margin of 5 in
         // its place.
         EXPECT_EQ(s.bottomMargin, 5);
         EXPECT_EQ(s.pageOneText, "NONE");
         // Left from the first pass: item 3 returns to the summary after the page-one question and
         // does not reach the numbering question.
         EXPECT_EQ(s.numberingAnswer, "Y");
       }},
      {"3 with index 7",
       "7",
       {"3", "LEGAL", "Y", "9", "5", "0"},
       {"SUMMARY", "PaperSize", "LineSpacing", "TopMargin", "BottomMargin", "PageOneExtra", "SUMMARY"},
       0,
       [](auto& s, auto&) {
         // The first pass typed 60 line spaces. With spacing Y the line count is not asked, and
         // the length comes from the LEGAL paper.
         EXPECT_EQ(s.pageLength, 84);  // settled
         EXPECT_EQ(s.topMargin, 9);
         EXPECT_EQ(s.bottomMargin, 5);
       }},
      {"4",
       "3",
       {"4", "n"},
       {"SUMMARY", "PageNumbering", "SUMMARY"},
       0,
       [](auto& s, auto&) { EXPECT_EQ(s.numberingAnswer, "n"); }},
      {"5",
       "3",
       {"5", "PAUSE"},
       {"SUMMARY", "PauseMode", "SUMMARY"},
       0,
       [](auto&, auto& o) {
         EXPECT_EQ(o.pauseMode, "PAUSE");
         EXPECT_EQ(o.selectionMode, "BATCH");
       }},
      {"6 selective",
       "3",
       {"6", "sel"},
       {"SUMMARY", "SelectionMode", "SUMMARY"},
       0,
       [](auto&, auto& o) {
         // "sel" is stored as "SEL", whereas the batch case below keeps "batch" as typed. Code
         // reading this field has to accept both cases.
         EXPECT_EQ(o.selectionMode, "SEL");
         // Choosing selection leaves the old batch size in place; it simply is not asked again.
         EXPECT_EQ(o.batchText, "3");
       }},
      {"6 batches",
       "3",
       {"6", "batch", "4"},
       {"SUMMARY", "SelectionMode", "BatchSize", "SUMMARY"},
       0,
       [](auto&, auto& o) {
         EXPECT_EQ(o.selectionMode, "batch");
         EXPECT_EQ(o.batchText, "4");
       }},
      {"7 reloading",
       "3",
       {"7", "Y", "CONT", "PAUSE"},
       {"SUMMARY", "ReloadingPaper", "PauseMode", "PauseMode", "SUMMARY"},
       1,
       [](auto& s, auto& o) {
         // Reloading paper requires a pause, so CONT is refused with a beep and the pause question
         // comes again until PAUSE is given.
         EXPECT_EQ(s.reloadingPaper, 1);
         EXPECT_EQ(o.pauseMode, "PAUSE");
       }},
      {"7 not reloading",
       "3",
       {"7", "n"},
       {"SUMMARY", "ReloadingPaper", "SUMMARY"},
       0,
       [](auto& s, auto& o) {
         EXPECT_EQ(s.reloadingPaper, 0);
         // Without reloading either pause mode is allowed, so the pause question is skipped and
         // the earlier answer stands.
         EXPECT_EQ(o.pauseMode, "CONT");
       }},
      {"8 with index 2",
       "3",
       {"8", "2", "4"},
       {"SUMMARY", "IndexNumber", "TopMargin", "SUMMARY"},
       0,
       [](auto& s, auto&) {
         EXPECT_EQ(s.indexText, "2");
         EXPECT_EQ(s.topMargin, 4);
         // This route asks for the top margin alone; the bottom margin of 6 is still the one from
         // the first pass.
         EXPECT_EQ(s.bottomMarginText, "6");
       }},
      {"8 with index NONE",
       "3",
       {"8", "NONE", "none"},
       {"SUMMARY", "IndexNumber", "TopMargin", "SUMMARY"},
       0,
       [](auto& s, auto&) {
         // The word NONE is stored as the number 0.
         EXPECT_EQ(s.indexNumber, 0);
         EXPECT_EQ(s.topMarginText, "none");
       }},
      {"8 with index 7, margins typed",
       "3",
       {"8", "7", "LETTER", "Y", "8"},
       {"SUMMARY", "IndexNumber", "PaperSize", "LineSpacing", "TopMargin", "SUMMARY"},
       0,
       [](auto& s, auto&) {
         EXPECT_EQ(s.spacingAnswer, "Y");
         EXPECT_EQ(s.marginsWord, "NONSTD");
         EXPECT_EQ(s.topMargin, 8);
         EXPECT_EQ(s.bottomMarginText, "6");
       }},
      {"8 with index 7, standard margins",
       "3",
       {"8", "7", "LETTER", "N", "60", "STD", "2", "Y", "CONT", "SEL"},
       {"SUMMARY", "IndexNumber", "PaperSize", "LineSpacing", "LineSpaces", "MarginKind", "PageOneExtra",
        "PageNumbering", "PauseMode", "SelectionMode", "SUMMARY"},
       0,
       [](auto& s, auto&) {
         // The first pass typed margins of 8 and 6. Answering STD sends this route on through page
         // one, numbering, pause and selection to the end of the chain, where both become 5.
         EXPECT_EQ(s.bottomMargin, 5);  // settled at the end of the chain
         EXPECT_EQ(s.topMargin, 5);
       }},
      {"ALL",
       "3",
       all,
       {"SUMMARY", "MailingListFile", "LetterFile", "ReloadingPaper", "IndexNumber", "PaperSize",
        "LineSpacing", "LineSpaces", "MarginKind", "TopMargin", "BottomMargin", "PageOneExtra",
        "PageNumbering", "PauseMode", "SelectionMode", "BatchSize", "SUMMARY"},
       0,
       [](auto& s, auto&) { EXPECT_EQ(s.indexText, "7"); }},
  };
  for (const Case& c : cases) {
    // The kit, its files and the records are new for each case, because every case starts with a
    // full first pass of its own.
    testing::TestKit k;
    k.dir.write("LIST.TXT", "1*\r\n");
    k.dir.write("OTHER.TXT", "1*\r\n");
    k.dir.write("LETTER.TXT", "Hi\r\n");
    LetterSettings s;
    RunOptions o;
    float item = 0;
    LetterHeading h;
    LetterRunState rs;
    LetterRecords r{s, o, item, h, rs};
    const std::vector<std::string> first = firstPass(c.index);
    for (const std::string& a : first) k.terminal.answer(a);
    for (const std::string& a : c.answers) k.terminal.answer(a);
    // Answers the last summary and ends the dialog. If an item asked one question more than
    // expected, this NONE would be used up there and the question list would differ.
    k.terminal.answer("NONE");
    ASSERT_EQ(runDialog([&] { askLetterSettings(k.kit, r); }).kind, Outcome::Kind::Returned) << c.name;
    Names got;
    // One screen is kept per answer, so skipping as many screens as the first pass had answers
    // starts the list at the first summary: screen 17 for index 3, screen 15 for index 7.
    for (std::size_t n = first.size(); n < k.terminal.answerScreens.size(); ++n) {
      got.push_back(testing::questionOn(k.terminal.answerScreens[n]));
    }
    EXPECT_EQ(got, c.questions) << c.name;
    // Counts the whole run, so the first pass itself must go through without a beep.
    EXPECT_EQ(k.beeps(), c.beeps) << c.name;
    // The checks below do not print the case name themselves; the trace adds it to their failures.
    SCOPED_TRACE(c.name);
    c.check(s, o);
  }
}

// Only the end of the chain and item 3 settle the page geometry: a top margin typed for item 8 over
// standard paper stays through a later item 6.
TEST_F(LetterPathTest, ItemsOtherThanThreeComeBackWithoutSettlingThePageGeometry) {
  // Standard letter paper gives margins of 5. Item 8 with index 2 then asks for a top margin and
  // gets 4, and item 6 returns to the summary without restoring the 5.
  answers({"LIST.TXT", "LETTER.TXT", "N", "3", "Y", "0", "Y", "CONT", "SEL",  // standard letter
           "8", "2", "4",                                                     // top margin 4
           "6", "BATCH", "3",                                                 // would settle it to 5
           "NONE"});
  ASSERT_EQ(runDialog([&] { askLetterSettings(kit.kit, records); }).kind, Outcome::Kind::Returned);
  EXPECT_EQ(settings.topMarginText, "4");
  EXPECT_EQ(settings.topMargin, 4);
}

// ---------------------------------------------------------------------------------------------
// NONE: the run mode, and the readiness question.

TEST(AcceptSettings, FixesTheRunModeAndTheNumbersOfTheTexts) {
  struct Case {
    const char* pauseMode;
    const char* selectionMode;
    const char* pageOneText;
    const char* topMarginText;
    bool pause;
    bool batch;
    float pageOne;
    float top;
  } cases[] = {
      {"PAUSE", "BATCH", "NONE", "5", true, true, 0, 5},
      {"pause", "batch", "2", "none", true, true, 2, 0},
      {"CONT", "SEL", "0", "7.5", false, false, 0, 7.5f},
      {"cont", "SEL", "3", "NONE", false, false, 3, 0},
  };
  for (const Case& c : cases) {
    LetterSettings s;
    RunOptions o;
    o.pauseMode = c.pauseMode;
    o.selectionMode = c.selectionMode;
    s.pageOneText = c.pageOneText;
    // An impossible-looking start value: a number that acceptSettings failed to replace would
    // still read 99 and fail the check.
    s.pageOneExtra = 99;
    s.topMarginText = c.topMarginText;
    s.topMargin = 99;
    const LetterRunMode mode = acceptSettings(s, o);
    EXPECT_EQ(mode.pause, c.pause) << c.pauseMode;
    EXPECT_EQ(mode.batch, c.batch) << c.selectionMode;
    EXPECT_EQ(s.pageOneExtra, c.pageOne) << c.pageOneText;
    EXPECT_EQ(s.topMargin, c.top) << c.topMarginText;
  }
}

TEST_F(LetterPathTest, ReadinessQuestionReturnsOnlyOnY) {
  const ScreenRows ready = screenOf({{12, 12, "ARE YOU READY TO PRINT LETTERS AND IS THE PRINTER READY?"}});
  // "yes" is refused with a beep, since a single letter is wanted. "n" opens the exit question,
  // "N" there comes back to the readiness question, and "y" returns.
  answers({"yes", "n", "N", "y"});
  ASSERT_EQ(runDialog([&] { askReadiness(kit.kit); }).kind, Outcome::Kind::Returned);
  EXPECT_EQ((Names{"READY", "READY", "EXIT", "READY"}), asked());
  EXPECT_EQ(kit.beeps(), 1);
  EXPECT_EQ(kit.answerScreen(0), ready);
  EXPECT_EQ(kit.answerScreen(1), ready);  // after the beep the screen is cleared
  // The exit question does not clear the screen. It is written below the readiness question, with
  // the typed "n" still on row 13 and the new text on row 14 from column 21.
  ScreenRows exit = ready;
  exit[12] = " n";
  exit[13] = std::string(20, ' ') + "DO YOU WANT TO EXIT THE PROGRAM? (Y/N)";
  EXPECT_EQ(kit.answerScreen(2), exit);
  // Coming back from the exit question clears its text, so the readiness question stands alone
  // again.
  EXPECT_EQ(kit.answerScreen(3), ready);
}

// Y at the exit question ends the program from inside askReadiness, so control does not come back
// to the caller.
TEST_F(LetterPathTest, ReadinessAnsweredNAndExitAnsweredYEndsTheProgram) {
  answers({"N", "Y"});
  EXPECT_EQ(runDialog([&] { askReadiness(kit.kit); }).kind, Outcome::Kind::ProgramEnd);
}

// The letter path from its start: the chain, the summary, NONE, and the readiness question asked
// again after N at the exit question; nothing leads back to the summary.
TEST_F(LetterPathTest, LetterPathRunsFromTheFirstQuestionToTheReadinessQuestion) {
  // The chain must run in full from its first question even so, and not treat the 5 as a request
  // to change a single item.
  changeItem = 5;  // whatever an earlier dialog left
  answers({"LIST.TXT", "LETTER.TXT", "y", "NONE", "Y", "none", "n", "PAUSE", "BATCH", "2", "NONE", "N", "N",
           "ALL"});
  const Outcome out = runDialog([&] { runLetterPath(kit.kit, records); });
  EXPECT_EQ(out.kind, Outcome::Kind::Break);  // the script ran out at the readiness question
  // Fifteen questions for fourteen answers: the last READY is the one on which the script ran out.
  // After NONE at the summary there is no second SUMMARY, neither after the exit question nor
  // after "ALL".
  EXPECT_EQ(asked(), (Names{"MailingListFile", "LetterFile", "ReloadingPaper", "IndexNumber",
                            "StandardLetterPaper", "PageOneExtra", "PageNumbering", "PauseMode",
                            "SelectionMode", "BatchSize", "SUMMARY", "READY", "EXIT", "READY", "READY"}));
  EXPECT_EQ(kit.beeps(), 1);  // "ALL" is not an answer to the readiness question
  EXPECT_EQ(settings.pageLength, 66);
  EXPECT_EQ(settings.topMargin, 5);
  // The page-one answer was "none", which NONE at the summary has by now turned into a number.
  EXPECT_EQ(settings.pageOneExtra, 0);
  EXPECT_EQ(options.selectionMode, "BATCH");
  EXPECT_EQ(options.batchText, "2");
}

}  // namespace
}  // namespace kestran
