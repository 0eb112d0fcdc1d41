// Letters and envelopes printed by KESTRAN with the answers the documents give, made PDFs with the
// documented pdf options, and measured with pdftotext -bbox: every word of each address inside the
// zone the design notes' table gives for its window or envelope, addresses taller than a window
// named, a printer's shift moving the page, and pages of another paper told.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files_pdf_pages.h"
#include "files_run.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

namespace fs = std::filesystem;
using testing::crlf;
using testing::fileBytes;
using testing::PdfRead;
using testing::PdfWord;
using testing::readPdf;
using testing::runFiles;
using testing::runProgram;
using testing::TempDir;

constexpr double kMillimetre = 72 / 25.4;

// A zone as docs/printers.md's table gives it, in points from the page's top left corner.
struct Zone {
  std::string paper;
  double left, right, top, bottom;
  int lines = 0;  // a window's: the address lines it takes
};

// The table of address zones in docs/printers.md: its rows "| name | paper | left | right | top |
// bottom | lines | ... |", in millimetres.
std::map<std::string, Zone> documentedZones() {
  const std::string notes = fileBytes(fs::path(KESTRAN_SOURCE_DIR) / "docs/printers.md");
  const std::regex row(
      R"(\n\| `([a-z0-9-]+)` \| `([a-z0-9]+)` \| ([0-9.]+) \| ([0-9.]+) \| ([0-9.]+) \| ([0-9.]+) \| ([0-9]*) \|)");
  std::map<std::string, Zone> zones;
  for (auto it = std::sregex_iterator(notes.begin(), notes.end(), row); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    zones[m[1]] = {m[2], std::stod(m[3]) * kMillimetre, std::stod(m[4]) * kMillimetre,
                   std::stod(m[5]) * kMillimetre, std::stod(m[6]) * kMillimetre,
                   m[7].length() > 0 ? std::stoi(m[7]) : 0};
  }
  return zones;
}

// Entries of four and of six address lines, each line short enough for the narrowest window.
const std::vector<std::vector<std::string>> kAddresses = {
    {"Ms. Wilma Brook", "9 Heron Row", "Fenwick 30502", "USA"},
    {"Frau Erika Lindqvist", "Lindqvist & Toll GmbH", "Abteilung Einkauf", "Postfach 12 34",
     "10117 Berlin", "GERMANY"},
};

std::string list() {
  std::vector<std::string> lines{"RET", "Kestrel Hill Society", "40 Quarry Lane", "Ashcombe Vale 30100", "-"};
  for (std::size_t i = 0; i < kAddresses.size(); ++i) {
    lines.push_back(std::to_string(i + 1) + "*");
    lines.insert(lines.end(), kAddresses[i].begin(), kAddresses[i].end());
    lines.insert(lines.end(), {"-", "Dear friend:"});
  }
  return crlf(lines);
}

// A short letter of our own, its lines well inside every sheet once moved.
const std::string kLetter = crlf({"We write to tell you that the hall opens again", "on the first of May.", "",
                                  "Yours,", "The Society"});

// The two entries' letters, a continuous batch on standard margins, or their envelopes.
std::string print(const TempDir& dir, bool letters, const std::string& paper, bool returnAddress = true) {
  dir.write("ROLL.TXT", list());
  dir.write("LETTER.TXT", kLetter);
  const std::string answers =
      letters ? "1\n\nY\nLET\nROLL.TXT\nLETTER.TXT\nN\nNONE\n" + paper +
                    "NONE\nY\nCONT\nBATCH\n2\nNONE\nY\nJune 3, 1991\n\n1\nY\nY\nNONE\nY\n"
              : "1\n\nY\nENV\nROLL.TXT\n" + paper + (returnAddress ? "Y\n" : "N\n") +
                    "CONT\nBATCH\n2\nNONE\n1\nY\nN\nNONE\nNONE\nY\n";
  const testing::ProgramRun run = runProgram(answers, {dir.path(), "", {}});
  EXPECT_EQ(run.status, 0) << run.errors;
  return fileBytes(dir.path() / "printer.txt");
}

// The words of page `page` that belong to the address of `entry`.
std::vector<PdfWord> addressWords(const PdfRead& pdf, int page, const std::vector<std::string>& address) {
  std::set<std::string> words;
  for (const std::string& line : address) {
    std::istringstream split(line);
    for (std::string word; split >> word;) words.insert(word);
  }
  std::vector<PdfWord> found;
  for (const PdfWord& word : pdf.words) {
    if (word.page == page && words.contains(word.text)) found.push_back(word);
  }
  return found;
}

void expectInside(const std::vector<PdfWord>& words, const Zone& zone, std::size_t atLeast) {
  EXPECT_GE(words.size(), atLeast);
  for (const PdfWord& word : words) {
    EXPECT_GE(word.xMin, zone.left) << word.text;
    EXPECT_LE(word.xMax, zone.right) << word.text;
    EXPECT_GE(word.yMin, zone.top) << word.text;
    EXPECT_LE(word.yMax, zone.bottom) << word.text;
  }
}

std::size_t wordCount(const std::vector<std::string>& lines) {
  std::size_t count = 0;
  for (const std::string& line : lines) {
    std::istringstream split(line);
    for (std::string word; split >> word;) ++count;
  }
  return count;
}

// Letters in window envelopes: the documented answers, then pdf --window; the address of four lines
// lies in every window, the one of six where the window takes six and is named where it does not.
TEST(PdfWindow, LettersPrintedWithTheDocumentedAnswersShowTheirAddressInTheWindow) {
  if (!testing::canReadPdf() || !testing::hasPdfFont())
    GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  const std::map<std::string, Zone> zones = documentedZones();
  struct Case {
    const char* window;
    std::string answers;  // the paper's, as the guide gives them
    std::vector<std::string> options;
  } cases[] = {
      {"din5008-a", "N\nN\nNONSTD\nY\n70\nSTD\n", {"--window", "din5008-a"}},
      {"din5008-b", "N\nN\nNONSTD\nY\n66\nSTD\n", {"--lines", "66", "--window", "din5008-b"}},
      {"us10", "Y\n", {"--window", "us10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    ASSERT_TRUE(zones.contains(c.window)) << "docs/printers.md's table has no row for it";
    const Zone& zone = zones.at(c.window);
    TempDir dir;
    print(dir, true, c.answers);
    std::vector<std::string> arguments{"pdf", "--paper", zone.paper};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.insert(arguments.end(), {"-o", "out.pdf", "printer.txt"});
    const testing::FilesRun made = runFiles(arguments, dir.path());
    const PdfRead pdf = readPdf(dir.path() / "out.pdf");
    ASSERT_EQ(pdf.pages, 2) << made.errors;
    for (int page = 0; page < 2; ++page) {
      const std::vector<std::string>& address = kAddresses[static_cast<std::size_t>(page)];
      if (address.size() <= static_cast<std::size_t>(zone.lines)) {
        expectInside(addressWords(pdf, page, address), zone, wordCount(address));
      }
    }
    if (kAddresses[1].size() > static_cast<std::size_t>(zone.lines)) {
      EXPECT_EQ(made.status, 1);
      EXPECT_NE(made.errors.find("printer.txt: page 2: the address that begins \"Frau Erika Lindqvist\" has 6 "
                                 "lines, and the " +
                                 std::string(c.window) + " window takes " + std::to_string(zone.lines)),
                std::string::npos)
          << made.errors;
    } else {
      EXPECT_EQ(made.status, 0) << made.errors;
      EXPECT_EQ(made.errors, "");
    }
  }
}

// Envelopes with the guide's answers and the documented pdf --shift: each address inside the post's
// reading zone, and the return address clear of the outer 5 mm a printer cannot print.
TEST(PdfWindow, EnvelopesPrintedWithTheDocumentedAnswersKeepTheAddressInTheReadingZone) {
  if (!testing::canReadPdf() || !testing::hasPdfFont())
    GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  const std::map<std::string, Zone> zones = documentedZones();
  const std::pair<const char*, std::string> cases[] = {
      {"env10", "#10\n"},          {"env6", "#6\n"},           {"dl", "NONSTD\n10\n26\n"},
      {"c6", "NONSTD\n33\n27\n"}, {"c5", "NONSTD\n46\n39\n"},
  };
  for (const auto& [paper, answers] : cases) {
    SCOPED_TRACE(paper);
    ASSERT_TRUE(zones.contains(paper)) << "docs/printers.md's table has no row for it";
    const Zone& zone = zones.at(paper);
    TempDir dir;
    print(dir, false, answers);
    const testing::FilesRun made =
        runFiles({"pdf", "--paper", paper, "--shift", "5,5", "-o", "out.pdf", "printer.txt"}, dir.path());
    EXPECT_EQ(made.status, 0) << made.errors;
    const PdfRead pdf = readPdf(dir.path() / "out.pdf");
    ASSERT_EQ(pdf.pages, 2);
    for (int page = 0; page < 2; ++page) {
      const std::vector<std::string>& address = kAddresses[static_cast<std::size_t>(page)];
      expectInside(addressWords(pdf, page, address), zone, wordCount(address));
      for (const PdfWord& word : pdf.words) {
        if (word.page != page) continue;
        EXPECT_GE(word.xMin, 5 * kMillimetre - 0.01) << word.text;
        EXPECT_GE(word.yMin, 5 * kMillimetre - 1.5) << word.text;
        EXPECT_LE(word.xMax, pdf.sizes[0].first - 5 * kMillimetre) << word.text;
      }
    }
  }
}

// A printer's offset moves every character by the millimetres given, negative ones too; what the
// move pushes past the printer's margin is named with the text --width that keeps it clear.
TEST(PdfWindow, ShiftMovesThePageAndNamesWhatPassesThePrintersMargin) {
  if (!testing::canReadPdf() || !testing::hasPdfFont())
    GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  TempDir dir;
  dir.write("page.txt", crlf({"", "", "", "     Origin", std::string(79, ' ') + "Z"}));
  ASSERT_EQ(runFiles({"pdf", "--paper", "a4", "-o", "still.pdf", "page.txt"}, dir.path()).status, 0);
  const PdfRead still = readPdf(dir.path() / "still.pdf");
  struct Case {
    const char* shift;
    double x, y;  // mm
    bool passes;  // the Z of column 80 passes the right margin
  } cases[] = {{"1.5,4", 1.5, 4, false}, {"-2.5,-1", -2.5, -1, false}, {"5,0", 5, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shift);
    const testing::FilesRun made = runFiles({"pdf", "--paper", "a4", "--shift", c.shift, "-o", "moved.pdf",
                                             "page.txt"},
                                            dir.path());
    const PdfRead moved = readPdf(dir.path() / "moved.pdf");
    ASSERT_EQ(moved.words.size(), still.words.size());
    for (std::size_t i = 0; i < moved.words.size(); ++i) {
      EXPECT_NEAR(moved.words[i].xMin - still.words[i].xMin, c.x * kMillimetre, 0.01);
      EXPECT_NEAR(moved.words[i].yMin - still.words[i].yMin, c.y * kMillimetre, 0.01);
    }
    if (c.passes) {
      EXPECT_EQ(made.status, 1);
      EXPECT_EQ(made.errors,
                "kestran-files: page.txt: page 1, line 5 reaches column 80, past the printer's margin 5 mm from "
                "the right edge once the page is moved: wrap the letter with kestran-files text --width 73\n");
    } else {
      EXPECT_EQ(made.status, 0) << made.errors;
    }
  }
  for (const char* bad : {"3", "3,", "a,1", "1,2,3", "200,0", "nan,0"}) {
    const testing::FilesRun refused = runFiles({"pdf", "--shift", bad, "page.txt"}, dir.path());
    EXPECT_EQ(refused.status, 2) << bad;
    EXPECT_TRUE(refused.errors.starts_with("kestran-files: --shift takes X,Y in millimetres")) << refused.errors;
  }
}

// The calibration page: one page of the paper, rulers numbered from its edges (a number n stands
// just right of its mark at n units), moved whole by a shift.
TEST(PdfWindow, CalibrationPageHasRulersFromTheEdgesMovedByTheShift) {
  if (!testing::canReadPdf() || !testing::hasPdfFont())
    GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  TempDir dir;
  for (const auto& [paper, width, shift, dx, dy] :
       std::vector<std::tuple<std::string, double, std::string, double, double>>{
           {"a4", 210 * kMillimetre, "0,0", 0, 0}, {"letter", 612, "-1.5,2", -1.5, 2}, {"dl", 220 * kMillimetre, "0,0", 0, 0}}) {
    SCOPED_TRACE(paper);
    const testing::FilesRun made =
        runFiles({"pdf", "--calibration", "--paper", paper, "--shift", shift, "-o", "cal.pdf"}, dir.path());
    ASSERT_EQ(made.status, 0) << made.errors;
    const PdfRead pdf = readPdf(dir.path() / "cal.pdf");
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_NEAR(pdf.sizes[0].first, width, 0.01);
    // The top ruler's 50 (mm) and the foot ruler's 3 (inches).
    bool fifty = false, three = false;
    for (const PdfWord& word : pdf.words) {
      if (word.text == "50" && word.yMin < 15 * kMillimetre + dy * kMillimetre)
        fifty = fifty || std::abs(word.xMin - (50 + dx) * kMillimetre - 1) < 0.05;
      if (word.text == "3" && word.yMin > pdf.sizes[0].second - 15 * kMillimetre)
        three = three || std::abs(word.xMin - 3 * 72 - dx * kMillimetre - 1) < 0.05;
    }
    EXPECT_TRUE(fifty) << "the 50 mm mark";
    EXPECT_TRUE(three) << "the 3 inch mark";
  }
  EXPECT_EQ(runFiles({"pdf", "--calibration", "printer.txt"}, dir.path()).status, 2);
}

// Pages of letter paper (66 lines) laid on A4 (70 lines) drift down the sheets: told with the paper
// they fit and the first page that begins inside another page's letter.
TEST(PdfWindow, PagesOfAnotherPaperAreTold) {
  if (!testing::hasPdfFont()) GTEST_SKIP() << "needs fonts-dejavu-core";
  TempDir dir;
  // Three letter pages as KESTRAN prints them on continuous paper: the date on line 7, the address
  // from line 13, the page number on line 65, and the line past the last page.
  std::vector<std::string> lines;
  for (int page = 1; page <= 3; ++page) {
    for (int line = 1; line <= 66; ++line) {
      lines.push_back(line == 7 ? "     June 3, 1991" : line == 13 ? "     Ms. Wilma Brook"
                                                   : line == 65 ? "     " + std::to_string(page) : "");
    }
  }
  lines.push_back("");
  dir.write("printer.txt", crlf(lines));
  const testing::FilesRun onA4 = runFiles({"pdf", "--paper", "a4", "-o", "out.pdf", "printer.txt"}, dir.path());
  EXPECT_EQ(onA4.status, 1);
  EXPECT_EQ(onA4.errors,
            "kestran-files: printer.txt: it holds 199 lines, whole pages of 66 lines as on letter paper, and not "
            "whole pages of the 70 lines of a4: page 3 begins inside a page that starts on page 2; give --paper "
            "letter\n");
  EXPECT_TRUE(fs::exists(dir.path() / "out.pdf"));
  // Two pages drift too, though no page begins inside another's text.
  lines.erase(lines.begin() + 132, lines.end() - 1);
  dir.write("two.txt", crlf(lines));
  EXPECT_EQ(runFiles({"pdf", "--paper", "a4", "-o", "out.pdf", "two.txt"}, dir.path()).errors,
            "kestran-files: two.txt: it holds 133 lines, whole pages of 66 lines as on letter paper, and not whole "
            "pages of the 70 lines of a4; give --paper letter\n");
  // On its own paper, or with the page's length chosen, nothing is told.
  EXPECT_EQ(runFiles({"pdf", "--paper", "letter", "-o", "out.pdf", "printer.txt"}, dir.path()).status, 0);
  EXPECT_EQ(runFiles({"pdf", "--paper", "a4", "--lines", "66", "-o", "out.pdf", "printer.txt"}, dir.path()).status,
            0);
}

// A line of 16 MiB costs a page's width, not its length; and a character the edge would cut is left
// out whole, from the drawing and from the text layer alike.
TEST(PdfWindow, ALongLineIsCutAtACharactersEdgeInLittleMemory) {
  if (!testing::canReadPdf() || !testing::hasPdfFont())
    GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  TempDir dir;
  // On C6 (162 mm, 63 whole columns) from column 33: 31 characters fit, the 32nd would be cut.
  dir.write("c6.txt", crlf({std::string(32, ' ') + std::string(31, 'a') + "b"}));
  const testing::FilesRun c6 = runFiles({"pdf", "--paper", "c6", "-o", "c6.pdf", "c6.txt"}, dir.path());
  EXPECT_EQ(c6.status, 1);
  const PdfRead pdf = readPdf(dir.path() / "c6.pdf");
  ASSERT_EQ(pdf.words.size(), 1u);
  EXPECT_EQ(pdf.words[0].text, std::string(31, 'a'));
  EXPECT_LE(pdf.words[0].xMax, 162 * kMillimetre);

  dir.write("long.txt", std::string(16 * 1024 * 1024, 'x') + "\r\n");
  dir.write("short.txt", std::string(100, 'x') + "\r\n");
  // Measured beside a short line's run: a child's peak counts the pages it shares with this test.
  const testing::MeasuredRun small =
      testing::runFilesMeasured({"pdf", "-o", "short.pdf", "short.txt"}, dir.path(), {}, 120);
  const testing::MeasuredRun run =
      testing::runFilesMeasured({"pdf", "-o", "long.pdf", "long.txt"}, dir.path(), {}, 120);
  EXPECT_EQ(run.status, 1);
  EXPECT_LT(run.peakKilobytes - small.peakKilobytes, 16 * 1024)
      << "short " << small.peakKilobytes << " KB, 16 MiB " << run.peakKilobytes << " KB";
  EXPECT_EQ(readPdf(dir.path() / "long.pdf").words.at(0).text, std::string(85, 'x'));
}

}  // namespace
}  // namespace kestran
