// kestran-files labels, as a user meets it: for each sheet of labels, every label's first line read
// back from the PDF inside that label's place on the sheet, a partly used sheet, an address too long
// for its label, continuous stock for a line printer, a list with faults labelled as KESTRAN prints
// its envelopes, and what is refused. Continuous stock, built without cairo too, is tried in
// files_labels_text_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>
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

// Addresses of a sheet that do not all fit at 12 pt: every label at one size, and not below 8 pt;
// a long line wrapped at a blank, a label short of lines leaving out the line before its last three
// but never the town or the country, a line with no blank cut, each named by entry and line; every word 3 mm
// inside its label.
TEST(Labels, OneSizeASheetAndEveryLineKeptOrNamed) {
  if (!testing::canReadPdf() || !testing::hasPdfFont())
    GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  const Sheet& sheet = kSheets[0];  // 2 5/8 x 1 in
  const std::vector<std::vector<std::string>> addresses = {
      {"Ada Short", "1 Low Road", "Omaha, NE 68102"},
      {"Dr. Wilhelmina Fairweather", "Fairweather & Sons Ltd", "Attn: Accounts Payable", "1200 Farnam Street",
       "Omaha, NE 68102", "USA"},
      {"Bo Next", "Department of Regional Planning and Housing", "3 High Lane", "Lincoln, NE 68508"},
      {"Cy Long", std::string(45, 'X'), "Fremont, NE 68025"},
  };
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    lines.push_back(std::to_string(i + 1) + "*");
    lines.insert(lines.end(), addresses[i].begin(), addresses[i].end());
    lines.insert(lines.end(), {"-", "Dear friend:"});
  }
  TempDir dir;
  dir.write("LIST.TXT", crlf(lines));
  const testing::FilesRun run = runFiles({"labels", "-o", "out.pdf", "LIST.TXT"}, dir.path());
  EXPECT_EQ(run.status, 1);
  const std::string leftOut = "kestran-files: LIST.TXT: entry 2: line 3, \"Attn: Accounts Payable\", is left out: ";
  EXPECT_TRUE(run.errors.starts_with(leftOut)) << run.errors;
  const std::regex cut(R"re(kestran-files: LIST.TXT: entry 4: line 2 is cut after (\d+) characters, the most the )re"
                       R"re(label holds to the line at 8 pt: "(X+)" is not printed\n)re");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.errors, m, cut)) << run.errors;
  EXPECT_EQ(std::stoul(m[1]) + m[2].length(), 45u);
  EXPECT_EQ(run.errors.find("entry 3"), std::string::npos) << "entry 3 is wrapped, not cut: " << run.errors;
  testing::manualSays("kestran-files.1", "is left out: the label holds");

  const PdfRead pdf = readPdf(dir.path() / "out.pdf");
  std::map<std::string, PdfWord> words;
  std::set<double> heights;
  for (const PdfWord& word : pdf.words) {
    words.emplace(word.text, word);
    heights.insert(std::round((word.yMax - word.yMin) * 100) / 100);
  }
  EXPECT_EQ(heights.size(), 1u) << "one font size on the sheet";
  EXPECT_NEAR(*heights.begin(), 8 * 1.164, 0.2) << "8 pt, the size the longest address needs";
  // The name, and the last three lines of every address, are there whole.
  for (const auto& address : addresses) {
    for (std::size_t l = 0; l < address.size(); ++l) {
      if (l > 1 && l + 3 < address.size()) continue;
      if (address[l][0] == 'X') continue;
      std::istringstream split(address[l]);
      for (std::string word; split >> word;) EXPECT_TRUE(words.contains(word)) << word;
    }
  }
  EXPECT_FALSE(words.contains("Attn:")) << "left out";
  EXPECT_TRUE(words.contains("Sons")) << "the second line kept";
  // "Housing" wrapped under "and", in the same label.
  ASSERT_TRUE(words.contains("Housing") && words.contains("and"));
  EXPECT_GT(words.at("Housing").yMin, words.at("and").yMax - 0.5);
  for (const PdfWord& word : pdf.words) {
    bool placed = false;
    for (int place = 0; place < 4 && !placed; ++place) {
      Box box = labelBox(sheet, place);
      box = {box.left + 3 * kMillimetre, box.top + 3 * kMillimetre, box.right - 3 * kMillimetre,
             box.bottom - 3 * kMillimetre};
      placed = inside(word, box);
    }
    EXPECT_TRUE(placed) << word.text << " 3 mm inside a label";
  }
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
