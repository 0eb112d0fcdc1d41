// kestran-files labels, as a user meets it: for each sheet of labels, every label's first line read
// back from the PDF inside that label's place on the sheet, a partly used sheet, an address too long
// for its label, continuous stock for a line printer, a list with faults labelled as KESTRAN prints
// its envelopes, and what is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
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
using testing::crlf;
using testing::fileBytes;
using testing::PdfRead;
using testing::PdfWord;
using testing::readPdf;
using testing::runFiles;
using testing::TempDir;

constexpr double kInch = 72;
constexpr double kMillimetre = kInch / 25.4;

// A sheet by its layout, in the units it is sold in: labels across and down, a label's width and
// height, the margins to the first label, and the pitch from one label to the next.
struct Sheet {
  const char* name;
  const char* code;
  int across, down;
  double unit;  // points
  double paperWidth, paperHeight;
  double width, height, top, side, pitchAcross, pitchDown;
};

const Sheet kSheets[] = {
    {"2.625x1in-30", "5160", 3, 10, kInch, 8.5, 11, 2.625, 1, 0.5, 0.1875, 2.75, 1},
    {"4x1in-20", "5161", 2, 10, kInch, 8.5, 11, 4, 1, 0.5, 0.15625, 4.1875, 1},
    {"4x1.33in-14", "5162", 2, 7, kInch, 8.5, 11, 4, 4.0 / 3, 5.0 / 6, 0.15625, 4.1875, 4.0 / 3},
    {"4x2in-10", "5163", 2, 5, kInch, 8.5, 11, 4, 2, 0.5, 0.15625, 4.1875, 2},
    {"63.5x38.1mm-21", "L7160", 3, 7, kMillimetre, 210, 297, 63.5, 38.1, 15.15, 7.25, 66.0, 38.1},
    {"99.1x38.1mm-14", "L7163", 2, 7, kMillimetre, 210, 297, 99.1, 38.1, 15.15, 4.65, 101.6, 38.1},
    {"99.1x33.9mm-16", "L7162", 2, 8, kMillimetre, 210, 297, 99.1, 33.9, 12.9, 4.65, 101.6, 33.9},
    {"63.5x33.9mm-24", "L7159", 3, 8, kMillimetre, 210, 297, 63.5, 33.9, 12.9, 7.25, 66.0, 33.9},
    {"99.1x67.7mm-8", "L7165", 2, 4, kMillimetre, 210, 297, 99.1, 67.7, 13.1, 4.65, 101.6, 67.7},
};

struct Box {
  double left, top, right, bottom;
};

// The place of label `place` (from 0, across and then down), in points.
Box labelBox(const Sheet& sheet, int place) {
  const double left = (sheet.side + (place % sheet.across) * sheet.pitchAcross) * sheet.unit;
  const double top = (sheet.top + (place / sheet.across) * sheet.pitchDown) * sheet.unit;
  return {left, top, left + sheet.width * sheet.unit, top + sheet.height * sheet.unit};
}

bool inside(const PdfWord& word, const Box& box) {
  constexpr double kEdge = 0.01;
  return word.xMin >= box.left - kEdge && word.xMax <= box.right + kEdge && word.yMin >= box.top - kEdge &&
         word.yMax <= box.bottom + kEdge;
}

// A list of `count` entries numbered from 1, each with a name that says its number, a street and a
// town, with a return address first.
std::string numberedList(int count) {
  std::vector<std::string> lines{"RET", "Kestrel Hill Society", "40 Quarry Lane", "Ashcombe Vale 30100", "-"};
  for (int i = 1; i <= count; ++i) {
    lines.insert(lines.end(),
                 {std::to_string(i) + "*", "Member-" + std::to_string(i) + " Quill",
                  "Flat " + std::to_string(i) + ", Harbour Road", "Eastmere 30633", "-", "Dear Member:"});
  }
  return crlf(lines);
}

// The words of a page, by their text.
std::map<std::string, PdfWord> wordsOf(const PdfRead& pdf, int page) {
  std::map<std::string, PdfWord> words;
  for (const PdfWord& word : pdf.words) {
    if (word.page == page) words.emplace(word.text, word);
  }
  return words;
}

TEST(Labels, EverySheetPutsEachAddressInsideItsLabel) {
  if (!testing::canReadPdf() || !testing::hasPdfFont())
    GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  for (const Sheet& sheet : kSheets) {
    SCOPED_TRACE(sheet.name);
    TempDir dir;
    const int perSheet = sheet.across * sheet.down;
    dir.write("LIST.TXT", numberedList(perSheet));
    for (const char* named : {sheet.name, sheet.code}) {
      const testing::FilesRun run =
          runFiles({"labels", "--sheet", named, "-o", "out.pdf", "LIST.TXT"}, dir.path());
      ASSERT_EQ(run.status, 0) << run.errors;
      const PdfRead pdf = readPdf(dir.path() / "out.pdf");
      ASSERT_EQ(pdf.pages, 1);
      EXPECT_NEAR(pdf.sizes[0].first, sheet.paperWidth * sheet.unit, 0.01);
      EXPECT_NEAR(pdf.sizes[0].second, sheet.paperHeight * sheet.unit, 0.01);
      const std::map<std::string, PdfWord> words = wordsOf(pdf, 0);
      for (int place = 0; place < perSheet; ++place) {
        const auto first = words.find("Member-" + std::to_string(place + 1));
        ASSERT_NE(first, words.end()) << "label " << place + 1;
        EXPECT_TRUE(inside(first->second, labelBox(sheet, place))) << "label " << place + 1;
      }
      // Every word of the sheet is inside some label.
      for (const PdfWord& word : pdf.words) {
        bool placed = false;
        for (int place = 0; place < perSheet && !placed; ++place)
          placed = inside(word, labelBox(sheet, place));
        EXPECT_TRUE(placed) << word.text;
      }
    }
  }
}

// 25 entries from the third label of the third row: seven places left empty on the first sheet,
// fourteen labels on it, the other eleven on a second.
TEST(Labels, PartlyUsedSheetAndSecondSheet) {
  if (!testing::canReadPdf() || !testing::hasPdfFont())
    GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  const Sheet& sheet = kSheets[4];  // 21 labels of 63.5 x 38.1 mm
  TempDir dir;
  dir.write("LIST.TXT", numberedList(25));
  const testing::FilesRun run =
      runFiles({"labels", "--sheet", sheet.name, "--start", "3,2", "-o", "out.pdf", "LIST.TXT"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.errors;
  const PdfRead pdf = readPdf(dir.path() / "out.pdf");
  ASSERT_EQ(pdf.pages, 2);
  ASSERT_EQ(runFiles({"labels", "--sheet", sheet.name, "-o", "whole.pdf", "LIST.TXT"}, dir.path()).status, 0);
  EXPECT_EQ(readPdf(dir.path() / "whole.pdf").pages, 2) << "21 labels, then 4 on a second sheet";
  for (const PdfWord& word : pdf.words) {
    for (int place = 0; word.page == 0 && place < 7; ++place) {
      EXPECT_FALSE(inside(word, labelBox(sheet, place))) << word.text << " in place " << place + 1;
    }
  }
  for (int entry = 1; entry <= 25; ++entry) {
    const int page = entry <= 14 ? 0 : 1;
    const int place = entry <= 14 ? entry + 6 : entry - 15;
    const std::map<std::string, PdfWord> words = wordsOf(pdf, page);
    const auto first = words.find("Member-" + std::to_string(entry));
    ASSERT_NE(first, words.end()) << "entry " << entry;
    EXPECT_TRUE(inside(first->second, labelBox(sheet, place))) << "entry " << entry;
  }

  // Only some entries; and return-address labels filling the rest of a sheet.
  ASSERT_EQ(runFiles({"labels", "--sheet", sheet.code, "--entries", "4-6", "-o", "some.pdf", "LIST.TXT"},
                     dir.path())
                .status,
            0);
  std::vector<std::string> names;
  for (const PdfWord& word : readPdf(dir.path() / "some.pdf").words) {
    if (word.text.starts_with("Member-")) names.push_back(word.text);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Member-4", "Member-5", "Member-6"}));
  ASSERT_EQ(
      runFiles({"labels", "--sheet", sheet.code, "--return", "--start", "7,1", "-o", "ret.pdf", "LIST.TXT"},
               dir.path())
          .status,
      0);
  const PdfRead returns = readPdf(dir.path() / "ret.pdf");
  int kestrels = 0;
  for (const PdfWord& word : returns.words) {
    if (word.text == "Kestrel") {
      ++kestrels;
      EXPECT_GE(word.yMin, labelBox(sheet, 18).top);
    }
    EXPECT_NE(word.text.substr(0, 7), "Member-");
  }
  EXPECT_EQ(kestrels, 3) << "the last row's three labels";
}

// An address too long and too wide for its label is named, set at the smallest size and cut at the
// label's edges; the labels around it keep their own places.
TEST(Labels, AddressTooLongIsReportedAndCutAtItsLabel) {
  if (!testing::canReadPdf() || !testing::hasPdfFont())
    GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  const Sheet& sheet = kSheets[0];
  std::vector<std::string> lines{"1*", "Ada Short", "1 Low Road", "-", "Dear Ada:", "2*"};
  for (int i = 1; i <= 10; ++i) lines.push_back("Line" + std::to_string(i) + " " + std::string(50, 'w'));
  lines.insert(lines.end(), {"-", "Dear Sir:", "3*", "Bo Next", "3 High Lane", "-", "Dear Bo:"});
  TempDir dir;
  dir.write("LIST.TXT", crlf(lines));
  const testing::FilesRun run = runFiles({"labels", "-o", "out.pdf", "LIST.TXT"}, dir.path());
  EXPECT_EQ(run.status, 1);
  const std::string cut =
      "kestran-files: LIST.TXT: entry 2: its address of 10 lines, the longest 57 characters, does not fit a "
      "label of 2 5/8 x 1 in at 7 pt: it is printed cut\n";
  ASSERT_EQ(run.errors.substr(0, cut.size()), cut) << run.errors;
  // Lines that wide do not fit a #10 envelope either, which check says after the note.
  EXPECT_NE(run.errors.find("\nLIST.TXT:7: this address line has 56 characters"), std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("run kestran-files check LIST.TXT\n"), std::string::npos) << run.errors;
  testing::manualSays(
      "kestran-files.1",
      "ROLL.TXT" + cut.substr(std::string("kestran-files: LIST.TXT").size(), cut.size() - 24));
  const PdfRead pdf = readPdf(dir.path() / "out.pdf");
  const std::set<std::string> first{"Ada", "Short", "1", "Low", "Road"},
      third{"Bo", "Next", "3", "High", "Lane"};
  int longLines = 0;
  for (const PdfWord& word : pdf.words) {
    const int place = first.contains(word.text) ? 0 : third.contains(word.text) ? 2 : 1;
    if (word.text.starts_with("Line")) ++longLines;
    EXPECT_TRUE(inside(word, labelBox(sheet, place))) << word.text;
  }
  EXPECT_GT(longLines, 0);
  EXPECT_LT(longLines, 10) << "the lines that do not fit are left out";
}

// Continuous label stock: each label its lines and empty ones to make it up, in code page 437 with
// CR LF, as KESTRAN prints; an address of more lines than a label is said and cut.
TEST(Labels, TextForContinuousStock) {
  TempDir dir;
  dir.write("LIST.TXT", crlf({"1*",
                              "Jos\x82 Garc\xa1"
                              "a",
                              "Pla\x87"
                              "a Major 7",
                              "-", "Querido:", "2*", "a", "b", "c", "d", "-", "Dear D:"}));
  struct Case {
    std::vector<std::string> options;
    std::string output;
    std::string errors;
  } cases[] = {
      {{},
       crlf({"Jos\x82 Garc\xa1"
             "a",
             "Pla\x87"
             "a Major 7",
             "", "", "", "", "a", "b", "c", "d", "", ""}),
       ""},
      {{"--label-lines", "3"},
       crlf({"Jos\x82 Garc\xa1"
             "a",
             "Pla\x87"
             "a Major 7",
             "", "a", "b", "c"}),
       "kestran-files: LIST.TXT: entry 2: its address of 4 lines does not fit a label of 3 lines: it is "
       "printed "
       "cut\n"},
      {{"--entries", "2-2", "--label-lines", "4"}, crlf({"a", "b", "c", "d"}), ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"labels", "--text"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("LIST.TXT");
    const testing::FilesRun run = runFiles(arguments, dir.path());
    EXPECT_EQ(run.status, c.errors.empty() ? 0 : 1);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, c.errors);
  }
}

// A list whose envelope lookups land elsewhere than the user meant: each label holds what KESTRAN
// prints on that entry's envelope, and check's findings follow on standard error.
TEST(Labels, ListWithFaultsIsLabelledAsKestranPrintsItsEnvelopes) {
  TempDir dir;
  // The address line "2 Elm Road" is where the lookup of entry 2 starts.
  dir.write("LIST.TXT",
            crlf({"1*", "Ms. Nell Fairweather", "2 Elm Road", "Dunmore 30915", "-", "Dear Nell:", "2*",
                  "Mr. Ivo Stark", "8 Cliff Walk", "Eastmere 30633", "-", "Dear Mr. Stark:", "3*",
                  "Mx. Rue Tamsin", "5 Dock Street", "Harrow Bend 30211", "-", "Dear Rue:"}));
  const testing::ProgramRun printed = testing::runProgram(
      "1\n\nY\nENV\nLIST.TXT\n\nN\nCONT\nBATCH\n3\nNONE\n1\nY\nN\nNONE\nNONE\nY\n", {dir.path(), "", {}});
  ASSERT_EQ(printed.status, 0) << printed.errors;
  // The addressee lines of the #10 envelopes, from column 36.
  std::vector<std::string> onEnvelopes;
  const std::string envelopes = fileBytes(dir.path() / "printer.txt");
  for (std::size_t at = 0, end; (end = envelopes.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = envelopes.substr(at, end - at);
    if (line.size() > 35) onEnvelopes.push_back(line.substr(35));
  }
  ASSERT_EQ(onEnvelopes.size(), 7u);

  const testing::FilesRun run = runFiles({"labels", "--text", "--label-lines", "4", "LIST.TXT"}, dir.path());
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> onLabels;
  for (std::size_t at = 0, end; (end = run.output.find("\r\n", at)) != std::string::npos; at = end + 2) {
    if (end > at) onLabels.push_back(run.output.substr(at, end - at));
  }
  EXPECT_EQ(onLabels, onEnvelopes);
  EXPECT_EQ(onLabels[3], "Dunmore 30915") << "entry 2 as its envelope has it";
  EXPECT_TRUE(run.errors.starts_with("LIST.TXT:3: ")) << run.errors;
  EXPECT_TRUE(
      run.errors.ends_with("kestran-files: check finds 1 thing in this list: the labels are as KESTRAN "
                           "would print it; run kestran-files check LIST.TXT\n"))
      << run.errors;
}

TEST(Labels, RefusesWhatItCannotLabel) {
  if (!testing::hasPdfFont()) GTEST_SKIP() << "needs fonts-dejavu-core";
  struct Case {
    const char* what;
    std::string list;
    std::vector<std::string> options;
    std::string message;
  } cases[] = {
      {"an unknown sheet",
       numberedList(2),
       {"--sheet", "5999"},
       "unknown sheet \"5999\": kestran-files labels --sheet list names them"},
      {"a start off the sheet",
       numberedList(2),
       {"--sheet", "L7160", "--start", "8,1"},
       "--start 8,1: a sheet of 63.5x38.1mm-21 has 7 rows of 3 labels"},
      {"a start of no label",
       numberedList(2),
       {"--start", "0,1"},
       "--start takes ROW,COLUMN of a label on the sheet, not \"0,1\""},
      {"entries backwards",
       numberedList(2),
       {"--entries", "5-2"},
       "--entries takes FIRST-LAST, two entry numbers, not \"5-2\""},
      {"a start on continuous stock",
       numberedList(2),
       {"--text", "--start", "1,1"},
       "--start is for sheets of labels: --text prints them on continuous stock"},
      {"an empty file", "", {}, "LIST.TXT: it holds no entry: no line is a number and \"*\""},
      {"a list with no entries",
       crlf({"RET", "Kestrel Hill Society", "-"}),
       {},
       "LIST.TXT: it holds no entry: no line is a number and \"*\""},
      {"no entry in the range",
       numberedList(2),
       {"--entries", "3-9"},
       "LIST.TXT: it holds no entry numbered 3 to 9"},
      {"return labels without RET",
       crlf({"1*", "Ann Lee", "-", "Dear Ann:"}),
       {"--return"},
       "LIST.TXT: it holds no return address: no line is exactly \"RET\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("LIST.TXT", c.list);
    std::vector<std::string> arguments{"labels"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.insert(arguments.end(), {"-o", "out.pdf", "LIST.TXT"});
    const testing::FilesRun run = runFiles(arguments, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.errors.starts_with("kestran-files: " + c.message + "\n")) << run.errors;
    EXPECT_FALSE(fs::exists(dir.path() / "out.pdf"));
  }
}

}  // namespace
}  // namespace kestran
