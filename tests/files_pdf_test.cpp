// kestran-files pdf, as a user meets it: KESTRAN prints letters and envelopes into printer.txt with
// the answers for each paper, and the PDF made of them is read back with poppler's tools: each page
// the paper's size, each word at the line and column it was printed at, accents, box lines and
// shading as they are; a print command makes a PDF of each job; and what is not printed text is
// refused with nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files_pdf_pages.h"
#include "files_run.h"
#include "support/documents.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::crlf;
using testing::fileBytes;
using testing::placedWords;
using testing::printedWords;
using testing::readPdf;
using testing::runFiles;
using testing::runProgram;
using testing::TempDir;

constexpr double kMillimetre = 72 / 25.4;

// A list of three entries and a return address, the first with accents.
const std::string kList = crlf({"RET",
                                "Kestrel Hill Society",
                                "40 Quarry Lane",
                                "Ashcombe Vale 30100",
                                "-",
                                "1*",
                                "Jos\x82 Garc\xa1"
                                "a",
                                "Pla\x87"
                                "a Major 7, 2\xa7 1\xa6",
                                "08001 Barcelona",
                                "-",
                                "Querido Jos\x82:",
                                "2*",
                                "Ms. Wilma Brook",
                                "9 Heron Row",
                                "Fenwick 30502",
                                "-",
                                "Dear Ms. Brook:",
                                "3*",
                                "Mr. Odo Pratt",
                                "3 Tern Lane",
                                "Oakhurst 30418",
                                "-",
                                "Dear Mr. Pratt:"});

// A one-page letter opened by a line of double and shaded box characters.
std::string letter() {
  return "\xcd\xcd\xcd\xcd\xcd \xb0\xb1\xb2 KESTREL HILL \xb2\xb1\xb0 \xcd\xcd\xcd\xcd\xcd\r\n" +
         fileBytes(fs::path(KESTRAN_SOURCE_DIR) / "examples/DEMOFRM1.WS");
}

// Letters or envelopes for entries 1 to 3, a continuous batch, into printer.txt; `paper` is the
// answers that choose the paper.
std::string printBatch(const TempDir& dir, bool letters, const std::string& paper) {
  dir.write("ROLL.TXT", kList);
  dir.write("LETTER.TXT", letter());
  const std::string answers =
      letters ? "1\n\nY\nLET\nROLL.TXT\nLETTER.TXT\nN\nNONE\n" + paper +
                    "NONE\nY\nCONT\nBATCH\n3\nNONE\nY\nJune 3, 1991\n\n1\nY\nY\nNONE\nY\n"
              : "1\n\nY\nENV\nROLL.TXT\n" + paper + "Y\nCONT\nBATCH\n3\nNONE\n1\nY\nN\nNONE\nNONE\nY\n";
  const testing::ProgramRun run = runProgram(answers, {dir.path(), "", {}});
  EXPECT_EQ(run.status, 0) << run.errors;
  return fileBytes(dir.path() / "printer.txt");
}

// The answers of the documents for each paper, printed and made a PDF: each letter or envelope a
// page of the paper's size, every word where it was printed.
TEST(PdfCommand, EveryPaperHoldsWhatKestranPrintedAtItsLinesAndColumns) {
  if (!testing::canReadPdf() || !testing::hasPdfFont())
    GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  struct Case {
    const char* paper;
    bool letters;
    std::string answers;
    double width, height;  // in points
    int lines;             // a page
    // For envelopes of other sizes: the tab spaces and line spaces answered after NONSTD.
    int tab = 0, lineSpaces = 0;
  } cases[] = {
      {"letter", true, "Y\n", 612, 792, 66},
      {"legal", true, "N\nY\n", 612, 1008, 84},
      {"a4", true, "N\nN\nNONSTD\nY\n70\nSTD\n", 210 * kMillimetre, 297 * kMillimetre, 70},
      {"env10", false, "#10\n", 684, 297, 24},
      {"env6", false, "#6\n", 468, 261, 21},
      {"dl", false, "NONSTD\n10\n26\n", 220 * kMillimetre, 110 * kMillimetre, 25, 10, 26},
      {"c6", false, "NONSTD\n33\n27\n", 162 * kMillimetre, 114 * kMillimetre, 26, 33, 27},
      {"c5", false, "NONSTD\n46\n39\n", 229 * kMillimetre, 162 * kMillimetre, 38, 46, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    TempDir dir;
    const std::string printed = printBatch(dir, c.letters, c.answers);
    const testing::FilesRun made =
        runFiles({"pdf", "--paper", c.paper, "-o", "out.pdf", "printer.txt"}, dir.path());
    ASSERT_EQ(made.status, 0) << made.errors;
    EXPECT_EQ(made.output, "");
    const testing::PdfRead pdf = readPdf(dir.path() / "out.pdf");
    // A letter or envelope a page; the line a letter batch's last bottom fill runs on makes none.
    EXPECT_EQ(pdf.pages, 3);
    const std::size_t lines = static_cast<std::size_t>(std::count(printed.begin(), printed.end(), '\n'));
    EXPECT_EQ(lines, static_cast<std::size_t>(3 * c.lines + (c.letters ? 1 : 0)));
    ASSERT_EQ(pdf.sizes.size(), 3u);
    for (const auto& [width, height] : pdf.sizes) {
      EXPECT_NEAR(width, c.width, 0.01);
      EXPECT_NEAR(height, c.height, 0.01);
    }
    EXPECT_EQ(placedWords(pdf), printedWords(printed, c.lines));

    // The same line on every page: the date of each letter, the addressee of each envelope.
    const std::string first = c.letters ? "June" : "Ms.";
    std::vector<std::pair<int, int>> where;  // line and column
    for (const auto& [page, line, column, text] : placedWords(pdf)) {
      if (text == first || (!c.letters && (text == "Jos\u00e9" || text == "Mr.")))
        where.emplace_back(line, column);
    }
    ASSERT_EQ(where.size(), 3u);
    EXPECT_EQ(where[0], where[1]);
    EXPECT_EQ(where[1], where[2]);

    // The answers the documents give for this paper.
    const std::map<std::string, std::string> values = {
        {"paper", c.paper},
        {"lines", std::to_string(c.lines)},
        {"tab", std::to_string(c.tab)},
        {"spaces", std::to_string(c.lineSpaces)},
        {"line", std::to_string(where[0].first + 1)},
        {"column", std::to_string(where[0].second + 1)},
    };
    if (c.tab != 0) {
      EXPECT_EQ(c.lineSpaces, c.lines + 1) << "the line spaces one above the page's lines";
      testing::guideSays(
          testing::filled("NONSTD, {tab} tab spaces and {spaces} line spaces: the address from column "
                          "{column} on line {line}",
                          values));
      testing::manualSays(
          "kestran-files.1",
          testing::filled("NONSTD with {tab} tab spaces and {spaces} line spaces, the address "
                          "from column {column} on line {line}",
                          values));
      testing::manualSays("kestran.1",
                          testing::filled("NONSTD with {tab} tab spaces and {spaces} line spaces", values));
    }
    if (std::string(c.paper) == "a4") {
      testing::guideSays(testing::filled(
          "N to standard letter paper, N to legal paper, NONSTD as the paper size, Y to standard spacing, "
          "{lines} line spaces",
          values));
      testing::manualSays(
          "kestran-files.1",
          testing::filled("NONSTD as the paper size, Y to standard spacing and {lines} line spaces", values));
      testing::manualSays("kestran.1", testing::filled("as the paper size, .B Y to standard spacing and "
                                                       "{lines} line spaces",
                                                       values));
    }
    testing::manualSays("kestran-files.1", testing::filled("{paper} ", values));
  }
}

// The README's table gives, as its PDF example, the command that makes A4 pages of a run's printer
// file; run as it stands after a batch of A4 letters, it gives a page of A4 for each letter.
TEST(PdfCommand, TheReadmesPdfExampleMakesAnA4PageOfEachLetter) {
  if (!testing::canReadPdf() || !testing::hasPdfFont())
    GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  const std::string readme = fileBytes(fs::path(KESTRAN_SOURCE_DIR) / "README.md");
  const std::string row = "\n| a PDF | ";
  const std::size_t at = readme.find(row);
  ASSERT_NE(at, std::string::npos) << "the output table's PDF row";
  const std::string cells = readme.substr(at + row.size(), readme.find('\n', at + 1) - at - row.size());
  const std::size_t example = cells.rfind("| `");
  ASSERT_NE(example, std::string::npos) << cells;
  const std::string command = cells.substr(example + 3, cells.rfind('`') - example - 3);
  ASSERT_EQ(command.rfind("kestran-files pdf ", 0), 0u) << command;

  TempDir dir;
  printBatch(dir, true, "N\nN\nNONSTD\nY\n70\nSTD\n");
  // The example's words hold no quote or blank of their own: split at the blanks, less the program.
  std::istringstream words(command.substr(std::string("kestran-files ").size()));
  std::vector<std::string> arguments{std::istream_iterator<std::string>(words), {}};
  const testing::FilesRun made = runFiles(arguments, dir.path());
  ASSERT_EQ(made.status, 0) << command << ": " << made.errors;
  const testing::PdfRead pdf = readPdf(dir.path() / "letters.pdf");
  EXPECT_EQ(pdf.pages, 3);
  for (const auto& [width, height] : pdf.sizes) {
    EXPECT_NEAR(width, 210 * kMillimetre, 0.01);
    EXPECT_NEAR(height, 297 * kMillimetre, 0.01);
  }
}

// The text layer as pdftotext gives it, a line printer's columns kept: accents, box lines and
// shading as they were printed.
TEST(PdfCommand, TextLayerGivesThePrintedCharactersBack) {
  if (!testing::canReadPdf() || !testing::hasPdfFont())
    GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  TempDir dir;
  printBatch(dir, true, "Y\n");
  ASSERT_EQ(runFiles({"pdf", "-o", "out.pdf", "printer.txt"}, dir.path()).status, 0);
  ASSERT_EQ(std::system(("cd '" + dir.path().string() + "' && pdftotext -fixed 7.2 out.pdf out.txt").c_str()),
            0);
  const std::string text = fileBytes(dir.path() / "out.txt");
  EXPECT_NE(text.find("\n     Jos\u00e9 Garc\u00eda\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n     Pla\u00e7a Major 7, 2\u00ba 1\u00aa\n"), std::string::npos) << text;
  EXPECT_NE(
      text.find("\n     \u2550\u2550\u2550\u2550\u2550 \u2591\u2592\u2593 KESTREL HILL \u2593\u2592\u2591 "
                "\u2550\u2550\u2550\u2550\u2550\n"),
      std::string::npos)
      << text;
}

// KESTRAN's print command, one process a job: each page a PDF of its own, numbered in order.
TEST(PdfCommand, PrintCommandMakesAPdfOfEachJob) {
  if (!testing::canReadPdf() || !testing::hasPdfFont())
    GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  TempDir dir;
  dir.write("ROLL.TXT", kList);
  fs::copy_file(fs::path(KESTRAN_SOURCE_DIR) / "examples/DEMOFRM3.WS", dir.path() / "DEMOFRM3.WS");
  testing::ProgramOptions options{dir.path(), "|kestran-files pdf --paper a4 -o job-#.pdf", {}};
  options.environment = {
      {"PATH", fs::path(KESTRAN_FILES_BINARY).parent_path().string() + ":" + std::getenv("PATH")}};
  // Two two-page letters on A4 through a queue: reloading, index 1, PAUSE.
  const testing::ProgramRun run = runProgram(
      "1\n\nY\nLET\nROLL.TXT\nDEMOFRM3.WS\nY\n1\nN\nN\nNONSTD\nY\n70\nSTD\nNONE\nY\nPAUSE\nSEL\nNONE\nY\n"
      "June 3, 1991\n\n1\nY\nY\nY\nY\n2\nY\nY\nY\nY\nNONE\nY\n",
      options);
  ASSERT_EQ(run.status, 0) << run.errors;
  std::vector<int> dateLines;
  for (int job = 1; job <= 4; ++job) {
    SCOPED_TRACE(job);
    const fs::path pdf = dir.path() / ("job-" + std::to_string(job) + ".pdf");
    ASSERT_TRUE(fs::exists(pdf));
    const testing::PdfRead read = readPdf(pdf);
    EXPECT_EQ(read.pages, 1);
    for (const auto& [page, line, column, text] : placedWords(read)) {
      if (text == "June" && column == 49) dateLines.push_back(line);
    }
  }
  EXPECT_FALSE(fs::exists(dir.path() / "job-5.pdf"));
  // Each letter's first page has the date, on the same line.
  EXPECT_EQ(dateLines, (std::vector<int>{5, 5}));
}

// Standard input, an empty page inside the output kept, the empty pages at its end left out.
TEST(PdfCommand, EmptyPagesCountOnlyBeforeTheLastPrintedLine) {
  if (!testing::canReadPdf() || !testing::hasPdfFont())
    GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  TempDir dir;
  testing::ProgramOptions options{dir.path(), "", {"pdf", "--paper", "env6", "--lines", "3"}};
  options.binary = KESTRAN_FILES_BINARY;
  const std::string input = crlf({"one", "", "", "", "   ", "", "  two", "", "", "", "", "", ""});
  const testing::ProgramRun run = runProgram(input, options);
  ASSERT_EQ(run.status, 0) << run.errors;
  dir.write("out.pdf", run.output);
  const testing::PdfRead pdf = readPdf(dir.path() / "out.pdf");
  EXPECT_EQ(pdf.pages, 3);
  EXPECT_EQ(placedWords(pdf), (std::multiset<testing::PlacedWord>{{0, 0, 0, "one"}, {2, 0, 2, "two"}}));
}

// A line wider than the paper is said once, with its place and how many more there are, and cut.
TEST(PdfCommand, LinesWiderThanThePaperAreReportedOnce) {
  if (!testing::canReadPdf() || !testing::hasPdfFont())
    GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  TempDir dir;
  dir.write("wide.txt", crlf({"fits", std::string(82, 'x'), std::string(83, 'y'), "", std::string(90, 'z')}));
  const testing::FilesRun run =
      runFiles({"pdf", "--paper", "a4", "--lines", "3", "-o", "out.pdf", "wide.txt"}, dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.errors,
      "kestran-files: wide.txt: page 1, line 3 has 83 characters, and a4 paper holds 82 to the line: the "
      "rest is cut off; so have 1 more lines\n");
  EXPECT_EQ(readPdf(dir.path() / "out.pdf").pages, 2);
}

// Input that is not printed text, and wrong options: status 2, the reason on standard error, and
// nothing written, neither to standard output nor to the file of -o.
TEST(PdfCommand, RefusesWhatItCannotLayOutAndWritesNothing) {
  if (!testing::hasPdfFont()) GTEST_SKIP() << "needs fonts-dejavu-core";
  struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {"an unknown paper",
       "x\r\n",
       {"--paper", "a5"},
       "unknown paper \"a5\": the papers are letter, legal, a4, env10, env6, dl, c6, c5"},
      {"more lines than the paper holds",
       "x\r\n",
       {"--paper", "a4", "--lines", "71"},
       "a4 paper holds 70 lines at six to the inch, not 71"},
      {"no lines", "x\r\n", {"--lines", "0"}, "--lines takes a whole number of lines from 1, not \"0\""},
      {"a NUL byte",
       "Dear Ann,\r\nabc"s + '\0' + "def\r\n",
       {"--lines", "1"},
       "in.txt: not printed text: byte 0x00 at page 2, line 1, column 4 (byte 15 of the file)"},
      {"an escape",
       "\x1b"
       "E\r\n",
       {},
       "in.txt: not printed text: byte 0x1B at page 1, line 1, column 1 (byte 1 of the file)"},
      {"a CR that ends no line",
       "ab\rcd\r\n",
       {},
       "in.txt: not printed text: a CR that ends no line at page 1, line 1, column 3 (byte 3 of the file)"},
      {"an empty file", "", {}, "in.txt: it is empty: there is no page to make"},
      {"only empty lines",
       crlf({"", "   ", ""}),
       {},
       "in.txt: it holds nothing but empty lines: there is no page to make"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("in.txt", c.input);
    std::vector<std::string> arguments{"pdf"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    if (std::string(c.what) == "a NUL byte") {
      testing::manualSays("kestran-files.1",
                          "printer.txt: " + c.message.substr(std::string("in.txt: ").size()));
    }
    for (const bool toFile : {false, true}) {
      std::vector<std::string> call = arguments;
      if (toFile) call.insert(call.end(), {"-o", "out.pdf"});
      call.push_back("in.txt");
      const testing::FilesRun run = runFiles(call, dir.path());
      EXPECT_EQ(run.status, 2);
      EXPECT_TRUE(run.errors.starts_with("kestran-files: " + c.message + "\n")) << run.errors;
      EXPECT_EQ(run.output, "");
      EXPECT_FALSE(fs::exists(dir.path() / "out.pdf"));
    }
  }
}

}  // namespace
}  // namespace kestran
