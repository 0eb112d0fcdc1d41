// The README's recipe for sheet printers and PDF, carried out: the two-page sample letter printed to
// printer.txt, made a PDF with the README's own SHEET and texttopdf lines, and every word found on its
// sheet at its printed line (12 pt a line) and column (7.2 pt a character); and the README's answers
// for a queue, which starts each job on a fresh sheet, making every job one whole sheet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::fileBytes;
using testing::ProgramRun;
using testing::runProgram;
using testing::TempDir;

constexpr int kLinesPerSheet = 66;
constexpr double kLinePoints = 12;
constexpr double kColumnPoints = 7.2;
constexpr const char* kTextToPdf = "/usr/lib/cups/filter/texttopdf";

bool onPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The README's lines that make the letter-paper PDF: the SHEET setting and its texttopdf command.
std::string recipeFromReadme() {
  std::ifstream in(std::string(KESTRAN_SOURCE_DIR) + "/README.md");
  std::string line, sheet, command;
  while (std::getline(in, line)) {
    if (line.starts_with("    SHEET='")) sheet = line.substr(4);
    if (line.starts_with("    ") && line.find("texttopdf") != std::string::npos &&
        line.find("PageSize=Letter") != std::string::npos) {
      command = line.substr(4);
    }
  }
  if (sheet.empty() || command.empty()) return {};
  return sheet + "\n" + command + "\n";
}

// A word where it stands: sheet (from 0), line on the sheet (from 0), column (from 0), text.
using Placed = std::tuple<int, int, int, std::string>;

// The word's text as printed: HTML entities undone, and the quotes that the PDF font's standard
// encoding names quoteright and quoteleft (the bytes ' and `) read back as those bytes.
std::string unescaped(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"},   {"&gt;", ">"},        {"&quot;", "\""},     {"&apos;", "'"},
      {"&#39;", "'"}, {"\u2019", "'"}, {"\u2018", "`"}, {"&amp;", "&"},
  };
  for (const auto& [entity, plain] : entities) {
    for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
      text.replace(at, std::strlen(entity), plain);
  }
  return text;
}

TEST(SheetPrinting, ReadmeRecipePutsEveryLineOnItsSheet) {
  if (access(kTextToPdf, X_OK) != 0 || !onPath("pdftotext")) {
    GTEST_SKIP() << "needs cups-filters (texttopdf) and poppler-utils (pdftotext)";
  }
  const std::string recipe = recipeFromReadme();
  ASSERT_FALSE(recipe.empty()) << "the README's SHEET and texttopdf lines";

  TempDir dir;
  auto samples = std::filesystem::path(KESTRAN_SOURCE_DIR) / "examples";
  for (const char* name : {"DEMOROLL.WS", "DEMOFRM3.WS"}) {
    std::filesystem::copy_file(samples / name, dir.path() / name);
  }
  // One letter, for the first addressee, on standard letter paper, to printer.txt.
  ProgramRun run = runProgram(
      "1\n\nY\nLET\nDEMOROLL.WS\nDEMOFRM3.WS\nN\nNONE\nY\nNONE\nY\nCONT\nSEL\nNONE\nY\n"
      "June 3, 1991\n\n1\nY\nY\nY\nNONE\nY\n",
      {dir.path(), "", {}});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string printed = fileBytes(dir.path() / "printer.txt");

  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = printed.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(printed.substr(at, end - at));
  }
  ASSERT_GT(lines.size(), static_cast<std::size_t>(kLinesPerSheet)) << "two pages";
  std::multiset<Placed> expected;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& text = lines[i];
    for (std::size_t start = text.find_first_not_of(' '); start != std::string::npos;) {
      std::size_t end = text.find(' ', start);
      expected.emplace(static_cast<int>(i) / kLinesPerSheet, static_cast<int>(i) % kLinesPerSheet,
                       static_cast<int>(start), text.substr(start, end - start));
      start = end == std::string::npos ? end : text.find_first_not_of(' ', end);
    }
  }

  std::ofstream(dir.path() / "recipe.sh") << "cd '" << dir.path().string() << "' || exit 1\n" << recipe;
  ASSERT_EQ(std::system(("sh '" + (dir.path() / "recipe.sh").string() + "' 2>/dev/null").c_str()), 0);
  ASSERT_EQ(std::system(("pdftotext -bbox '" + (dir.path() / "letters.pdf").string() + "' '" +
                         (dir.path() / "words.html").string() + "'")
                            .c_str()),
            0);
  const std::string words = fileBytes(dir.path() / "words.html");

  const std::regex pageTag(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
  const std::regex wordTag(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re");
  std::multiset<Placed> found;
  int sheet = -1;
  double offset = -1;  // the glyphs' place within their line, the same on every line
  std::istringstream in(words);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, pageTag)) {
      ++sheet;
      EXPECT_EQ(std::stod(m[1]), 612) << "a letter sheet, 8.5 in wide";
      EXPECT_EQ(std::stod(m[2]), 792) << "and 11 in tall";
      continue;
    }
    if (!std::regex_search(line, m, wordTag)) continue;
    const double x = std::stod(m[1]);
    const double y = std::stod(m[2]);
    if (offset < 0) offset = std::fmod(y, kLinePoints);
    const int row = static_cast<int>(std::lround((y - offset) / kLinePoints));
    const int column = static_cast<int>(std::lround(x / kColumnPoints));
    // The font's advance is rounded a little (7.19997 pt): a tenth of a point is far from the next
    // column or line, and a wrong pitch or margin is off by whole points.
    EXPECT_NEAR(y, offset + row * kLinePoints, 0.1) << m[3];
    EXPECT_NEAR(x, column * kColumnPoints, 0.1) << m[3];
    found.emplace(sheet, row, column, unescaped(m[3]));
  }
  EXPECT_EQ(sheet + 1, static_cast<int>((lines.size() + kLinesPerSheet - 1) / kLinesPerSheet))
      << "the sheets the line count makes, an empty last one included";
  // Told as the words that are missing from their place, and those found elsewhere.
  std::vector<Placed> missing, stray;
  std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(), std::back_inserter(missing));
  std::set_difference(found.begin(), found.end(), expected.begin(), expected.end(), std::back_inserter(stray));
  auto told = [](const std::vector<Placed>& placed) {
    std::string out;
    for (const auto& [onSheet, row, column, text] : placed) {
      out += " sheet " + std::to_string(onSheet + 1) + " line " + std::to_string(row + 1) + " column " +
             std::to_string(column + 1) + " \"" + text + "\";";
    }
    return out;
  };
  EXPECT_TRUE(missing.empty()) << "missing:" << told(missing);
  EXPECT_TRUE(stray.empty()) << "elsewhere:" << told(stray);
}

// A queue starts every job on a fresh sheet, and the program ends a job at every question. With the
// answers the README gives for a queue (reloading paper, index 1, PAUSE) every page of every letter
// is a job of exactly one sheet, on letter and on legal paper; on continuous paper a page's bottom fill
// would run a line on into the next job's sheet.
TEST(SheetPrinting, AnswersForAQueueMakeEveryPageAJobOfOneSheet) {
  struct Case {
    const char* paper;
    std::string paperAnswers;  // to the standard letter (and legal) paper questions
    std::string pageAnswers;   // to the page questions of one letter
    int sheetLines;
    std::size_t jobs;  // two letters
  } cases[] = {
      {"letter", "Y\n", "Y\n", 66, 4},  // the sample letter takes two letter pages
      {"legal", "N\nY\n", "", 84, 2},   // and one legal page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    TempDir dir;
    auto samples = std::filesystem::path(KESTRAN_SOURCE_DIR) / "examples";
    for (const char* name : {"DEMOROLL.WS", "DEMOFRM3.WS"}) {
      std::filesystem::copy_file(samples / name, dir.path() / name);
    }
    std::filesystem::create_directory(dir.path() / "jobs");
    // Letters for addressees 1 and 2, each job kept in a file of its own, numbered in order.
    const std::string input = "1\n\nY\nLET\nDEMOROLL.WS\nDEMOFRM3.WS\nY\n1\n" + c.paperAnswers +
                              "NONE\nY\nPAUSE\nSEL\nNONE\nY\nJune 3, 1991\n\n1\nY\nY\nY\n" + c.pageAnswers +
                              "2\nY\nY\nY\n" + c.pageAnswers + "NONE\nY\n";
    ProgramRun run = runProgram(input, {dir.path(), "|cat > jobs/$(ls jobs | wc -l).job", {}});
    ASSERT_EQ(run.status, 0) << run.errors;

    std::vector<std::string> jobs;
    while (std::filesystem::exists(dir.path() / "jobs" / (std::to_string(jobs.size()) + ".job"))) {
      jobs.push_back(fileBytes(dir.path() / "jobs" / (std::to_string(jobs.size()) + ".job")));
    }
    ASSERT_EQ(jobs.size(), c.jobs);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      std::size_t lines = 0;
      for (std::size_t at = 0; (at = jobs[i].find("\r\n", at)) != std::string::npos; at += 2) ++lines;
      EXPECT_EQ(lines, static_cast<std::size_t>(c.sheetLines)) << "job " << i;
      EXPECT_TRUE(jobs[i].ends_with("\r\n")) << "job " << i;
    }
    // Each letter begins a job: the date stands in the first job of each.
    const std::size_t perLetter = c.jobs / 2;
    EXPECT_NE(jobs[0].find("June 3, 1991"), std::string::npos);
    EXPECT_NE(jobs[perLetter].find("June 3, 1991"), std::string::npos);
  }
}

}  // namespace
}  // namespace kestran
