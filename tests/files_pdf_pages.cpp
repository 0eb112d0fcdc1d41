/*
 * Turns a PDF and the printed output it was made from into the same form, multisets of page, line,
 * column and text, so that a test can compare them directly. The PDF side goes through poppler's
 * tools in a shell, then from boxes in points to grid cells; the printed side is counted out by
 * lines and bytes. Both count from 0 and hold UTF-8.
 */
#include "files_pdf_pages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/cp437.h"
#include "support/test_kit.h"

namespace kestran::testing {

namespace {

constexpr double kLinePoints = 12;
constexpr double kColumnPoints = 7.2;

std::string unescaped(std::string text) {
  // "&amp;" comes last, so that "&amp;lt;" ends as the text "&lt;" and not as "<".
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
                                                          {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, c] : entities) {
    for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
      text.replace(at, std::strlen(entity), c);
  }
  return text;
}

// The output file is removed before the status is checked, and a failing command fails the test
// but still returns whatever it wrote.
std::string run(const std::string& command) {
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("kestran-pdf-read-" + std::to_string(::getpid()) + ".txt");
  const int status = std::system((command + " > '" + out.string() + "' 2>/dev/null").c_str());
  std::string text = fileBytes(out);
  std::filesystem::remove(out);
  EXPECT_EQ(status, 0) << command;
  return text;
}

}  // namespace

bool canReadPdf() {
  return std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1") == 0;
}

bool hasPdfFont() {
  static const bool found = [] {
    // The order of redirections sends only standard error down the pipe. The pipeline's status is
    // grep's, so 0 means the complaint about the font was found.
    const std::string command = "printf 'x\\r\\n' | '" + std::string(KESTRAN_FILES_BINARY) +
                                "' pdf 2>&1 >/dev/null | grep -q 'no monospaced font'";
    return std::system(command.c_str()) != 0;
  }();
  return found;
}

PdfRead readPdf(const std::filesystem::path& pdf) {
  PdfRead read;
  // The page range makes pdfinfo give a size for each page, not just the first.
  const std::string info = run("pdfinfo -f 1 -l 100000 '" + pdf.string() + "'");
  std::smatch m;
  if (std::regex_search(info, m, std::regex(R"(\nPages: +(\d+))"))) read.pages = std::stoi(m[1]);
  const std::regex size(R"(Page +\d+ size: +([0-9.]+) x ([0-9.]+) pts)");
  for (auto it = std::sregex_iterator(info.begin(), info.end(), size); it != std::sregex_iterator(); ++it) {
    read.sizes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  }
  const std::string bbox = run("pdftotext -bbox '" + pdf.string() + "' -");
  const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">(.*)</word>)re");
  // The first page tag raises this to 0, before any word is read.
  int page = -1;
  std::istringstream lines(bbox);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<page ") != std::string::npos) ++page;
    if (!std::regex_search(line, m, word)) continue;
    read.words.push_back(
        {page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), unescaped(m[5])});
  }
  return read;
}

std::multiset<PlacedWord> printedWords(const std::string& printed, int linesPerPage) {
  std::multiset<PlacedWord> words;
  int number = 0;
  for (std::size_t at = 0, end; (end = printed.find("\r\n", at)) != std::string::npos;
       at = end + 2, ++number) {
    const std::string line = printed.substr(at, end - at);
    for (std::size_t start = 0; (start = line.find_first_not_of(' ', start)) != std::string::npos;) {
      const std::size_t stop = std::min(line.find(' ', start), line.size());
      std::string text;
      for (std::size_t i = start; i < stop; ++i) text += cp437Utf8(static_cast<unsigned char>(line[i]));
      // One byte is one column in code page 437, so the byte offset serves as the column.
      words.emplace(number / linesPerPage, number % linesPerPage, static_cast<int>(start), text);
      start = stop;
    }
  }
  return words;
}

std::multiset<PlacedWord> placedWords(const PdfRead& pdf) {
  std::multiset<PlacedWord> words;
  for (const PdfWord& word : pdf.words) {
    const int column = static_cast<int>(std::lround(word.xMin / kColumnPoints));
    const int line = static_cast<int>(std::floor((word.yMin + word.yMax) / 2 / kLinePoints));
    EXPECT_NEAR(word.xMin, column * kColumnPoints, 0.05) << word.text << " off its column";
    EXPECT_GT(word.yMin, line * kLinePoints - 1.5) << word.text << " above its line";
    EXPECT_LT(word.yMax, (line + 1) * kLinePoints + 1.5) << word.text << " below its line";
    words.emplace(word.page, line, column, word.text);
  }
  return words;
}

}  // namespace kestran::testing
