// The sample letters, printed for the first addressee of the sample mailing list with standard
// letter paper, standard margins, no index lines and numbered pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "letter_bench.h"
#include "letters/letter_printer.h"
#include "mailing/mailing_list.h"

namespace kestran::testing {
namespace {

// Binary mode keeps CR LF and any high bytes as they are on disk. A file that cannot be opened
// gives an empty string and no error here, so the failure shows up later in the checks on the
// printed lines.
std::string sample(const std::string& name) {
  std::ifstream in(std::string(KESTRAN_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The printed lines without their CR LF.
std::vector<std::string> printSample(const std::string& letter) {
  LetterBench b;
  b.kit.dir.write(kListFile, sample("DEMOROLL.WS"));
  b.kit.dir.write(kLetterFile, sample(letter));
  b.settings.indexNumber = 0;
  MailingList list(b.kit.files, kListFile);
  Outcome outcome = runDialog([&] { printLetter(b.kit.kit, b.records, b.mode, list); });
  // ASSERT cannot be used in a function that returns a value, so a failed run is reported and the
  // lines printed so far are still returned.
  EXPECT_EQ(outcome.kind, Outcome::Kind::Returned) << outcome.message;
  std::vector<std::string> lines;
  const std::string& bytes = b.kit.port.bytes;
  // "a\r\n\r\nb" gives "a" and an empty line; the unfinished "b" is dropped.
  for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(bytes.substr(at, end - at));
  }
  return lines;
}

// A page number is known by its place: at most three characters that end in column 39. A "1" there
// has 38 blanks before it and is found at index 38.
std::vector<std::size_t> pageNumberLines(const std::vector<std::string>& lines) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() == 39 && lines[i].find_first_not_of(' ') >= 36) at.push_back(i);
  }
  return at;
}

TEST(SampleLetters, ShortLetterFitsOnePage) {
  std::vector<std::string> lines = printSample("DEMOFRM1.WS");
  ASSERT_EQ(lines.size(), 67u);  // sheet lines 1 to 67
  EXPECT_EQ(pageNumberLines(lines), (std::vector<std::size_t>{64}));
  EXPECT_EQ(lines[6], std::string(49, ' ') + "June 3, 1991");
  EXPECT_EQ(lines[12], "     Ms. Rosa Alvarez");
  EXPECT_EQ(lines[16], "     Dear Ms. Alvarez:");
  EXPECT_EQ(lines[18], "     Thank you for joining us at the Kestrel Hill Society this year.");
  // Searching backwards from 0 tests the start of the line alone, so a dot further in passes.
  // Lines that begin with a dot must not be printed as text.
  for (const auto& line : lines) EXPECT_NE(line.rfind("     .", 0), 0u) << line;
}

TEST(SampleLetters, LongLetterCarriesItsClosingToPageTwo) {
  std::vector<std::string> lines = printSample("DEMOFRM3.WS");
  std::vector<std::size_t> numbers = pageNumberLines(lines);
  ASSERT_EQ(numbers.size(), 2u);
  // Page 1 ends two lines before the marker line instead of splitting the signature.
  std::size_t last = numbers[0] - 1;
  while (lines[last].empty()) --last;
  EXPECT_EQ(lines[last], "     hill is a friendlier place because of the people who look after");
  std::size_t next = numbers[0] + 3;
  while (lines[next].empty()) ++next;
  EXPECT_EQ(next, numbers[0] + 3 + 5);  // page 2 starts at sheet line 1, text at 7
  EXPECT_EQ(lines[next], "     it, and we could not do any of this without you. We look forward");
  EXPECT_EQ(lines[next + 1], "     to seeing you on the path again this spring.");
  EXPECT_EQ(lines[next + 2], "");
  EXPECT_EQ(lines[next + 3], "     With best wishes from all of us,");
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "     ...and one more thing: the Society's tea urn has finally retired."),
            lines.end());
  // The prefix test of the short letter would reject the line that starts with "...", so this one
  // compares the whole line.
  for (const auto& line : lines) EXPECT_NE(line, "     .pa");
}

}  // namespace
}  // namespace kestran::testing
