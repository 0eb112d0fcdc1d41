// check --envelope on each envelope, with KESTRAN itself as the oracle: an address line of the room
// the design notes give for the envelope, printed with the guide's answers and made a PDF with the
// documented shift, stays in its column and inside the post's reading zone, and check passes it; a
// line one character longer, or an address one line taller, leaves the zone or the line, and check
// names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "files_pdf_pages.h"
#include "files_paper_rooms.h"
#include "files_run.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

namespace fs = std::filesystem;
using testing::crlf;
using testing::documentedRooms;
using testing::Room;
using testing::fileBytes;
using testing::PdfRead;
using testing::PdfWord;
using testing::readPdf;
using testing::runFiles;
using testing::runProgram;
using testing::TempDir;

constexpr double kMillimetre = 72 / 25.4;

// A line of `length` characters: words of "Ab" and blanks, ending in a letter.
std::string lineOf(std::size_t length, char mark) {
  std::string line;
  while (line.size() < length) line += line.size() % 5 == 4 ? ' ' : mark;
  if (line.back() == ' ') line.back() = mark;
  return line;
}

TEST(PdfEnvelope, CheckPassesWhatTheEnvelopeHoldsAndNamesWhatItDoesNot) {
  if (!testing::canReadPdf() || !testing::hasPdfFont())
    GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  const std::map<std::string, Room> rooms = documentedRooms();
  const std::tuple<const char*, std::string, int> cases[] = {
      {"env10", "#10\n", 24},          {"env6", "#6\n", 21},           {"dl", "NONSTD\n10\n26\n", 25},
      {"c6", "NONSTD\n33\n27\n", 26}, {"c5", "NONSTD\n46\n39\n", 38},
  };
  for (const auto& [size, answers, envelopeLines] : cases) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(rooms.contains(size)) << "docs/printers.md gives no room for it";
    const Room& room = rooms.at(size);
    ASSERT_GT(room.right, 0) << "nor a zone";
    // Entry 1 fills the room, line by line; entry 2 has a line one longer; entry 3 a line more.
    std::vector<std::string> address1;
    for (int i = 0; i < room.lines; ++i) address1.push_back(lineOf(static_cast<std::size_t>(room.characters), 'a'));
    std::vector<std::string> lines{"1*"};
    lines.insert(lines.end(), address1.begin(), address1.end());
    lines.insert(lines.end(), {"-", "Hello", "2*", "Bea Long", lineOf(static_cast<std::size_t>(room.characters) + 1, 'b'),
                               "-", "Hello", "3*"});
    for (int i = 0; i <= room.lines; ++i) lines.push_back("Cy Tall " + std::to_string(i));
    lines.insert(lines.end(), {"-", "Hello"});
    TempDir dir;
    dir.write("ROLL.TXT", crlf(lines));
    const int tooLong = 2 + room.lines + 4;  // the line of entry 2
    const int tallHeader = tooLong + 3;

    const testing::FilesRun checked = runFiles({"check", "--envelope", size, "ROLL.TXT"}, dir.path());
    EXPECT_EQ(checked.status, 1);
    const std::string prefix = "ROLL.TXT:" + std::to_string(tooLong) + ": this address line has " +
                               std::to_string(room.characters + 1) + " characters: on " + (size[0] == 'e' ? "an " : "a ") + size + " envelope";
    EXPECT_NE(checked.output.find(prefix), std::string::npos) << checked.output;
    EXPECT_NE(checked.output.find("ROLL.TXT:" + std::to_string(tallHeader) + ": entry 3 has " +
                                  std::to_string(room.lines + 1) + " address lines: on " + (size[0] == 'e' ? "an " : "a ") +
                                  size + " envelope"),
              std::string::npos)
        << checked.output;
    EXPECT_EQ(checked.output.find("ROLL.TXT:2:"), std::string::npos) << "entry 1 fits: " << checked.output;

    // KESTRAN prints the three envelopes; the PDF with the documented shift shows where they land.
    const testing::ProgramRun printed = runProgram(
        "1\n\nY\nENV\nROLL.TXT\n" + answers + "N\nCONT\nBATCH\n3\nNONE\n1\nY\nN\nNONE\nNONE\nY\n", {dir.path(), "", {}});
    ASSERT_EQ(printed.status, 0) << printed.errors;
    const std::string printer = fileBytes(dir.path() / "printer.txt");
    ASSERT_EQ(runFiles({"pdf", "--paper", size, "--lines", std::to_string(envelopeLines), "--shift", "5,5", "-o",
                        "out.pdf", "printer.txt"},
                       dir.path())
                  .status,
              0);
    const PdfRead pdf = readPdf(dir.path() / "out.pdf");
    for (const PdfWord& word : pdf.words) {
      if (word.page == 0) {
        EXPECT_LE(word.xMax, room.right) << word.text << " of entry 1";
        EXPECT_LE(word.yMax, room.bottom + 1.5) << word.text << " of entry 1";
        EXPECT_GE(word.xMin, (room.column - 1) * 7.2 + 5 * kMillimetre - 0.05) << word.text << " in its column";
      }
    }
    // Entry 2's long line leaves the zone, or reaches column 80 and lengthens its envelope.
    const bool pastZone = std::any_of(pdf.words.begin(), pdf.words.end(), [&](const PdfWord& word) {
      return word.page == 1 && word.text[0] == 'b' && word.xMax > room.right;
    });
    const std::string longLine = lineOf(static_cast<std::size_t>(room.characters) + 1, 'b');
    const std::size_t at = printer.find(longLine);
    ASSERT_NE(at, std::string::npos);
    const std::size_t lineStart = printer.rfind("\r\n", at) + 2;
    EXPECT_EQ(at - lineStart, static_cast<std::size_t>(room.column - 1)) << "printed from its column";
    // A line that reaches column 80 is followed by an empty line, which makes its envelope longer.
    const bool reachesEighty = at - lineStart + longLine.size() == 80 &&
                               std::count(printer.begin(), printer.end(), '\n') == 3 * envelopeLines + 1;
    EXPECT_TRUE(pastZone || reachesEighty);
    // Entry 3's last line lies below the zone's foot.
    bool below = false;
    for (const PdfWord& word : pdf.words) {
      if (word.text == std::to_string(room.lines)) below = below || word.yMax > room.bottom;
    }
    EXPECT_TRUE(below) << "entry 3's last line";
  }
}

}  // namespace
}  // namespace kestran
