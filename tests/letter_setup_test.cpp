// The letter set-up chain: the questions from the mailing list file to the batch size, their refusals, the
// routes through the paper questions and the page geometry settled at the end of the chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "letter_path_fixture.h"
#include "letters/page_geometry.h"
#include "letters/run_option_questions.h"
#include "letters/setup_chain.h"
#include "letters/setup_questions.h"

namespace kestran {
namespace {

using testing::LetterPathTest;
using testing::Names;
using testing::Outcome;
using testing::runDialog;
using testing::screenOf;
using testing::ScreenRows;
using testing::ShownLine;

using Question = std::function<SetupStep(Kit&, LetterSettings&, RunOptions&)>;

// Gives a question that needs the letter settings alone the three-argument form of Question, so
// that one table can hold questions of different signatures. The compiler picks this overload or
// the next by the type of the function passed in.
Question q(SetupStep (*f)(Kit&, LetterSettings&)) {
  return [f](Kit& k, LetterSettings& s, RunOptions&) { return f(k, s); };
}
Question q(SetupStep (*f)(Kit&, RunOptions&)) {
  return [f](Kit& k, LetterSettings&, RunOptions& o) { return f(k, o); };
}
// This question needs both records: the reloading answer in the settings decides whether
// continuous printing may be chosen, and the choice is stored in the options. Neither overload of
// q fits it, so it has its own wrapper.
const Question kPauseQuestion = [](Kit& k, LetterSettings& s, RunOptions& o) {
  return askPauseMode(k, s, o);
};

// ---------------------------------------------------------------------------------------------
// Each question on its own screen: its lines, rows and columns, and the row its answer is read on.

TEST_F(LetterPathTest, EveryQuestionShowsItsLinesAndReadsOnTheRowBelow) {
  // Rows and columns count from 1, as on the screen. answerRow is where the cursor must stand when
  // the answer is read, one below the last line of the question.
  struct Case {
    const char* name;
    Question ask;
    std::vector<ShownLine> lines;
    int answerRow;
  };
  // Shared by the two standard-paper questions and the margin question, which must all show the
  // same wording.
  const std::string standardHint = "(Standard: Top Margin = 5, Bottom Margin = 5)";
  const Case cases[] = {
      {"MailingListFile", q(askMailingListFile), {{12, 22, "WHAT IS YOUR MAILING LIST FILE NAME?"}}, 13},
      {"LetterFile", q(askLetterFile), {{12, 25, "WHAT IS YOUR LETTER FILE NAME?"}}, 13},
      {"ReloadingPaper",
       q(askReloadingPaper),
       {{12, 10, "WILL YOU BE RELOADING PAPER AFTER EACH PAGE IS PRINTED? (Y/N)"}},
       13},
      {"IndexNumber",
       q(askIndexNumber),
       {{11, 17, "ENTER LINES BETWEEN TOP OF PAGE AND PRINT HEAD"},
        {12, 22, "***** THIS IS THE INDEX NUMBER *****"},
        {13, 30, "(Type a NUMERAL/NONE)"}},
       14},
      {"StandardLetterPaper",
       q(askStandardLetterPaper),
       {{12, 13, "ARE YOU USING STANDARD LETTER SIZE PAPER WITH STANDARD"},
        {13, 20, "LINE SPACING AND STANDARD MARGINS? (Y/N)"},
        {14, 18, standardHint}},
       15},
      {"StandardLegalPaper",
       q(askStandardLegalPaper),
       {{12, 14, "ARE YOU USING STANDARD LEGAL SIZE PAPER WITH STANDARD"},
        {13, 20, "LINE SPACING AND STANDARD MARGINS? (Y/N)"},
        {14, 18, standardHint}},
       15},
      {"PaperSize", q(askPaperSize), {{12, 17, "WHAT IS YOUR PAPER SIZE? (LETTER/LEGAL/NONSTD)"}}, 13},
      {"LineSpacing",
       q(askLineSpacing),
       {{12, 15, "IS YOUR LINE SPACING STANDARD--6 LINES/INCH? (Y/N)"}},
       13},
      {"LineSpaces",
       q(askLineSpaces),
       {{11, 25, "ENTER THE NUMBER OF LINE SPACES"},
        {12, 21, "ON YOUR PAPER (TOP EDGE TO BOTTOM EDGE)"},
        {13, 11, "(Not less than 33 line spaces which is half letter size)"}},
       14},
      {"MarginKind",
       q(askMarginKind),
       {{12, 10, "STANDARD OR NONSTANDARD TOP AND BOTTOM MARGINS? (STD/NONSTD)"}, {13, 18, standardHint}},
       14},
      {"TopMargin",
       q(askTopMargin),
       {{11, 17, "ENTER A VALUE FOR THE TOP MARGIN (NUMERAL/NONE)"},
        {12, 15, "(DO NOT ENTER A NUMBER LESS THAN THE INDEX NUMBER)"}},
       13},
      {"BottomMargin",
       q(askBottomMargin),
       {{12, 16, "ENTER BOTTOM MARGIN LINE SPACES (NOT LESS THAN 5)"}},
       13},
      {"PageOneExtra",
       q(askPageOneExtra),
       {{12, 14, "HOW MANY EXTRA LINES FOR YOUR TOP MARGIN ON PAGE ONE?"}, {13, 30, "(Type a NUMERAL/NONE)"}},
       14},
      {"PageNumbering", q(askPageNumbering), {{12, 22, "DO YOU WANT THE PAGES NUMBERED? (Y/N)"}}, 13},
      {"PauseMode",
       kPauseQuestion,
       {{12, 15, "CONTINUOUS PRINT OR PRINT WITH PAUSE? (CONT/PAUSE)"},
        {14, 1, "*** IF RELOADING PAPER AFTER EACH PAGE IS PRINTED, YOU MUST SELECT `PAUSE') ***"}},
       15},
      {"SelectionMode",
       q(askSelectionMode),
       {{12, 13, "SELECTIVE OR BATCH PRINTING OF ADDRESSEES? (SEL/BATCH)"}},
       13},
      {"BatchSize", q(askBatchSize), {{14, 18, "HOW MANY ADDRESSEES TO BE PRINTED PER BATCH?"}}, 15},
  };
  // With nothing scripted, the first read ends the dialog, and the screen kept at that read is the
  // question before any typing. A fresh kit for each case keeps one question's text from showing
  // up in the next one's comparison.
  for (const Case& c : cases) {
    testing::TestKit k;
    k.screen.printLine("left over");  // every question but BatchSize starts on a cleared screen
    LetterSettings s;
    RunOptions o;
    const Outcome out = runDialog([&] { c.ask(k.kit, s, o); });  // no answer scripted: Break
    ASSERT_EQ(out.kind, Outcome::Kind::Break) << c.name;
    ScreenRows expected = screenOf({});
    // Column 22 means 21 blanks before the text. Rows not listed stay empty in expected, so a
    // stray line anywhere on the screen fails the comparison too.
    for (const ShownLine& l : c.lines) expected[l.row - 1] = std::string(l.column - 1, ' ') + l.text;
    if (std::string(c.name) == "BatchSize") expected[0] = "left over";
    EXPECT_EQ(k.answerScreen(0), expected) << c.name;
    EXPECT_EQ(k.screen.row(), c.answerRow) << c.name;
    EXPECT_EQ(k.screen.column(), 2) << c.name;  // one blank, then the answer
  }
}

// ---------------------------------------------------------------------------------------------
// Refused and accepted answers, one question at a time.

TEST_F(LetterPathTest, QuestionsRefuseAndAcceptTheirAnswers) {
  // before sets what an earlier question would have left, answers is the script, and next is the
  // step the question must return. The last answer is the one accepted; those before it are
  // refusals, apart from the legal-paper case where the refusal itself ends the question and leads
  // back a step.
  struct Case {
    const char* name;
    Question ask;
    std::function<void(LetterSettings&, RunOptions&)> before;
    std::vector<std::string> answers;
    int beeps;
    SetupStep next;
    std::function<void(const LetterSettings&, const RunOptions&)> check;
  };
  auto none = [](LetterSettings&, RunOptions&) {};
  // Sets number and text together, because the top margin question compares with the number but
  // shows the text in its message.
  auto index = [](float n, const char* text) {
    return [n, text](LetterSettings& s, RunOptions&) {
      s.indexNumber = n;
      s.indexText = text;
    };
  };
  // Every case calls a question directly, without the chain, so the step it returns is checked but
  // not followed. Pairs of cases on the two sides of a limit, such as an index of 5 and of 5.5,
  // pin down where a route changes.
  const Case cases[] = {
      {"ReloadingPaper y",
       q(askReloadingPaper),
       none,
       {"yes", "y"},
       1,
       SetupStep::IndexNumber,
       [](auto& s, auto&) { EXPECT_EQ(s.reloadingPaper, 1); }},
      {"ReloadingPaper n",
       q(askReloadingPaper),
       [](auto& s, auto&) { s.reloadingPaper = 1; },
       {"n"},
       0,
       SetupStep::IndexNumber,
       [](auto& s, auto&) { EXPECT_EQ(s.reloadingPaper, 0); }},
      {"IndexNumber refusals",
       q(askIndexNumber),
       none,
       {"00", "0.0", "-2", "word", "", "3"},
       5,
       SetupStep::StandardLetterPaper,
       [](auto& s, auto&) {
         // The five refusals are two odd ways of writing zero, a negative number, a word and ENTER
         // alone. Zero itself is a valid index, but it has to be typed as "0" or as NONE, as the
         // next cases show.
         EXPECT_EQ(s.indexText, "3");
         EXPECT_EQ(s.indexNumber, 3);
       }},
      {"IndexNumber NONE",
       q(askIndexNumber),
       none,
       {"NONE"},
       0,
       SetupStep::StandardLetterPaper,
       [](auto& s, auto&) {
         // The word is kept as typed while the number becomes 0, so later code can calculate with
         // one and show the other.
         EXPECT_EQ(s.indexText, "NONE");
         EXPECT_EQ(s.indexNumber, 0);
       }},
      {"IndexNumber none",
       q(askIndexNumber),
       none,
       {"none"},
       0,
       SetupStep::StandardLetterPaper,
       [](auto& s, auto&) { EXPECT_EQ(s.indexNumber, 0); }},
      {"IndexNumber 0",
       q(askIndexNumber),
       none,
       {"0"},
       0,
       SetupStep::StandardLetterPaper,
       [](auto& s, auto&) { EXPECT_EQ(s.indexText, "0"); }},
      {"IndexNumber 5",
       q(askIndexNumber),
       none,
       {"5"},
       0,
       SetupStep::StandardLetterPaper,
       [](auto&, auto&) {}},
      {"IndexNumber 5.5",
       q(askIndexNumber),
       none,
       {"5.5"},
       0,
       SetupStep::PaperSize,
       [](auto& s, auto&) { EXPECT_EQ(s.indexNumber, 5.5f); }},
      {"IndexNumber above 5 clears the standard answer",
       q(askIndexNumber),
       [](auto& s, auto&) { s.standardAnswer = "Y"; },
       {"6"},
       0,
       SetupStep::PaperSize,
       [](auto& s, auto&) { EXPECT_EQ(s.standardAnswer, ""); }},
      {"IndexNumber up to 5 keeps it",
       q(askIndexNumber),
       [](auto& s, auto&) { s.standardAnswer = "Y"; },
       {"2"},
       0,
       SetupStep::StandardLetterPaper,
       [](auto& s, auto&) { EXPECT_EQ(s.standardAnswer, "Y"); }},
      {"StandardLetterPaper refused",
       q(askStandardLetterPaper),
       none,
       {"yes", "y"},
       1,
       SetupStep::PageOneExtra,
       [](auto& s, auto&) {
         // The answer keeps its lower case, but the fields filled in on the user's behalf get
         // fixed upper-case words. Those three fields stand in for the paper, spacing and margin
         // questions, which this route skips.
         EXPECT_EQ(s.standardAnswer, "y");
         EXPECT_EQ(s.paperSize, "LETTER");
         EXPECT_EQ(s.spacingAnswer, "Y");
         EXPECT_EQ(s.marginsWord, "STD");
       }},
      {"StandardLetterPaper N",
       q(askStandardLetterPaper),
       [](auto& s, auto&) { s.marginsWord = "STD"; },
       {"N"},
       0,
       SetupStep::StandardLegalPaper,
       [](auto& s, auto&) {
         // The STD set beforehand stands for an earlier pass. It has to be overwritten, because
         // settlePageGeometry puts both margins back to 5 whenever the word is STD, and margins
         // typed later in the pass would be lost.
         EXPECT_EQ(s.standardAnswer, "N");
         EXPECT_EQ(s.marginsWord, "NONSTD");
       }},
      {"StandardLegalPaper refused goes back to StandardLetterPaper",
       q(askStandardLegalPaper),
       none,
       {"x"},
       1,
       SetupStep::StandardLetterPaper,
       [](auto&, auto&) {}},
      {"StandardLegalPaper Y",
       q(askStandardLegalPaper),
       none,
       {"Y"},
       0,
       SetupStep::PageOneExtra,
       [](auto& s, auto&) {
         // Legal paper differs from the letter route in the paper size alone; the margins are
         // standard again and the next step is the same.
         EXPECT_EQ(s.paperSize, "LEGAL");
         EXPECT_EQ(s.marginsWord, "STD");
       }},
      {"StandardLegalPaper n",
       q(askStandardLegalPaper),
       [](auto& s, auto&) { s.marginsWord = "STD"; },
       {"n"},
       0,
       SetupStep::PaperSize,
       [](auto& s, auto&) { EXPECT_EQ(s.marginsWord, "NONSTD"); }},
      {"PaperSize",
       q(askPaperSize),
       none,
       {"Letter", "A4", "letter"},
       2,
       SetupStep::LineSpacing,
       [](auto& s, auto&) { EXPECT_EQ(s.paperSize, "letter"); }},
      {"PaperSize nonstd",
       q(askPaperSize),
       none,
       {"nonstd"},
       0,
       SetupStep::LineSpacing,
       [](auto& s, auto&) { EXPECT_EQ(s.paperSize, "NONSTD"); }},
      {"LineSpacing y",
       q(askLineSpacing),
       [](auto& s, auto&) { s.paperSize = "LEGAL"; },
       {"yes", "y"},
       1,
       SetupStep::TopMargin,
       [](auto& s, auto&) { EXPECT_EQ(s.spacingAnswer, "Y"); }},
      {"LineSpacing n",
       q(askLineSpacing),
       [](auto& s, auto&) { s.paperSize = "LETTER"; },
       {"n"},
       0,
       SetupStep::LineSpaces,
       [](auto& s, auto&) { EXPECT_EQ(s.spacingAnswer, "n"); }},
      {"LineSpacing NONSTD paper",
       q(askLineSpacing),
       [](auto& s, auto&) { s.paperSize = "NONSTD"; },
       {"Y"},
       0,
       SetupStep::LineSpaces,
       [](auto&, auto&) {}},
      {"LineSpacing index above 5",
       q(askLineSpacing),
       [](auto& s, auto&) {
         // The top margin may not be less than the index, so an index of 6 rules out the standard
         // margin of 5. The question therefore changes the word to NONSTD before it goes on to the
         // typed margins.
         s.paperSize = "LETTER";
         s.indexNumber = 6;
         s.marginsWord = "STD";
       },
       {"Y"},
       0,
       SetupStep::TopMargin,
       [](auto& s, auto&) { EXPECT_EQ(s.marginsWord, "NONSTD"); }},
      {"LineSpacing index up to 5",
       q(askLineSpacing),
       [](auto& s, auto&) {
         // At exactly 5 the standard margin is still possible and the word is left alone. In a
         // full pass a "N" at the standard-paper questions has already made it NONSTD before this
         // point.
         s.paperSize = "LETTER";
         s.indexNumber = 5;
         s.marginsWord = "STD";
       },
       {"Y"},
       0,
       SetupStep::TopMargin,
       [](auto& s, auto&) { EXPECT_EQ(s.marginsWord, "STD"); }},
      {"LineSpaces 32.5",
       q(askLineSpaces),
       none,
       {"32", "NONE", "32.5"},
       2,
       SetupStep::MarginKind,
       [](auto& s, auto&) {
         // 32 is refused and 32.5 is taken, so the limit lies just above 32 and not at the 33
         // named in the hint. NONE, which other number questions accept, counts as a refusal here.
         EXPECT_EQ(s.linesText, "32.5");
         EXPECT_EQ(s.pageLength, 32.5f);
       }},
      {"LineSpaces 33",
       q(askLineSpaces),
       none,
       {"33"},
       0,
       SetupStep::MarginKind,
       [](auto& s, auto&) { EXPECT_EQ(s.pageLength, 33); }},
      {"MarginKind std",
       q(askMarginKind),
       none,
       {"standard", "std"},
       1,
       SetupStep::PageOneExtra,
       [](auto& s, auto&) {
         // The margin texts are filled in at once, since the top and bottom margin questions are
         // skipped on this route. "standard" written out is refused; the short word is needed, in
         // either case.
         EXPECT_EQ(s.marginsWord, "std");
         EXPECT_EQ(s.topMarginText, "5");
         EXPECT_EQ(s.bottomMarginText, "5");
       }},
      {"MarginKind nonstd",
       q(askMarginKind),
       none,
       {"nonstd"},
       0,
       SetupStep::TopMargin,
       [](auto& s, auto&) { EXPECT_EQ(s.marginsWord, "nonstd"); }},
      {"TopMargin 0 refused, NONE",
       q(askTopMargin),
       index(0, "NONE"),
       {"0", "NONE"},
       1,
       SetupStep::BottomMargin,
       [](auto& s, auto&) {
         // Unlike the index question, this one refuses "0" even when the index is 0. No margin has
         // to be given as a word, and the cases that follow show that "none" and even "nil" are
         // taken for it.
         EXPECT_EQ(s.topMarginText, "NONE");
         EXPECT_EQ(s.topMargin, 0);
       }},
      {"TopMargin none",
       q(askTopMargin),
       index(0, "0"),
       {"none"},
       0,
       SetupStep::BottomMargin,
       [](auto&, auto&) {}},
      {"TopMargin a word beginning with n",
       q(askTopMargin),
       index(0, "0"),
       {"nil"},
       0,
       SetupStep::BottomMargin,
       [](auto& s, auto&) { EXPECT_EQ(s.topMargin, 0); }},
      {"TopMargin ENTER alone",
       q(askTopMargin),
       index(0, "0"),
       {"", "2.5"},
       1,
       SetupStep::BottomMargin,
       [](auto& s, auto&) { EXPECT_EQ(s.topMargin, 2.5f); }},
      {"TopMargin below the index",
       q(askTopMargin),
       index(6, "6"),
       {"5", "NONE", "6"},
       2,
       SetupStep::BottomMargin,
       [](auto& s, auto&) { EXPECT_EQ(s.topMargin, 6); }},
      {"BottomMargin",
       q(askBottomMargin),
       none,
       {"4", "NONE", "4.5"},
       2,
       SetupStep::PageOneExtra,
       [](auto& s, auto&) {
         // As with the line spaces, the limit is not a whole number: 4 is refused and 4.5 is
         // taken. NONE is refused because a bottom margin is required.
         EXPECT_EQ(s.bottomMarginText, "4.5");
         EXPECT_EQ(s.bottomMargin, 4.5f);
       }},
      {"BottomMargin 5", q(askBottomMargin), none, {"5"}, 0, SetupStep::PageOneExtra, [](auto&, auto&) {}},
      {"PageOneExtra 0",
       q(askPageOneExtra),
       none,
       {"00", "-1", "", "0"},
       3,
       SetupStep::PageNumbering,
       [](auto& s, auto&) {
         // "00" is refused though its value is 0, as at the index question; the accepted spelling
         // is a single "0". A negative count and ENTER alone are refused as well, which makes the
         // three beeps.
         EXPECT_EQ(s.pageOneText, "0");
         EXPECT_EQ(s.pageOneExtra, 0);
       }},
      {"PageOneExtra 2",
       q(askPageOneExtra),
       none,
       {"2"},
       0,
       SetupStep::PageNumbering,
       [](auto& s, auto&) { EXPECT_EQ(s.pageOneExtra, 2); }},
      {"PageOneExtra none",
       q(askPageOneExtra),
       none,
       {"none"},
       0,
       SetupStep::PageNumbering,
       [](auto&, auto&) {}},
      {"PageNumbering",
       q(askPageNumbering),
       none,
       {"yes", "", "n"},
       2,
       SetupStep::PauseMode,
       [](auto& s, auto&) { EXPECT_EQ(s.numberingAnswer, "n"); }},
      {"PauseMode reloading needs pauses",
       kPauseQuestion,
       [](auto& s, auto&) { s.reloadingPaper = 1; },
       {"CONT", "cont", "P", "PAUSE"},
       3,
       SetupStep::SelectionMode,
       [](auto&, auto& o) { EXPECT_EQ(o.pauseMode, "PAUSE"); }},
      {"PauseMode cont",
       kPauseQuestion,
       none,
       {"Cont", "cont"},
       1,
       SetupStep::SelectionMode,
       [](auto&, auto& o) { EXPECT_EQ(o.pauseMode, "cont"); }},
      {"PauseMode pause",
       kPauseQuestion,
       none,
       {"pause"},
       0,
       SetupStep::SelectionMode,
       [](auto&, auto& o) { EXPECT_EQ(o.pauseMode, "pause"); }},
      {"SelectionMode sel",
       q(askSelectionMode),
       [](auto&, auto& o) {
         // A batch size from an earlier pass must survive a change to selective printing. The
         // question sets the selection word and leaves the batch text and number as they were.
         o.batchText = "4";
         o.batchSize = 4;
       },
       {"selective", "sel"},
       1,
       SetupStep::SettleThenSummary,
       [](auto&, auto& o) {
         EXPECT_EQ(o.selectionMode, "SEL");
         EXPECT_EQ(o.batchText, "4");
         EXPECT_EQ(o.batchSize, 4);
       }},
      {"SelectionMode batch",
       q(askSelectionMode),
       [](auto&, auto& o) { o.pauseMode = "PAUSE"; },
       {"batch"},
       0,
       SetupStep::BatchSize,
       [](auto&, auto& o) { EXPECT_EQ(o.selectionMode, "batch"); }},
      {"BatchSize 1 is selective",
       q(askBatchSize),
       [](auto&, auto& o) { o.selectionMode = "BATCH"; },
       {"0", "", "x", "1"},
       3,
       SetupStep::SettleThenSummary,
       [](auto&, auto& o) {
         // A batch of one addressee is the same as choosing them one by one, so the word BATCH is
         // turned into SEL while the size stays 1. The three answers before it are refused with a
         // beep each.
         EXPECT_EQ(o.selectionMode, "SEL");
         EXPECT_EQ(o.batchSize, 1);
       }},
      {"BatchSize 2.5",
       q(askBatchSize),
       [](auto&, auto& o) { o.selectionMode = "BATCH"; },
       {"2.5"},
       0,
       SetupStep::SettleThenSummary,
       [](auto&, auto& o) {
         // A fraction is accepted and kept both as text and as number. The next case shows that a
         // negative size is accepted too, so code that counts letters against the size has to cope
         // with both.
         EXPECT_EQ(o.selectionMode, "BATCH");
         EXPECT_EQ(o.batchText, "2.5");
         EXPECT_EQ(o.batchSize, 2.5f);
       }},
      {"BatchSize -3",
       q(askBatchSize),
       none,
       {"-3"},
       0,
       SetupStep::SettleThenSummary,
       [](auto&, auto& o) { EXPECT_EQ(o.batchSize, -3); }},
  };
  for (const Case& c : cases) {
    testing::TestKit k;
    LetterSettings s;
    RunOptions o;
    c.before(s, o);
    for (const std::string& a : c.answers) k.terminal.answer(a);
    // Gives next a defined value in case the dialog ends before the question returns one.
    SetupStep next{};
    const Outcome out = runDialog([&] { next = c.ask(k.kit, s, o); });
    ASSERT_EQ(out.kind, Outcome::Kind::Returned) << c.name;
    // One screen is kept for each read, so equal counts prove that the question read the whole
    // script. A question that accepted one of the bad answers early would leave the rest unread
    // and fail here.
    EXPECT_EQ(k.terminal.answerScreens.size(), c.answers.size()) << c.name;
    EXPECT_EQ(k.beeps(), c.beeps) << c.name;
    EXPECT_EQ(next, c.next) << c.name;
    // The lambdas in the table report failures without knowing their case, so the trace adds its
    // name.
    SCOPED_TRACE(c.name);
    c.check(s, o);
  }
}

// The page layout counts sheet lines by ones, which single precision cannot do past 2^24: an answer
// it would have to count up to from there is refused like the question's other bad answers, and the
// largest count below it is still taken.
TEST_F(LetterPathTest, CountsThePageLayoutCannotCountUpToAreRefused) {
  // value picks out the field that the question fills, which lets one loop check five questions
  // that store their numbers in different places.
  struct Case {
    const char* name;
    Question ask;
    const char* questionLine;  // shown each time the question is asked
    std::function<float(const LetterSettings&)> value;
  };
  const Case cases[] = {
      {"IndexNumber", q(askIndexNumber), "***** THIS IS THE INDEX NUMBER *****",
       [](const LetterSettings& s) { return s.indexNumber; }},
      {"LineSpaces", q(askLineSpaces), "ENTER THE NUMBER OF LINE SPACES",
       [](const LetterSettings& s) { return s.pageLength; }},
      {"TopMargin", q(askTopMargin), "ENTER A VALUE FOR THE TOP MARGIN (NUMERAL/NONE)",
       [](const LetterSettings& s) { return s.topMargin; }},
      {"BottomMargin", q(askBottomMargin), "ENTER BOTTOM MARGIN LINE SPACES (NOT LESS THAN 5)",
       [](const LetterSettings& s) { return s.bottomMargin; }},
      {"PageOneExtra", q(askPageOneExtra), "HOW MANY EXTRA LINES FOR YOUR TOP MARGIN ON PAGE ONE?",
       [](const LetterSettings& s) { return s.pageOneExtra; }},
  };
  // 16777215.5 reads as 16777216 in single precision.
  const std::vector<std::string> typed = {"16777216", "1E30", "16777215.5", "16777215"};
  // From 16777216 on, neighbouring floats are 2 apart, so adding 1 gives the same number back and
  // a line count would stop moving. 16777215 is the last count that can still be reached by ones,
  // and it is stored exactly, which allows the plain equality below. The three answers before it
  // are all at or past the limit, so each question must beep three times.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestKit k;
    LetterSettings s;
    RunOptions o;
    for (const std::string& a : typed) k.terminal.answer(a);
    const Outcome out = runDialog([&] { c.ask(k.kit, s, o); });
    ASSERT_EQ(out.kind, Outcome::Kind::Returned);
    EXPECT_EQ(k.beeps(), 3);
    ASSERT_EQ(k.terminal.answerScreens.size(), typed.size());
    // Looks for the line on any row, because a refused top margin may put the index message above
    // the question while the question's own text stays the same.
    for (const ScreenRows& screen : k.terminal.answerScreens) {
      EXPECT_TRUE(std::any_of(screen.begin(), screen.end(), [&](const std::string& row) {
        return row.find(c.questionLine) != std::string::npos;
      }));
    }
    EXPECT_EQ(c.value(s), 16777215.0F);
  }
}

// Screen 1 is what stood there when the second answer was read. Compare the reloading question in
// the next test, which does not clear the screen.
TEST_F(LetterPathTest, RefusedIndexIsAskedAgainOnAClearedScreen) {
  answers({"word", "4"});
  ASSERT_EQ(runDialog([&] { askIndexNumber(kit.kit, settings); }).kind, Outcome::Kind::Returned);
  EXPECT_EQ(kit.answerScreen(1)[13], "");  // the refused answer is gone from row 14
}

// Typing over the old answer turns " maybe" into " Yaybe", since the "Y" replaces one character
// and the rest stays visible. The stored answer must come from the characters typed and not from
// the row on the screen, or "Yaybe" would be refused.
TEST_F(LetterPathTest, RefusedReloadingAnswerIsAskedAgainOverTheOldScreen) {
  answers({"maybe", "Y"});
  ASSERT_EQ(runDialog([&] { askReloadingPaper(kit.kit, settings); }).kind, Outcome::Kind::Returned);
  EXPECT_EQ(kit.beeps(), 1);
  EXPECT_EQ(kit.answerScreen(1)[12], " maybe");
  EXPECT_EQ(kit.row(13), " Yaybe");  // only the newly typed character belongs to the answer
  EXPECT_EQ(settings.reloadingPaper, 1);
}

// The comparison covers the whole screen, so it also proves that the refused "5" was cleared from
// row 13. The 33-character message is centred and starts in column 24.
TEST_F(LetterPathTest, TopMarginBelowTheIndexShowsTheIndexAboveTheQuestion) {
  settings.indexText = "6";
  settings.indexNumber = 6;
  answers({"5", "7"});
  ASSERT_EQ(runDialog([&] { askTopMargin(kit.kit, settings); }).kind, Outcome::Kind::Returned);
  EXPECT_EQ(kit.beeps(), 1);
  EXPECT_EQ(kit.answerScreen(1), screenOf({{9, 24, "THE INDEX NUMBER YOU ENTERED IS 6"},
                                           {11, 17, "ENTER A VALUE FOR THE TOP MARGIN (NUMERAL/NONE)"},
                                           {12, 15, "(DO NOT ENTER A NUMBER LESS THAN THE INDEX NUMBER)"}}));
  EXPECT_EQ(settings.topMargin, 7);
}

// The two refusals look different. "-1" is below the index of 0 and brings up the message, with
// "none" in it and not the number 0; "0" is refused by its own rule and leaves a cleared screen
// without the message.
TEST_F(LetterPathTest, IndexMessageHoldsTheIndexAsTypedAndA0IsRefusedOnAClearedScreen) {
  settings.indexText = "none";
  settings.indexNumber = 0;
  answers({"-1", "0", "1"});
  ASSERT_EQ(runDialog([&] { askTopMargin(kit.kit, settings); }).kind, Outcome::Kind::Returned);
  EXPECT_EQ(kit.beeps(), 2);
  EXPECT_EQ(kit.answerScreen(1)[8], std::string(21, ' ') + "THE INDEX NUMBER YOU ENTERED IS none");
  EXPECT_EQ(kit.answerScreen(2)[8], "");   // "0" clears the message away
  EXPECT_EQ(kit.answerScreen(2)[12], "");  // and the old answer
}

// The fixed part of the message has 32 characters. The start columns in these tests fit half of 81
// less the length, rounded down: 33 characters start in column 24, 36 in column 22 and 79 in
// column 1. At 80 the result is 0, which is not a column, and the run stops with the fault checked
// below.
TEST_F(LetterPathTest, IndexMessageOfEightyCharactersIsAFatalStop) {
  struct Case {
    std::size_t indexLength;
    Outcome::Kind kind;
  } cases[] = {{47, Outcome::Kind::Returned}, {48, Outcome::Kind::Fatal}};
  for (const Case& c : cases) {
    testing::TestKit k;
    LetterSettings s;
    // Builds a text of exactly the wanted length. The number is set separately to 5, so "1" is
    // refused and calls up the message, and "5" is then accepted if the message could be written.
    s.indexText = "5" + std::string(c.indexLength - 1, 'X');
    s.indexNumber = 5;
    k.terminal.answer("1");
    k.terminal.answer("5");
    const Outcome out = runDialog([&] { askTopMargin(k.kit, s); });
    EXPECT_EQ(out.kind, c.kind) << c.indexLength;
    if (c.kind == Outcome::Kind::Fatal) {
      EXPECT_EQ(out.message, "Illegal function call");
    } else {
      EXPECT_EQ(k.answerScreen(1)[8], "THE INDEX NUMBER YOU ENTERED IS " + s.indexText);  // from column 1
    }
  }
}

TEST_F(LetterPathTest, BatchSizeStandsBelowTheSelectionQuestionWhenPausingAndBelowTheCautionOtherwise) {
  // Holds the row as it looks on the screen, blanks included. ShownLine takes the column
  // separately, so the uses below cut the 12 blanks off again; the batch question does the same
  // with 17.
  const std::string selectionQuestion =
      std::string(12, ' ') + "SELECTIVE OR BATCH PRINTING OF ADDRESSEES? (SEL/BATCH)";
  const std::string batchSizeQuestion = std::string(17, ' ') + "HOW MANY ADDRESSEES TO BE PRINTED PER BATCH?";
  // When pausing, the selection question and its answer stay in view above the batch question.
  // With continuous printing the caution takes their place, and row 13 must be empty.
  struct Case {
    const char* pauseMode;
    ScreenRows screen;
  } cases[] = {
      {"pause", screenOf({{12, 13, selectionQuestion.substr(12)},
                          {13, 1, " BATCH"},
                          {14, 18, batchSizeQuestion.substr(17)}})},
      {"CONT", screenOf({{10, 17, "CAUTION--YOU HAVE SELECTED CONTINUOUS PRINTING."},
                         {11, 13, "CONSIDER YOUR PRINTER RIBBON LIFE AND THE SIZE OF YOUR"},
                         {12, 18, "PAPER STACK BEFORE SELECTING YOUR BATCH SIZE."},
                         {14, 18, batchSizeQuestion.substr(17)}})},
  };
  for (const Case& c : cases) {
    testing::TestKit k;
    RunOptions o;
    o.pauseMode = c.pauseMode;
    k.terminal.answer("BATCH");
    k.terminal.answer("0");
    k.terminal.answer("3");
    SetupStep step = SetupStep::SelectionMode;
    // Both questions run in one dialog on one kit, because the batch question writes below
    // whatever is already on the screen. Asked alone, it would have nothing above it to check.
    ASSERT_EQ(runDialog([&] {
                step = askSelectionMode(k.kit, o);
                step = askBatchSize(k.kit, o);
              }).kind,
              Outcome::Kind::Returned);
    EXPECT_EQ(k.answerScreen(1), c.screen) << c.pauseMode;
    // "0" is refused with a beep and the question written again over the same screen.
    ScreenRows again = c.screen;
    // The sole change from the screen before is the refused answer on row 15, after the one blank
    // that precedes typed text.
    again[14] = " 0";
    EXPECT_EQ(k.answerScreen(2), again) << c.pauseMode;
    EXPECT_EQ(k.beeps(), 1);
    EXPECT_EQ(o.batchText, "3");
    EXPECT_EQ(o.selectionMode, "BATCH");
  }
}

// ---------------------------------------------------------------------------------------------
// Page geometry.

TEST(SettlePageGeometry, PageLengthAndStandardMargins) {
  // At six lines to the inch, letter paper of 11 inches has 66 lines and legal paper of 14 inches
  // has 84. These lengths need both a known paper and standard spacing; otherwise the typed length
  // stays. The margins become 5 if either the standard answer is yes or the margin word is STD, so
  // one of the two is enough, in upper or lower case.
  struct Case {
    const char* paper;
    const char* spacing;
    const char* standard;
    const char* margins;
    float pageLength;  // before: 60
    float top;         // before: 7 (text "7")
    const char* topText;
  } cases[] = {
      {"LETTER", "Y", "", "NONSTD", 66, 7, "7"}, {"letter", "Y", "", "NONSTD", 66, 7, "7"},
      {"LEGAL", "Y", "", "NONSTD", 84, 7, "7"},  {"legal", "Y", "", "nonstd", 84, 7, "7"},
      {"NONSTD", "Y", "", "NONSTD", 60, 7, "7"}, {"LETTER", "N", "", "NONSTD", 60, 7, "7"},
      {"LEGAL", "n", "", "NONSTD", 60, 7, "7"},  {"LETTER", "Y", "Y", "NONSTD", 66, 5, "5"},
      {"LEGAL", "Y", "y", "NONSTD", 84, 5, "5"}, {"NONSTD", "N", "N", "STD", 60, 5, "5"},
      {"NONSTD", "N", "n", "std", 60, 5, "5"},   {"LETTER", "Y", "N", "NONSTD", 66, 7, "7"},
  };
  for (const Case& c : cases) {
    LetterSettings s;
    s.paperSize = c.paper;
    s.spacingAnswer = c.spacing;
    s.standardAnswer = c.standard;
    s.marginsWord = c.margins;
    // The starting values 60, 7 and 9 differ from anything the function sets, so a field that was
    // wrongly written or wrongly left alone shows up in the checks.
    s.pageLength = 60;
    s.topMarginText = "7";
    s.topMargin = 7;
    s.bottomMarginText = "9";
    s.bottomMargin = 9;
    settlePageGeometry(s);
    // The table gives the top margin alone. The top and bottom margins are made standard together,
    // so an expected top of "5" means a bottom of 5 as well, and any other top means the 9 set
    // above.
    const bool standard = std::string(c.topText) == "5";
    EXPECT_EQ(s.pageLength, c.pageLength) << c.paper << ' ' << c.spacing;
    EXPECT_EQ(s.topMargin, c.top) << c.paper << ' ' << c.standard << ' ' << c.margins;
    EXPECT_EQ(s.topMarginText, c.topText);
    EXPECT_EQ(s.bottomMargin, standard ? 5 : 9);
    EXPECT_EQ(s.bottomMarginText, standard ? "5" : "9");
  }
}

// ---------------------------------------------------------------------------------------------
// Routes through the paper questions, in a full pass from the mailing list file to the summary. Every route
// starts from what an earlier pass left, so the fields a route does not ask must keep their values.

TEST_F(LetterPathTest, FullPassTakesEachRouteThroughThePaperQuestions) {
  // The answers and the questions are listed side by side so that a repeated question can be seen
  // in both. The remaining fields are the settings after the pass, with texts as typed and numbers
  // as settled.
  struct Case {
    const char* name;
    std::vector<std::string> paperAnswers;  // from IndexNumber up to PageOneExtra
    Names paperQuestions;
    const char* paperSize;
    const char* spacing;
    const char* standard;
    const char* margins;
    float pageLength;
    const char* topText;
    float top;
    const char* bottomText;
    float bottom;
  };
  // As an example, an index of 6 leads straight to the paper size, LEGAL with standard spacing
  // goes to the margins, and a top margin of 5 is refused for being below 6. TopMargin is
  // therefore listed twice, 8 is kept, and the page length of 84 comes from the paper and not from
  // an answer.
  const Case cases[] = {
      {"standard letter",
       {"NONE", "Y"},
       {"IndexNumber", "StandardLetterPaper"},
       "LETTER",
       "Y",
       "Y",
       "STD",
       66,
       "5",
       5,
       "5",
       5},
      {"standard legal",
       {"3", "N", "Y"},
       {"IndexNumber", "StandardLetterPaper", "StandardLegalPaper"},
       "LEGAL",
       "Y",
       "Y",
       "STD",
       84,
       "5",
       5,
       "5",
       5},
      {"legal refused goes back to letter",
       {"3", "N", "x", "y"},
       {"IndexNumber", "StandardLetterPaper", "StandardLegalPaper", "StandardLetterPaper"},
       "LETTER",
       "Y",
       "y",
       "STD",
       66,
       "5",
       5,
       "5",
       5},
      {"letter with standard spacing, margins typed",
       {"2", "N", "N", "LETTER", "y", "4", "6"},
       {"IndexNumber", "StandardLetterPaper", "StandardLegalPaper", "PaperSize", "LineSpacing", "TopMargin",
        "BottomMargin"},
       "LETTER",
       "Y",
       "N",
       "NONSTD",
       66,
       "4",
       4,
       "6",
       6},
      {"index above 5 skips the standard questions",
       {"6", "LEGAL", "Y", "5", "8", "5"},
       {"IndexNumber", "PaperSize", "LineSpacing", "TopMargin", "TopMargin", "BottomMargin"},
       "LEGAL",
       "Y",
       "",
       "NONSTD",
       84,
       "8",
       8,
       "5",
       5},
      {"nonstandard paper, standard margins",
       {"2", "N", "N", "nonstd", "Y", "60", "STD"},
       {"IndexNumber", "StandardLetterPaper", "StandardLegalPaper", "PaperSize", "LineSpacing", "LineSpaces",
        "MarginKind"},
       "NONSTD",
       "Y",
       "N",
       "STD",
       60,
       "5",
       5,
       "5",
       5},
      {"nonstandard spacing, margins typed",
       {"1", "N", "N", "LETTER", "N", "70", "NONSTD", "3", "7"},
       {"IndexNumber", "StandardLetterPaper", "StandardLegalPaper", "PaperSize", "LineSpacing", "LineSpaces",
        "MarginKind", "TopMargin", "BottomMargin"},
       "LETTER",
       "N",
       "N",
       "NONSTD",
       70,
       "3",
       3,
       "7",
       7},
      {"index above 5, nonstandard paper, margins typed",
       {"7", "nonstd", "y", "50", "nonstd", "9", "5"},
       {"IndexNumber", "PaperSize", "LineSpacing", "LineSpaces", "MarginKind", "TopMargin", "BottomMargin"},
       "NONSTD",
       "Y",
       "",
       "nonstd",
       50,
       "9",
       9,
       "5",
       5},
      {"index above 5, nonstandard spacing, standard margins",
       {"6", "LETTER", "n", "40", "std"},
       {"IndexNumber", "PaperSize", "LineSpacing", "LineSpaces", "MarginKind"},
       "LETTER",
       "n",
       "",
       "std",
       40,
       "5",
       5,
       "5",
       5},
  };
  for (const Case& c : cases) {
    testing::TestKit k;
    // The chain tries both files as soon as they are named, so they have to exist before it
    // starts; a missing one would end the pass at the first or second question.
    k.dir.write("LIST.TXT", "1*\r\n");
    k.dir.write("LETTER.TXT", "Hi\r\n");
    LetterSettings s;
    // Left by an earlier pass with standard letter paper.
    s.standardAnswer = "Y";
    s.marginsWord = "STD";
    // 99 is a value that no case types or settles on. If it is still there at the end, the field
    // was not touched in this pass.
    s.linesText = "99";
    s.pageLength = 99;
    s.topMarginText = "5";
    s.topMargin = 5;
    s.bottomMarginText = "5";
    s.bottomMargin = 5;
    RunOptions o;
    float item = 0;
    LetterHeading h;
    LetterRunState rs;
    // The chain reaches the records through r, and the checks read s and o afterwards, so these
    // locals have to outlive the dialog.
    LetterRecords r{s, o, item, h, rs};
    // The same three answers open every pass and the same five close it, so the cases differ in
    // the paper questions alone. The closing NONE is typed at the summary and accepts the
    // settings; ALL there would start the questions over.
    std::vector<std::string> script = {"LIST.TXT", "LETTER.TXT", "N"};
    script.insert(script.end(), c.paperAnswers.begin(), c.paperAnswers.end());
    for (const char* a : {"NONE", "Y", "CONT", "SEL", "NONE"}) script.push_back(a);
    for (const std::string& a : script) k.terminal.answer(a);

    const Outcome out = runDialog([&] { askLetterSettings(k.kit, r); });
    ASSERT_EQ(out.kind, Outcome::Kind::Returned) << c.name;
    Names expected = {"MailingListFile", "LetterFile", "ReloadingPaper"};
    expected.insert(expected.end(), c.paperQuestions.begin(), c.paperQuestions.end());
    for (const char* n : {"PageOneExtra", "PageNumbering", "PauseMode", "SelectionMode", "SUMMARY"})
      expected.push_back(n);
    Names got;
    // Names the question on each kept screen, so the comparison checks order and repeats as well
    // as presence.
    for (const auto& rows : k.terminal.answerScreens) got.push_back(testing::questionOn(rows));
    EXPECT_EQ(got, expected) << c.name;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(s.paperSize, c.paperSize);
    EXPECT_EQ(s.spacingAnswer, c.spacing);
    EXPECT_EQ(s.standardAnswer, c.standard);
    EXPECT_EQ(s.marginsWord, c.margins);
    EXPECT_EQ(s.pageLength, c.pageLength);
    EXPECT_EQ(s.topMarginText, c.topText);
    EXPECT_EQ(s.topMargin, c.top);
    EXPECT_EQ(s.bottomMarginText, c.bottomText);
    EXPECT_EQ(s.bottomMargin, c.bottom);
    const bool askedLineSpaces =
        std::find(c.paperQuestions.begin(), c.paperQuestions.end(), "LineSpaces") != c.paperQuestions.end();
    // A route without the line-space question still changes the page length, to 66 or 84, but the
    // text typed in an earlier pass has to stay. The two fields can therefore disagree after a
    // standard pass.
    if (!askedLineSpaces) {
      EXPECT_EQ(s.linesText, "99");
    }
    EXPECT_EQ(s.mailingListFile, "LIST.TXT");
    EXPECT_EQ(s.letterFile, "LETTER.TXT");
    EXPECT_EQ(s.reloadingPaper, 0);
    EXPECT_EQ(s.pageOneText, "NONE");
    EXPECT_EQ(s.numberingAnswer, "Y");
    EXPECT_EQ(o.pauseMode, "CONT");
    EXPECT_EQ(o.selectionMode, "SEL");
  }
}

// The first pass types 45 lines for nonstandard paper and answers ALL at the summary, which starts
// a second pass with standard letter paper. The length is settled from the paper as 66, while the
// typed "45" stays in its text field.
TEST_F(LetterPathTest, LineCountOfAnEarlierPassStaysAfterAStandardPass) {
  answers({"LIST.TXT", "LETTER.TXT", "N", "2",    "N",    "N",   "NONSTD",   "N",          "45",
           "STD",      "0",          "Y", "CONT", "SEL",  "ALL", "LIST.TXT", "LETTER.TXT", "N",
           "2",        "Y",          "0", "Y",    "CONT", "SEL", "NONE"});
  ASSERT_EQ(runDialog([&] { askLetterSettings(kit.kit, records); }).kind, Outcome::Kind::Returned);
  EXPECT_EQ(settings.linesText, "45");
  EXPECT_EQ(settings.pageLength, 66);
  EXPECT_EQ(settings.paperSize, "LETTER");
}

// The project's choice: a pass that goes from IndexNumber straight to PaperSize forgets the standard answer
// of an earlier pass, so the margins typed at TopMargin and BottomMargin stand.
TEST_F(LetterPathTest, StandardAnswerOfAnEarlierPassDoesNotOverrideMarginsTypedAfterAHighIndex) {
  // The second pass gives an index of 7 and margins of 9 and 6. Had the "Y" of the first pass
  // stayed, settlePageGeometry would have replaced both margins with 5, and the top margin would
  // have ended up below the index.
  answers({"LIST.TXT", "LETTER.TXT", "N",          "3",   "Y", "0",      "Y", "CONT", "SEL",  // standard
                                                                                              // letter paper
           "ALL",      "LIST.TXT",   "LETTER.TXT", "N",   "7", "LETTER", "Y", "9",    "6",   "0",
           "Y",        "CONT",       "SEL",        "NONE"});
  ASSERT_EQ(runDialog([&] { askLetterSettings(kit.kit, records); }).kind, Outcome::Kind::Returned);
  EXPECT_EQ(settings.standardAnswer, "");
  EXPECT_EQ(settings.topMarginText, "9");
  EXPECT_EQ(settings.topMargin, 9);
  EXPECT_EQ(settings.bottomMargin, 6);
  EXPECT_EQ(settings.pageLength, 66);
}

// ---------------------------------------------------------------------------------------------
// Faults: nothing is asked again.

TEST_F(LetterPathTest, FaultsInTheChainAreFatalStops) {
  // Each script stops at the answer that causes the fault. The number cases go beyond single
  // precision, whose largest value is about 3.4E38, so they cannot be stored at all; 1E30 can, and
  // is refused with a beep in an earlier test. The "1D39" case shows that a D exponent is read as
  // a number too.
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    const char* message;
  } cases[] = {
      {"missing mailing list", {"NOLIST.TXT"}, "File not found"},
      {"empty mailing list name", {""}, "File not found"},
      {"malformed mailing list name", {".TXT"}, "Bad file number"},
      {"drive of two letters", {"AB:LIST.TXT"}, "Bad file number"},
      {"missing letter file", {"LIST.TXT", "NOLETTER"}, "File not found"},
      {"malformed letter file name", {"LIST.TXT", "A.B.C"}, "Bad file number"},
      {"index too large", {"LIST.TXT", "LETTER.TXT", "N", "1E39"}, "Overflow"},
      {"line count too large", {"LIST.TXT", "LETTER.TXT", "N", "6", "NONSTD", "Y", "2E40"}, "Overflow"},
      {"top margin too large", {"LIST.TXT", "LETTER.TXT", "N", "6", "LETTER", "Y", "1E39"}, "Overflow"},
      {"bottom margin too large",
       {"LIST.TXT", "LETTER.TXT", "N", "6", "LETTER", "Y", "6", "1D39"},
       "Overflow"},
      {"page-one lines too large", {"LIST.TXT", "LETTER.TXT", "N", "1", "Y", "9E99"}, "Overflow"},
      {"batch size too large",
       {"LIST.TXT", "LETTER.TXT", "N", "1", "Y", "0", "Y", "PAUSE", "BATCH", "1E39"},
       "Overflow"},
  };
  for (const Case& c : cases) {
    testing::TestKit k;
    k.dir.write("LIST.TXT", "1*\r\n");
    k.dir.write("LETTER.TXT", "Hi\r\n");
    LetterSettings s;
    RunOptions o;
    float item = 0;
    LetterHeading h;
    LetterRunState rs;
    LetterRecords r{s, o, item, h, rs};
    for (const std::string& a : c.answers) k.terminal.answer(a);
    const Outcome out = runDialog([&] { askLetterSettings(k.kit, r); });
    EXPECT_EQ(out.kind, Outcome::Kind::Fatal) << c.name;
    EXPECT_EQ(out.message, c.message) << c.name;
    // The faulty answer must be the last one read: a further screen would mean that the question
    // was asked again. The two checks after it rule out a run that ended for lack of answers and a
    // refusal by beep.
    EXPECT_EQ(k.terminal.answerScreens.size(), c.answers.size()) << c.name;
    EXPECT_FALSE(k.terminal.scriptRanOut) << c.name;
    EXPECT_EQ(k.beeps(), 0) << c.name;
  }
}

// The name is still in the settings after the stop, so the field may hold a file that does not
// exist. Code that reads it cannot take it as proof that the file was found.
TEST_F(LetterPathTest, FileNameIsStoredBeforeTheFileIsTried) {
  answers({"MISSING.TXT"});
  EXPECT_EQ(runDialog([&] { askLetterSettings(kit.kit, records); }).message, "File not found");
  EXPECT_EQ(settings.mailingListFile, "MISSING.TXT");
}

}  // namespace
}  // namespace kestran
