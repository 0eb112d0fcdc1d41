// The printers' page's recipe for sheet printers and PDF, carried out: the two-page sample letter, opened by
// a line of box characters, printed to printer.txt for an addressee whose name has accents; made a PDF with
// the printers' page's own SHEET line and each of its texttopdf lines for letter paper (through iconv, and
// through kestran-files text --to-utf8); and every character found on its sheet at its printed line (12 pt a
// line) and column (7.2 pt a character). And the printers' page's answers for a queue, which starts each job
// on a fresh sheet, making every job one whole sheet; and its print commands for a queue handing lp the same
// text through either converter.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/cp437.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::fileBytes;
using testing::ProgramOptions;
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

// The printers' page's lines that make a letter-paper PDF: its SHEET setting, and each texttopdf command for
// letter paper, as a script of two lines.
std::vector<std::string> recipesFromPrintersPage() {
  std::ifstream in(std::string(KESTRAN_SOURCE_DIR) + "/docs/printers.md");
  std::string line, sheet;
  std::vector<std::string> commands;
  while (std::getline(in, line)) {
    if (line.starts_with("    SHEET='")) sheet = line.substr(4);
    if (line.starts_with("    ") && line.find("texttopdf") != std::string::npos &&
        line.find("PageSize=Letter") != std::string::npos) {
      commands.push_back(line.substr(4));
    }
  }
  std::vector<std::string> recipes;
  for (const std::string& command : commands) recipes.push_back(sheet + "\n" + command + "\n");
  return sheet.empty() ? std::vector<std::string>{} : recipes;
}

#ifdef KESTRAN_FILES_BINARY
// The folder a built program stands in, to put on the PATH of a recipe that names it.
std::string folderOf(const char* program) {
  return std::filesystem::path(program).parent_path().string();
}
#endif

// Code points of a UTF-8 text.
std::vector<char32_t> codePoints(const std::string& text) {
  std::vector<char32_t> out;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length && at + i < text.size(); ++i) c = (c << 6) | (text[at + i] & 0x3F);
    out.push_back(c);
    at += length;
  }
  return out;
}

// What each byte of the printout is in code page 437, as the system's own converter reads it.
std::vector<char32_t> fromCodePage437(const std::string& bytes) {
  iconv_t convert = iconv_open("UTF-8", "CP437");
  if (convert == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(bytes.size() * 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  const std::size_t done = iconv(convert, &in, &inLeft, &to, &outLeft);
  iconv_close(convert);
  if (done == static_cast<std::size_t>(-1)) return {};
  out.resize(out.size() - outLeft);
  return codePoints(out);
}

std::uint32_t bigEndian(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) {
    value = (value << 8) | static_cast<unsigned char>(at + i < bytes.size() ? bytes[at + i] : 0);
  }
  return value;
}

// The glyph of each character in a TrueType font, from its Unicode character map (format 4 or 12).
std::map<char32_t, std::uint32_t> glyphsOfFont(const std::string& font) {
  std::map<char32_t, std::uint32_t> glyphs;
  std::size_t cmap = 0;
  for (std::uint32_t i = 0, tables = bigEndian(font, 4, 2); i < tables; ++i) {
    if (font.compare(12 + 16 * i, 4, "cmap") == 0) cmap = bigEndian(font, 12 + 16 * i + 8, 4);
  }
  if (cmap == 0) return glyphs;
  for (std::uint32_t i = 0, subtables = bigEndian(font, cmap + 2, 2); i < subtables; ++i) {
    const std::size_t record = cmap + 4 + 8 * i;
    const std::uint32_t platform = bigEndian(font, record, 2), encoding = bigEndian(font, record + 2, 2);
    if (!(platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))) continue;
    const std::size_t table = cmap + bigEndian(font, record + 4, 4);
    const std::uint32_t format = bigEndian(font, table, 2);
    if (format == 4) {
      const std::uint32_t segments = bigEndian(font, table + 6, 2) / 2;
      const std::size_t ends = table + 14, starts = ends + 2 * segments + 2;
      const std::size_t deltas = starts + 2 * segments, offsets = deltas + 2 * segments;
      for (std::uint32_t s = 0; s < segments; ++s) {
        const std::uint32_t first = bigEndian(font, starts + 2 * s, 2),
                            last = bigEndian(font, ends + 2 * s, 2);
        const std::uint32_t delta = bigEndian(font, deltas + 2 * s, 2);
        const std::uint32_t offset = bigEndian(font, offsets + 2 * s, 2);
        for (std::uint32_t c = first; c <= last && c != 0xFFFF; ++c) {
          std::uint32_t glyph =
              offset == 0 ? c : bigEndian(font, offsets + 2 * s + offset + 2 * (c - first), 2);
          if (offset != 0 && glyph == 0) continue;
          glyph = (glyph + delta) & 0xFFFF;
          if (glyph != 0) glyphs.emplace(c, glyph);
        }
      }
    } else if (format == 12) {
      for (std::uint32_t g = 0, groups = bigEndian(font, table + 12, 4); g < groups; ++g) {
        const std::size_t group = table + 16 + 12 * g;
        const std::uint32_t first = bigEndian(font, group, 4), last = bigEndian(font, group + 4, 4);
        for (std::uint32_t c = first; c <= last; ++c)
          glyphs.emplace(c, bigEndian(font, group + 8, 4) + c - first);
      }
    }
  }
  return glyphs;
}

// The TrueType font a PDF embeds, when it embeds one uncompressed (as texttopdf does).
std::optional<std::string> embeddedFont(const std::string& pdf) {
  std::smatch m;
  if (!std::regex_search(pdf, m, std::regex(R"(/FontFile2 (\d+) 0 R)"))) return std::nullopt;
  auto object = [&](const std::string& number) -> std::size_t {
    const std::size_t at = pdf.find("\n" + number + " 0 obj");
    return at == std::string::npos ? at : at + 1;
  };
  const std::size_t at = object(m[1]);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t stream = pdf.find("stream", at);
  if (stream == std::string::npos) return std::nullopt;
  const std::string dictionary = pdf.substr(at, stream - at);
  if (dictionary.find("/Filter") != std::string::npos) return std::nullopt;
  std::smatch length;
  if (!std::regex_search(dictionary, length, std::regex(R"(/Length (\d+)( 0 R)?)"))) return std::nullopt;
  std::size_t size = std::stoul(length[1]);
  if (length[2].matched) {
    const std::size_t value = object(length[1]);
    if (value == std::string::npos) return std::nullopt;
    size = std::stoul(pdf.substr(pdf.find("obj", value) + 3));
  }
  std::size_t data = stream + 6;
  if (pdf.compare(data, 2, "\r\n") == 0)
    data += 2;
  else if (pdf[data] == '\n')
    data += 1;
  return pdf.substr(data, size);
}

// A character where it stands: sheet (from 0), line on the sheet (from 0), column (from 0), and the
// character, or the glyph that draws it.
using Placed = std::tuple<int, int, int, std::uint32_t>;

// The character of a txtwrite c="..." attribute: an entity or one character in UTF-8.
char32_t attributeCharacter(const std::string& text) {
  const std::pair<const char*, char32_t> entities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
  for (const auto& [entity, c] : entities) {
    if (text == entity) return c;
  }
  if (text.starts_with("&#x")) return static_cast<char32_t>(std::stoul(text.substr(3), nullptr, 16));
  if (text.starts_with("&#")) return static_cast<char32_t>(std::stoul(text.substr(2)));
  const std::vector<char32_t> c = codePoints(text);
  return c.size() == 1 ? c[0] : 0xFFFD;
}

// Runs `recipe` in `dir`, where printer.txt holds `lines`, and finds every character of the lines on
// the PDF it makes, at its sheet, line and column; `found` gets the characters as the PDF places them.
void expectEveryCharacterOnItsSheet(const TempDir& dir, const std::vector<std::string>& lines,
                                    const std::string& recipe, std::multiset<Placed>& found) {
  const std::filesystem::path pdf = dir.path() / "letters.pdf";
  std::filesystem::remove(pdf);
  std::ofstream(dir.path() / "recipe.sh") << "cd '" << dir.path().string() << "' || exit 1\n"
#ifdef KESTRAN_FILES_BINARY
                                          << "PATH='" << folderOf(KESTRAN_FILES_BINARY) << "':\"$PATH\"\n"
#endif
                                          << recipe;
  ASSERT_EQ(std::system(("sh '" + (dir.path() / "recipe.sh").string() + "' 2>/dev/null").c_str()), 0);
  ASSERT_EQ(std::system(("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -dTextFormat=0 -sOutputFile='" +
                         (dir.path() / "chars.xml").string() + "' '" + pdf.string() + "'")
                            .c_str()),
            0);
  ASSERT_EQ(std::system(
                ("pdfinfo -f 1 -l 999 '" + pdf.string() + "' > '" + (dir.path() / "info.txt").string() + "'")
                    .c_str()),
            0);

  // A font with a map back to Unicode gives the characters themselves; texttopdf's fonts give only
  // the glyph numbers of the font it embeds, so the characters expected are turned into those.
  const std::string pdfBytes = fileBytes(pdf);
  std::map<char32_t, std::uint32_t> glyphs;
  if (pdfBytes.find("/ToUnicode") == std::string::npos) {
    const std::optional<std::string> font = embeddedFont(pdfBytes);
    ASSERT_TRUE(font.has_value())
        << "the PDF maps its font to Unicode, or embeds it uncompressed as texttopdf does with "
           "CHARSET=utf-8";
    glyphs = glyphsOfFont(*font);
    ASSERT_FALSE(glyphs.empty()) << "the embedded font's character map";
  }
  auto drawnAs = [&](char32_t c) -> std::uint32_t {
    if (glyphs.empty()) return c;
    const auto glyph = glyphs.find(c);
    if (glyph != glyphs.end()) return glyph->second;
    ADD_FAILURE() << "the PDF's font has no glyph for \"" << utf8Of(c) << "\"";
    return 0;
  };
  std::map<std::uint32_t, char32_t> characterOf;
  for (const auto& [c, glyph] : glyphs) characterOf.emplace(glyph, c);

  std::multiset<Placed> expected;
  std::set<char32_t> accented;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<char32_t> text = fromCodePage437(lines[i]);
    ASSERT_EQ(text.size(), lines[i].size()) << "one character a byte, line " << i + 1;
    for (std::size_t column = 0; column < text.size(); ++column) {
      if (text[column] == ' ') continue;
      if (text[column] > 0x7F) accented.insert(text[column]);
      expected.emplace(static_cast<int>(i) / kLinesPerSheet, static_cast<int>(i) % kLinesPerSheet,
                       static_cast<int>(column), drawnAs(text[column]));
    }
  }
  // The run printed the characters the list and letter hold: é í ç º ª, ═ ░ ▒ ▓.
  EXPECT_EQ(accented, (std::set<char32_t>{0xE9, 0xED, 0xE7, 0xBA, 0xAA, 0x2550, 0x2591, 0x2592, 0x2593}));

  const std::regex pageSize(R"(Page +\d+ size: +([0-9.]+) x ([0-9.]+) pts)");
  int sizes = 0;
  std::istringstream info(fileBytes(dir.path() / "info.txt"));
  for (std::string line; std::getline(info, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, pageSize)) continue;
    ++sizes;
    EXPECT_EQ(std::stod(m[1]), 612) << "a letter sheet, 8.5 in wide";
    EXPECT_EQ(std::stod(m[2]), 792) << "and 11 in tall";
  }
  EXPECT_EQ(sizes, static_cast<int>((lines.size() + kLinesPerSheet - 1) / kLinesPerSheet))
      << "the sheets the line count makes, an empty last one included";

  // txtwrite gives each character's place in whole points from the sheet's top left corner: half a
  // point is far from the next column or line, and a wrong pitch or margin is off by whole points.
  const std::regex charTag(R"re(<char bbox="(-?[0-9.]+) (-?[0-9.]+) [-0-9. ]+" c="([^"]*)"/>)re");
  const std::uint32_t blank = drawnAs(' ');
  int sheet = -1;
  double offset = -1;  // the glyphs' place within their line, the same on every line
  std::istringstream in(fileBytes(dir.path() / "chars.xml"));
  for (std::string line; std::getline(in, line);) {
    if (line.find("<page") != std::string::npos) {
      ++sheet;
      continue;
    }
    std::smatch m;
    if (!std::regex_search(line, m, charTag)) continue;
    const std::uint32_t drawn = attributeCharacter(m[3]);
    if (drawn == blank) continue;
    const double x = std::stod(m[1]);
    const double y = std::stod(m[2]);
    if (offset < 0) offset = std::fmod(y, kLinePoints);
    const int row = static_cast<int>(std::lround((y - offset) / kLinePoints));
    const int column = static_cast<int>(std::lround(x / kColumnPoints));
    EXPECT_NEAR(y, offset + row * kLinePoints, 0.6) << m[3];
    EXPECT_NEAR(x, column * kColumnPoints, 0.6) << m[3];
    found.emplace(sheet, row, column, drawn);
  }
  // Told as the characters that are missing from their place, and those found elsewhere.
  std::vector<Placed> missing, stray;
  std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(),
                      std::back_inserter(missing));
  std::set_difference(found.begin(), found.end(), expected.begin(), expected.end(),
                      std::back_inserter(stray));
  auto told = [&](const std::vector<Placed>& placed) {
    std::string out;
    for (const auto& [onSheet, row, column, drawn] : placed) {
      const auto c = characterOf.find(drawn);
      out += " sheet " + std::to_string(onSheet + 1) + " line " + std::to_string(row + 1) + " column " +
             std::to_string(column + 1) + " \"" +
             utf8Of(glyphs.empty()           ? drawn
                    : c != characterOf.end() ? c->second
                                             : 0xFFFD) +
             "\";";
    }
    return out;
  };
  EXPECT_TRUE(missing.empty()) << "missing:" << told(missing);
  EXPECT_TRUE(stray.empty()) << "elsewhere:" << told(stray);
}

TEST(SheetPrinting, PrintersPageRecipePutsEveryCharacterOnItsSheet) {
  if (access(kTextToPdf, X_OK) != 0 || !onPath("gs") || !onPath("pdfinfo") || !onPath("iconv")) {
    GTEST_SKIP() << "needs cups-filters (texttopdf, with Ghostscript and poppler-utils) and iconv";
  }
  const std::vector<std::string> recipes = recipesFromPrintersPage();
  ASSERT_FALSE(recipes.empty()) << "the printers' page's SHEET and texttopdf lines";

  TempDir dir;
  // The list and the letter's first line in code page 437, as KESTRAN reads them: "José García" at
  // "Plaça Major 7, 2º 1ª", and a line of double and shaded box characters.
  dir.write("ROLL.TXT", testing::crlf({"1*",
                                       "Jos\x82 Garc\xa1"
                                       "a",
                                       "Pla\x87"
                                       "a Major 7, 2\xa7 1\xa6",
                                       "08001 Barcelona", "-", "Querido Jos\x82:"}));
  dir.write("LETTER.TXT",
            "\xcd\xcd\xcd\xcd\xcd \xb0\xb1\xb2 KESTREL HILL \xb2\xb1\xb0 \xcd\xcd\xcd\xcd\xcd\r\n" +
                fileBytes(std::filesystem::path(KESTRAN_SOURCE_DIR) / "examples/DEMOFRM3.WS"));
  // One letter, for the first addressee, on standard letter paper, to printer.txt.
  ProgramRun run = runProgram(
      "1\n\nY\nLET\nROLL.TXT\nLETTER.TXT\nN\nNONE\nY\nNONE\nY\nCONT\nSEL\nNONE\nY\n"
      "June 3, 1991\n\n1\nY\nY\nY\nNONE\nY\n",
      {dir.path(), "", {}});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string printed = fileBytes(dir.path() / "printer.txt");

  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = printed.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(printed.substr(at, end - at));
  }
  ASSERT_GT(lines.size(), static_cast<std::size_t>(kLinesPerSheet)) << "two pages";

  // Each recipe gives every character its place, and the converters give the same pages.
  std::map<std::string, std::multiset<Placed>> pages;
  std::size_t tried = 0;
  for (const std::string& recipe : recipes) {
    const std::string converter = recipe.find("kestran-files text --to-utf8") != std::string::npos
                                      ? "kestran-files"
                                  : recipe.find("iconv -f CP437 -t UTF-8") != std::string::npos ? "iconv"
                                                                                                : recipe;
#ifndef KESTRAN_FILES_BINARY
    if (converter == "kestran-files") continue;  // kestran-files was not built
#endif
    SCOPED_TRACE(converter);
    ++tried;
    expectEveryCharacterOnItsSheet(dir, lines, recipe, pages[converter]);
  }
  ASSERT_TRUE(pages.contains("iconv"));
#ifdef KESTRAN_FILES_BINARY
  ASSERT_TRUE(pages.contains("kestran-files"));
  EXPECT_TRUE(pages["kestran-files"] == pages["iconv"]) << "the same characters at the same places";
#endif
  EXPECT_EQ(pages.size(), tried) << "one recipe through each converter";
}

// A queue starts every job on a fresh sheet, and the program ends a job at every question. With the
// answers the printers' page gives for a queue (reloading paper, index 1, PAUSE) every page of every letter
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

#ifdef KESTRAN_FILES_BINARY
// The printers' page's print commands for a queue on letter paper, through iconv and through kestran-files
// text --to-utf8, as the shell sets them: each hands lp, job by job, the same UTF-8 text with the
// same options (text ends its lines with LF where iconv keeps CR LF, which the text filter reads
// alike, as the PDF test above shows).
TEST(SheetPrinting, QueueCommandsHandLpTheSameTextThroughEitherConverter) {
  if (!onPath("iconv")) GTEST_SKIP() << "needs iconv";
  std::ifstream readme(std::string(KESTRAN_SOURCE_DIR) + "/docs/printers.md");
  std::string line, options;
  std::vector<std::string> commands;
  while (std::getline(readme, line)) {
    if (line.starts_with("    LP_SHEET='")) options = line.substr(4);
    if (line.starts_with("    export KESTRAN_PRINTER=\"|") &&
        line.find("media=Letter") != std::string::npos) {
      commands.push_back(line.substr(4));
    }
  }
  ASSERT_FALSE(options.empty()) << "the printers' page's LP_SHEET line";
  ASSERT_EQ(commands.size(), 2u) << "the printers' page's queue commands for letter paper";

  struct Converted {
    std::vector<std::string> jobs, arguments;
  };
  std::map<std::string, Converted> converted;
  for (const std::string& command : commands) {
    const std::string converter = command.find("kestran-files text --to-utf8 /dev/stdin") != std::string::npos
                                      ? "kestran-files"
                                  : command.find("iconv -f CP437 -t UTF-8") != std::string::npos ? "iconv"
                                                                                                 : command;
    SCOPED_TRACE(converter);
    TempDir dir;
    dir.write("ROLL.TXT", testing::crlf({"1*",
                                         "Jos\x82 Garc\xa1"
                                         "a",
                                         "08001 Barcelona", "-", "Querido Jos\x82:"}));
    dir.write("LETTER.TXT",
              "\xcd\xcd\xcd\xcd\xcd \xb0\xb1\xb2 KESTREL HILL\r\n" +
                  fileBytes(std::filesystem::path(KESTRAN_SOURCE_DIR) / "examples/DEMOFRM3.WS"));
    // An lp of our own keeps each job and its arguments.
    std::filesystem::create_directories(dir.path() / "bin");
    std::filesystem::create_directories(dir.path() / "jobs");
    dir.write("bin/lp",
              "#!/bin/sh\n"
              "n=$(ls jobs | grep -c job)\n"
              "printf '%s\\n' \"$*\" > jobs/$n.arguments\n"
              "cat > jobs/$n.job\n");
    std::filesystem::permissions(dir.path() / "bin/lp", std::filesystem::perms::owner_all);
    // The setting as the shell makes it from the printers' page's two lines.
    dir.write("setting.sh", options + "\n" + command + "\nprintf '%s' \"$KESTRAN_PRINTER\" > setting\n");
    ASSERT_EQ(std::system(("cd '" + dir.path().string() + "' && sh setting.sh").c_str()), 0);
    const std::string setting = fileBytes(dir.path() / "setting");
    ASSERT_TRUE(setting.starts_with("|")) << setting;

    ProgramOptions run{dir.path(), setting, {}};
    run.environment = {{"PATH", (dir.path() / "bin").string() + ":" + folderOf(KESTRAN_FILES_BINARY) + ":" +
                                    std::getenv("PATH")}};
    // Letters on letter paper through a queue: reloading, index 1, standard paper, PAUSE.
    const ProgramRun printed = runProgram(
        "1\n\nY\nLET\nROLL.TXT\nLETTER.TXT\nY\n1\nY\nNONE\nY\nPAUSE\nSEL\nNONE\nY\n"
        "June 3, 1991\n\n1\nY\nY\nY\nY\nNONE\nY\n",
        run);
    ASSERT_EQ(printed.status, 0) << printed.errors;
    Converted& out = converted[converter];
    for (int job = 0; std::filesystem::exists(dir.path() / "jobs" / (std::to_string(job) + ".job")); ++job) {
      std::string text = fileBytes(dir.path() / "jobs" / (std::to_string(job) + ".job"));
      if (converter == "iconv") {
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
      }
      out.jobs.push_back(text);
      out.arguments.push_back(fileBytes(dir.path() / "jobs" / (std::to_string(job) + ".arguments")));
    }
    ASSERT_EQ(out.jobs.size(), 2u) << "the two pages of the letter, a job each";
    EXPECT_NE(out.jobs[0].find("     Jos\u00e9 Garc\u00eda\n"), std::string::npos) << out.jobs[0];
    EXPECT_NE(out.jobs[0].find("     \u2550\u2550\u2550\u2550\u2550 \u2591\u2592\u2593 KESTREL HILL\n"),
              std::string::npos)
        << out.jobs[0];
    EXPECT_NE(out.arguments[0].find("-o media=Letter"), std::string::npos) << out.arguments[0];
  }
  ASSERT_EQ(converted.size(), 2u);
  EXPECT_EQ(converted["kestran-files"].jobs, converted["iconv"].jobs);
  EXPECT_EQ(converted["kestran-files"].arguments, converted["iconv"].arguments);
}
#endif

}  // namespace
}  // namespace kestran
