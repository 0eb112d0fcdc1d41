#include "letters/letter_printer.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "letter_bench.h"
#include "mailing/mailing_list.h"

namespace kestran::testing {
namespace {

const std::vector<std::string> kClosing = {"Yours truly,", "", "Pat Moss"};

// The heading block of page 1 after the top fill: date, five spacing lines, the three address lines
// of the entry, an empty line, the salutation and an empty line.
Sheet headingOf(int entry, std::string_view date = "June 3, 1991") {
  Sheet s;
  s.date(date).empty(5).indented(person(entry).address).empty().indented(person(entry).salutation).empty();
  return s;
}

// Lines 62 to 67 of a numbered page of 66 lines: empty 62 to 64, the number on 65, empty 66 and 67.
Sheet numberedFoot(int page) {
  Sheet s;
  s.empty(3).pageNumber(page).empty(2);
  return s;
}

struct Printed {
  std::string bytes;
  Outcome outcome;
};

// Prints one letter for each addressee limit in turn, as the run control would.
Printed printLetters(LetterBench& b, const std::vector<double>& limits) {
  MailingList list(b.kit.files, b.settings.mailingListFile);
  Outcome outcome = runDialog([&] {
    for (double limit : limits) {
      b.heading.searchLimit = limit;
      printLetter(b.kit.kit, b.records, b.mode, list);
      if (!b.mode.batch) b.state.batchCount = 0;
    }
  });
  return {b.kit.port.bytes, outcome};
}

// The worked example: sheet of 66 lines, margins 5 and 5, index number 2, spacing 5, three address
// lines, numbered pages, continuous paper; a letter of 105 lines, a marker line and a closing of
// three lines takes three pages; then the next letter of the run.
struct WorkedCase {
  const char* name;
  std::function<void(LetterBench&)> change;
  std::vector<std::string> answers;  // at the questions between pages
  std::function<Sheet()> expected;
};

void PrintTo(const WorkedCase& c, std::ostream* os) {
  *os << c.name;
}

class WorkedExample : public ::testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedExample, PrintsTheSheetsLineByLine) {
  LetterBench b;
  b.writeList({person(1), person(2)});
  b.writeLetter(join({numbered("Line", 1, 105), {".)"}, kClosing}));
  GetParam().change(b);
  for (const auto& a : GetParam().answers) b.kit.terminal.answer(a);

  Printed p = printLetters(b, {0, 1});

  EXPECT_EQ(p.outcome.kind, Outcome::Kind::Returned) << p.outcome.message;
  EXPECT_EQ(p.bytes, GetParam().expected().bytes);
  EXPECT_EQ(b.heading.searchLimit, 2);
  EXPECT_TRUE(b.state.firstPageDone);
  EXPECT_EQ(b.state.sheetLine, 0);
}

Sheet continuousNumbered() {
  Sheet s;
  // Page 1: empty 3 to 6, date 7, ..., body 19 to 61.
  s.empty(4).then(headingOf(1)).indented(numbered("Line", 1, 43)).then(numberedFoot(1));
  // Page 2 starts at sheet line 1: empty 2 to 6, body 7 to 61.
  s.empty(5).indented(numbered("Line", 44, 98)).then(numberedFoot(2));
  // Page 3: body 7 to 13, the marker's empty line 14, closing 15 to 17, empty 18 to 64.
  s.empty(5).indented(numbered("Line", 99, 105)).empty().indented(kClosing).empty(47).pageNumber(3).empty(2);
  // The next letter starts at sheet line 1 as well.
  s.empty(5).then(headingOf(2)).indented(numbered("Line", 1, 43)).then(numberedFoot(1));
  s.empty(5).indented(numbered("Line", 44, 98)).then(numberedFoot(2));
  s.empty(5).indented(numbered("Line", 99, 105)).empty().indented(kClosing).empty(47).pageNumber(3).empty(2);
  return s;
}

Sheet reloadingPaper() {
  // Every page starts at the index number 2: empty 3 to 6, so text lands on the same lines.
  Sheet s;
  for (int entry : {1, 2}) {
    s.empty(4).then(headingOf(entry)).indented(numbered("Line", 1, 43)).then(numberedFoot(1));
    s.empty(4).indented(numbered("Line", 44, 98)).then(numberedFoot(2));
    s.empty(4)
        .indented(numbered("Line", 99, 105))
        .empty()
        .indented(kClosing)
        .empty(47)
        .pageNumber(3)
        .empty(2);
  }
  return s;
}

Sheet extraTopLines() {
  // Page 1: empty 3 to 9, date 10, address 16 to 18, salutation 20, body 22 to 61 (40 lines).
  Sheet s;
  s.empty(7).then(headingOf(1)).indented(numbered("Line", 1, 40)).then(numberedFoot(1));
  s.empty(5).indented(numbered("Line", 41, 95)).then(numberedFoot(2));
  // Page 3: body 7 to 16, marker 17, closing 18 to 20, empty 21 to 64.
  s.empty(5).indented(numbered("Line", 96, 105)).empty().indented(kClosing).empty(44).pageNumber(3).empty(2);
  // The next letter's page 1 starts at 1: empty 2 to 9, date 10.
  s.empty(8).then(headingOf(2)).indented(numbered("Line", 1, 40)).then(numberedFoot(1));
  s.empty(5).indented(numbered("Line", 41, 95)).then(numberedFoot(2));
  s.empty(5).indented(numbered("Line", 96, 105)).empty().indented(kClosing).empty(44).pageNumber(3).empty(2);
  return s;
}

Sheet unnumbered() {
  // Lines 62 to 67 are all empty.
  Sheet s;
  s.empty(4).then(headingOf(1)).indented(numbered("Line", 1, 43)).empty(6);
  s.empty(5).indented(numbered("Line", 44, 98)).empty(6);
  s.empty(5).indented(numbered("Line", 99, 105)).empty().indented(kClosing).empty(50);
  s.empty(5).then(headingOf(2)).indented(numbered("Line", 1, 43)).empty(6);
  s.empty(5).indented(numbered("Line", 44, 98)).empty(6);
  s.empty(5).indented(numbered("Line", 99, 105)).empty().indented(kClosing).empty(50);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Letters, WorkedExample,
    ::testing::Values(
        WorkedCase{"ContinuousNumbered", [](LetterBench&) {}, {}, continuousNumbered},
        WorkedCase{"ReloadingPaper",
                   [](LetterBench& b) {
                     b.settings.reloadingPaper = 1;
                     b.mode.pause = true;
                   },
                   {"Y", "y", "Y", "Y"},
                   reloadingPaper},
        WorkedCase{
            "ThreeExtraTopLines", [](LetterBench& b) { b.settings.pageOneExtra = 3; }, {}, extraTopLines},
        WorkedCase{"Unnumbered", [](LetterBench& b) { b.settings.numberingAnswer = "n"; }, {}, unnumbered}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Keep-together with the layout of the worked example: the first body line at sheet line 19 with
// room for 42 more after it.
struct KeepCase {
  const char* name;
  std::vector<std::string> letter;
  std::function<Sheet()> expected;
};

void PrintTo(const KeepCase& c, std::ostream* os) {
  *os << c.name;
}

class KeepTogether : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepTogether, CarriesTheClosingWithTwoLinesBeforeIt) {
  LetterBench b;
  b.writeList({person(1)});
  b.writeLetter(GetParam().letter);

  Printed p = printLetters(b, {0});

  EXPECT_EQ(p.outcome.kind, Outcome::Kind::Returned) << p.outcome.message;
  EXPECT_EQ(p.bytes, GetParam().expected().bytes);
}

const std::vector<std::string> kSixClosing = numbered("Closing", 1, 6);

INSTANTIATE_TEST_SUITE_P(
    Letters, KeepTogether,
    ::testing::Values(
        // Marker after line 40, six closing lines: page 1 ends after line 38.
        KeepCase{
            "ClosingMovesToPageTwo", join({numbered("Line", 1, 40), {".)"}, kSixClosing}),
            [] {
              Sheet s;
              s.empty(4).then(headingOf(1)).indented(numbered("Line", 1, 38)).empty(8).pageNumber(1).empty(2);
              s.empty(5).indented(numbered("Line", 39, 40)).empty().indented(kSixClosing);
              s.empty(49).pageNumber(2).empty(2);
              return s;
            }},
        // Marker after line 30: the whole letter fits on page 1.
        KeepCase{
            "LetterFitsOnOnePage", join({numbered("Line", 1, 30), {".)"}, kSixClosing}),
            [] {
              Sheet s;
              s.empty(4).then(headingOf(1)).indented(numbered("Line", 1, 30)).empty().indented(kSixClosing);
              s.empty(9).pageNumber(1).empty(2);
              return s;
            }},
        // Marker after line 45: page 1 is simply filled to the bottom margin.
        KeepCase{"MarkerBeyondThePage", join({numbered("Line", 1, 45), {".)"}, kSixClosing}),
                 [] {
                   Sheet s;
                   s.empty(4).then(headingOf(1)).indented(numbered("Line", 1, 43)).then(numberedFoot(1));
                   s.empty(5).indented(numbered("Line", 44, 45)).empty().indented(kSixClosing);
                   s.empty(49).pageNumber(2).empty(2);
                   return s;
                 }}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Where the keep-together break or the equality with the bottom margin would never end the page, it
// ends at the bottom margin all the same.
struct MarginCase {
  const char* name;
  std::vector<std::string> letter;
  std::function<void(LetterBench&)> change;
  std::function<Sheet()> expected;
};

void PrintTo(const MarginCase& c, std::ostream* os) {
  *os << c.name;
}

class BottomMargin : public ::testing::TestWithParam<MarginCase> {};

TEST_P(BottomMargin, PageNeverRunsPastIt) {
  LetterBench b;
  b.writeList({person(1)});
  b.writeLetter(GetParam().letter);
  GetParam().change(b);

  Printed p = printLetters(b, {0});

  EXPECT_EQ(p.outcome.kind, Outcome::Kind::Returned) << p.outcome.message;
  EXPECT_EQ(p.bytes, GetParam().expected().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, BottomMargin,
    ::testing::Values(
        MarginCase{"LongLetterWithoutMarker", numbered("Line", 1, 60), [](LetterBench&) {},
                   [] {
                     Sheet s;
                     s.empty(4).then(headingOf(1)).indented(numbered("Line", 1, 43)).then(numberedFoot(1));
                     s.empty(5).indented(numbered("Line", 44, 60)).empty(41).pageNumber(2).empty(2);
                     return s;
                   }},
        // The rule engages one line before the marker, too late for a break two lines before it.
        MarginCase{"RuleEngagesTooLate", join({numbered("Line", 1, 2), {".)"}, numbered("Closing", 1, 50)}),
                   [](LetterBench&) {},
                   [] {
                     Sheet s;
                     s.empty(4).then(headingOf(1)).indented(numbered("Line", 1, 2)).empty();
                     s.indented(numbered("Closing", 1, 40)).then(numberedFoot(1));
                     s.empty(5).indented(numbered("Closing", 41, 50)).empty(48).pageNumber(2).empty(2);
                     return s;
                   }},
        // Three command lines at the top move the break onto the marker line itself.
        MarginCase{"BreakLandsOnTheMarker",
                   join({{".op", ".pl 66", ".mt 3"}, numbered("Line", 1, 40), {".)"}, kSixClosing}),
                   [](LetterBench&) {},
                   [] {
                     Sheet s;
                     s.empty(4).then(headingOf(1)).indented(numbered("Line", 1, 40)).empty();
                     s.indented(numbered("Closing", 1, 2)).then(numberedFoot(1));
                     s.empty(5).indented(numbered("Closing", 3, 6)).empty(54).pageNumber(2).empty(2);
                     return s;
                   }},
        // 42 lines before the marker put the marker's empty line on sheet line 61.
        MarginCase{
            "MarkerIsTheLastLine", join({numbered("Line", 1, 42), {".)", "Pat Moss"}}), [](LetterBench&) {},
            [] {
              Sheet s;
              s.empty(4).then(headingOf(1)).indented(numbered("Line", 1, 42)).empty().then(numberedFoot(1));
              s.empty(5).indented("Pat Moss").empty(57).pageNumber(2).empty(2);
              return s;
            }},
        // A bottom margin of four and a half: the last body line is the first at or past 61.5.
        MarginCase{
            "FractionalBottomMargin", numbered("Line", 1, 50),
            [](LetterBench& b) { b.settings.bottomMargin = 4.5f; },
            [] {
              Sheet s;
              s.empty(4).then(headingOf(1)).indented(numbered("Line", 1, 44)).empty(2).pageNumber(1).empty(2);
              s.empty(5).indented(numbered("Line", 45, 50)).empty(52).pageNumber(2).empty(2);
              return s;
            }}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The kinds of line in a letter file, and the last line of the file, on a one-page letter.
struct LineCase {
  const char* name;
  std::vector<std::string> letter;
  std::function<Sheet()> body;  // what follows the heading block on page 1
  int bodyLines;                // sheet lines the body uses
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class LetterLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(LetterLines, PrintAsTheirKindSays) {
  LetterBench b;
  b.writeList({person(1)});
  b.writeLetter(GetParam().letter);

  Printed p = printLetters(b, {0});

  // The body starts at sheet line 19; the page is filled to line 64 before the number.
  Sheet expected;
  expected.empty(4).then(headingOf(1)).then(GetParam().body());
  expected.empty(64 - 18 - GetParam().bodyLines).pageNumber(1).empty(2);
  EXPECT_EQ(p.outcome.kind, Outcome::Kind::Returned) << p.outcome.message;
  EXPECT_EQ(p.bytes, expected.bytes);
}

INSTANTIATE_TEST_SUITE_P(Letters, LetterLines,
                         ::testing::Values(LineCase{"DotDotLinePrintsWithItsDots",
                                                    {"First", "...and so on, and so forth.", "..", "Last"},
                                                    [] {
                                                      Sheet s;
                                                      s.indented("First")
                                                          .indented("...and so on, and so forth.")
                                                          .indented("..")
                                                          .indented("Last");
                                                      return s;
                                                    },
                                                    4},
                                           LineCase{"CommandLinesTakeNoRoom",
                                                    {".op", "First", ".", ".pa", "Last"},
                                                    [] {
                                                      Sheet s;
                                                      s.indented("First").indented("Last");
                                                      return s;
                                                    },
                                                    2},
                                           LineCase{"MarkerWithTextPrintsEmpty",
                                                    {"First", ".)Yours truly,", "Pat"},
                                                    [] {
                                                      Sheet s;
                                                      s.indented("First").empty().indented("Pat");
                                                      return s;
                                                    },
                                                    3},
                                           LineCase{"CommandLineLast",
                                                    {"First", "Last", ".pa"},
                                                    [] {
                                                      Sheet s;
                                                      s.indented("First").indented("Last");
                                                      return s;
                                                    },
                                                    2},
                                           LineCase{"MarkerLineLast",
                                                    {"First", "Last", ".)"},
                                                    [] {
                                                      Sheet s;
                                                      s.indented("First").indented("Last").empty();
                                                      return s;
                                                    },
                                                    3},
                                           LineCase{"BlanksAndTabsKept",
                                                    {"  indented\ttext  ", ""},
                                                    [] {
                                                      Sheet s;
                                                      s.indented("  indented\ttext  ").indented("");
                                                      return s;
                                                    },
                                                    2}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A body line of 75 characters fills the 80 columns and the printer adds an empty line; one of 76
// continues on a further line. The page counts one line for either, so it runs one line longer.
TEST(LetterPrinter, LongBodyLinesWrapButCountOnce) {
  LetterBench b;
  b.writeList({person(1)});
  std::string full(75, 'a');
  std::string over(76, 'b');
  b.writeLetter(join({{full, over}, numbered("Line", 1, 41)}));

  Printed p = printLetters(b, {0});

  Sheet expected;
  expected.empty(4).then(headingOf(1));
  expected.line("     " + full).empty();
  expected.line("     " + std::string(75, 'b')).line("b");
  expected.indented(numbered("Line", 1, 41)).then(numberedFoot(1));
  EXPECT_EQ(p.bytes, expected.bytes);
}

TEST(LetterPrinter, LongDateWrapsButCountsOnce) {
  LetterBench b;
  b.writeList({person(1)});
  b.writeLetter({"Only line"});
  b.heading.date = std::string(31, 'd');

  Printed p = printLetters(b, {0});

  Sheet expected;
  expected.empty(4).line(std::string(49, ' ') + std::string(31, 'd')).empty();
  expected.empty(5).indented(person(1).address).empty().indented(person(1).salutation).empty();
  expected.indented("Only line").empty(45).pageNumber(1).empty(2);
  EXPECT_EQ(p.bytes, expected.bytes);
}

// An entry with seven address lines prints all seven; an own salutation replaces the entry's.
TEST(LetterPrinter, PrintsEveryAddressLineAndTheOwnSalutation) {
  LetterBench b;
  std::vector<std::string> seven = numbered("Address", 1, 7);
  b.writeList({{4, seven, "Dear Seven,"}});
  b.writeLetter({"Only line"});
  b.heading.useStandardSalutation = false;
  b.heading.salutation = "Dear neighbours,";

  Printed p = printLetters(b, {3});

  Sheet expected;
  expected.empty(4)
      .date("June 3, 1991")
      .empty(5)
      .indented(seven)
      .empty()
      .indented("Dear neighbours,")
      .empty();
  expected.indented("Only line").empty(41).pageNumber(1).empty(2);
  EXPECT_EQ(p.bytes, expected.bytes);
  EXPECT_EQ(b.heading.searchLimit, 4);
}

// The second letter of a batch keeps the pre-scan of the first: after the letter file has been cut
// to a closing of one line, the kept counts still break page 1 after line 38.
TEST(LetterPrinter, BatchScansTheLetterOnlyForItsFirstLetter) {
  for (bool batch : {true, false}) {
    SCOPED_TRACE(batch ? "batch" : "selective");
    LetterBench b;
    b.mode.batch = batch;
    b.writeList({person(1), person(2)});
    b.writeLetter(join({numbered("Line", 1, 40), {".)"}, kSixClosing}));
    MailingList list(b.kit.files, kListFile);
    Outcome first = runDialog([&] { printLetter(b.kit.kit, b.records, b.mode, list); });
    ASSERT_EQ(first.kind, Outcome::Kind::Returned) << first.message;
    if (!batch) b.state.batchCount = 0;
    b.writeLetter(join({numbered("Line", 1, 40), {".)", "Pat"}}));
    std::size_t before = b.kit.port.bytes.size();

    Outcome second = runDialog([&] { printLetter(b.kit.kit, b.records, b.mode, list); });

    ASSERT_EQ(second.kind, Outcome::Kind::Returned) << second.message;
    Sheet expected;
    expected.empty(5).then(headingOf(2));
    if (batch) {
      expected.indented(numbered("Line", 1, 38)).empty(8).pageNumber(1).empty(2);
      expected.empty(5)
          .indented(numbered("Line", 39, 40))
          .empty()
          .indented("Pat")
          .empty(54)
          .pageNumber(2)
          .empty(2);
    } else {
      expected.indented(numbered("Line", 1, 40)).empty().indented("Pat").empty(4).pageNumber(1).empty(2);
    }
    EXPECT_EQ(b.kit.port.bytes.substr(before), expected.bytes);
    EXPECT_EQ(b.state.batchCount, batch ? 2 : 1);
  }
}

// In pause mode the page question comes between pages: "N" offers the way out, "N" there asks the
// page question again without a beep, "Y" at the exit question ends the program mid-letter.
TEST(LetterPrinter, QuestionBetweenPages) {
  LetterBench b;
  b.mode.pause = true;
  b.writeList({person(1)});
  b.writeLetter(numbered("Line", 1, 50));
  for (const char* a : {"maybe", "N", "n", "N", "Y"}) b.kit.terminal.answer(a);

  Printed p = printLetters(b, {0});

  EXPECT_EQ(p.outcome.kind, Outcome::Kind::ProgramEnd);
  EXPECT_EQ(b.kit.beeps(), 1);
  const auto& pageQuestion = b.kit.answerScreen(0);
  EXPECT_EQ(pageQuestion[11], std::string(24, ' ') + "O.K. TO PRINT NEXT PAGE? (Y/N)");
  const auto& exitQuestion = b.kit.answerScreen(2);
  EXPECT_EQ(exitQuestion[11], std::string(24, ' ') + "O.K. TO PRINT NEXT PAGE? (Y/N)");
  EXPECT_EQ(exitQuestion[13], std::string(20, ' ') + "DO YOU WANT TO EXIT THE PROGRAM? (Y/N)");
  EXPECT_EQ(b.kit.answerScreen(3)[13], "");  // the page question again on a cleared screen
  // Only page 1 was printed.
  Sheet expected;
  expected.empty(4).then(headingOf(1)).indented(numbered("Line", 1, 43)).then(numberedFoot(1));
  EXPECT_EQ(p.bytes, expected.bytes);
}

TEST(LetterPrinter, FaultsOfTheFiles) {
  struct Case {
    const char* name;
    std::function<void(LetterBench&)> prepare;
    std::string message;
    std::size_t printedLines;  // CR LF pairs that reached the printer
  };
  const std::vector<Case> cases = {
      {"letter file missing", [](LetterBench& b) { b.kit.dir.remove(kLetterFile); }, "File not found", 16},
      {"letter file empty", [](LetterBench& b) { b.kit.dir.write(kLetterFile, ""); }, "Input past end", 16},
      // Nothing of a letter whose entry is missing reaches the printer.
      {"no entry above the limit", [](LetterBench& b) { b.heading.searchLimit = 1; }, "Input past end", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LetterBench b;
    b.writeList({person(1)});
    b.writeLetter({"Only line"});
    c.prepare(b);
    MailingList list(b.kit.files, kListFile);
    Outcome outcome = runDialog([&] { printLetter(b.kit.kit, b.records, b.mode, list); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::Fatal);
    EXPECT_EQ(outcome.message, c.message);
    std::size_t lines = 0;
    for (std::size_t at = b.kit.port.bytes.find("\r\n"); at != std::string::npos;
         at = b.kit.port.bytes.find("\r\n", at + 2)) {
      ++lines;
    }
    EXPECT_EQ(lines, c.printedLines);
  }
}

// A printer that takes only so many lines, so that a fill that would never end fails instead.
class ShortRollPort : public PrinterPort {
 public:
  PortStatus send(std::string_view) override {
    return ++lines > kRoll ? PortStatus::IoError : PortStatus::Ready;
  }
  static constexpr int kRoll = 1000;
  int lines = 0;
};

// Each answer is below the count limit, but a top margin and the page-one lines together can reach
// beyond it, where adding one no longer moves the sheet line: the top fill stops there.
TEST(LetterPrinter, TopFillEndsWhereTheSheetLineStopsGrowing) {
  struct Case {
    const char* name;
    float index, topMargin, pageOneExtra;
    int lines;        // printed by the fill
    float sheetLine;  // afterwards
  } cases[] = {
      {"below the limit", 16777200, 16777205, 5, 11, 16777211},
      {"up to the limit", 16777210, 16777215, 0, 6, 16777216},
      {"margin and page-one lines beyond it", 16777215, 16777215, 16777215, 1, 16777216},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShortRollPort port;
    Printer printer(port);
    LetterSettings settings;
    settings.indexNumber = c.index;
    settings.topMargin = c.topMargin;
    settings.pageOneExtra = c.pageOneExtra;
    LetterRunState state;
    state.pageNumber = 1;
    const Outcome out = runDialog([&] { startPage(printer, state, settings); });
    ASSERT_EQ(out.kind, Outcome::Kind::Returned) << out.message;
    EXPECT_EQ(port.lines, c.lines);
    EXPECT_EQ(state.sheetLine, c.sheetLine);
  }
}

}  // namespace
}  // namespace kestran::testing
