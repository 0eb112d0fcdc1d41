// kestran-files check: each kind of finding on a small list, on the line where it shows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "files/byte_sources.h"
#include "files/list_check.h"
#include "files_run.h"
#include "support/test_kit.h"

namespace kestran::files {
namespace {

using kestran::testing::crlf;

std::vector<Finding> check(const std::string& list) {
  return checkList([&] { return memorySource(list); });
}

struct Expected {
  std::uint64_t line;
  std::string says;  // a part of the message that names the finding and its numbers
};

struct CheckCase {
  const char* name;
  std::string list;
  std::vector<Expected> findings;
};

const std::string kLong(300, 'x');

std::vector<CheckCase> checkCases() {
  return {
      {"street line takes the envelope",
       crlf({"1*", "Ann Able", "2 Elm Street", "-", "Dear Ann", "2*", "Bob Baker", "-", "Dear Bob"}),
       {{3, "envelope 2 starts here, not at its header on line 6 (without the return address)"}}},
      {"return address line takes the envelope only without it",
       crlf({"RET", "Kestrel Hill", "1 Quarry Lane", "-", "1*", "Ann Able", "-", "Dear Ann"}),
       {{3, "envelope 1 starts here, not at its header on line 5 (without the return address)"}}},
      {"street after the return address takes both lookups",
       crlf({"RET", "Kestrel Hill", "-", "1*", "Ann", "2 Elm", "-", "Dear Ann", "2*", "Bob", "-", "Hi"}),
       {{6, "envelope 2 starts here, not at its header on line 9 (with the return address and without)"}}},
      {"out-of-order header",
       crlf({"5*", "Eve", "-", "Dear Eve", "2*", "Bob", "-", "Dear Bob"}),
       {{5, "letters can never reach entry 2: out of order, the header of entry 5 on line 1 comes first"}}},
      {"duplicate header",
       crlf({"4*", "Dan", "-", "Dear Dan", "4*", "Dora", "-", "Dear Dora"}),
       {{1, "envelope 4 starts here, not at its header on line 5"},
        {5, "letters can never reach entry 4: entry of the same number on line 1"}}},
      {"address line ending in * after a number",
       crlf({"1*", "Ann", "7 Elm Court*", "-", "Dear Ann", "7*", "Gus", "-", "Dear Gus"}),
       {{3, "address line ends in \"*\" after the number 7: letters take it as the header of entry 7"},
        {3, "envelope 7 starts here, not at its header on line 6"},
        {6, "letters can never reach entry 7: line 3 ends in \"*\""}}},
      {"salutation line ending in * after a number",
       crlf({"1*", "Ann", "-", "100 thanks*"}),
       {{4, "salutation line ends in \"*\" after the number 100"}}},
      {"address runs into the next header",
       crlf({"1*", "Ann", "2*", "Bob", "-", "Dear Bob"}),
       {{3, "no \"-\" ends the address of entry 1 on line 1: it runs into this header"}}},
      {"header where the salutation belongs",
       crlf({"1*", "Ann", "-", "2*", "Bob", "-", "Dear Bob"}),
       {{4, "entry 1 has no salutation: the line after its \"-\" is this header"}}},
      {"no terminator before the end",
       crlf({"1*", "Ann"}),
       {{1, "entry 1 has no \"-\" before the end of the file"}}},
      {"no salutation before the end",
       crlf({"1*", "Ann", "-"}),
       {{3, "entry 1 has no salutation line before the end of the file"}}},
      {"return address not first",
       crlf({"1*", "Ann", "-", "Hi", "RET", "Me", "-"}),
       {{5,
         "the RET entry is not the first: with the return address, envelopes cannot reach the 1 entry above "
         "it"}}},
      {"second return address",
       crlf({"RET", "Me", "-", "RET", "You", "-", "1*", "Ann", "-", "Hi"}),
       {{4, "a second RET entry: the program only uses the first, on line 1"}}},
      {"return address without terminator",
       crlf({"RET", "Me"}),
       {{1, "the RET entry has no \"-\" before the end"}}},
      // The out-of-order header after each odd line shows that later lines keep the editor's count.
      {"long line",
       crlf({"2*", kLong, "-", "Hi", "1*", "B", "-", "Hi"}),
       {{2, "line of 300 characters: the program splits it after 255"},
        {5, "letters can never reach entry 1"}}},
      {"line of exactly 255 characters, read with an empty line after it",
       crlf({"1*", std::string(255, 'x'), "-", "Hi"}),
       {{2, "line of 255 characters"}}},
      {"a number too large for single precision",
       crlf({"1*", "Ann", "4E99 Elm Street", "-", "Hi"}),
       {{3, "the number at the start of this line overflows"}}},
      {"bare LF line ends",
       "2*\r\nAnn\nAble\nStreet\r\n-\r\nHi\r\n1*\r\nB\r\n-\r\nHi\r\n",
       {{2, "bare LF line end (2 in the file)"}, {7, "letters can never reach entry 1"}}},
      {"NUL bytes",
       crlf({"1*", std::string("A\0nn", 4), "-", std::string("Hi\0", 3)}),
       {{2, "NUL byte (2 in the file)"}}},
      {"Ctrl-Z before the end",
       crlf({"1*", "Ann", "-", "Hi"}) + "\x1a" + crlf({"2*", "Bob"}),
       {{5, "Ctrl-Z before the end of the file: the program ignores the 9 bytes after it"}}},
      {"header number not whole", crlf({"2.5*", "Ann", "-", "Hi"}), {{1, "header number is not whole: 2.5"}}},
      {"header number of 2^24",
       crlf({"16777216*", "Ann", "-", "Hi"}),
       {{1, "header number is 2^24 or more, beyond what the program tells apart: 16777216"}}},
  };
}

TEST(FilesCheck, EachFindingOnItsLine) {
  for (const CheckCase& c : checkCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<Finding> found = check(c.list);
    ASSERT_EQ(found.size(), c.findings.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].line, c.findings[i].line) << found[i].message;
      EXPECT_NE(found[i].message.find(c.findings[i].says), std::string::npos) << found[i].message;
    }
  }
}

// Everything the program reads as meant: a return address, gaps in the numbering, street numbers
// that no entry carries, blank lines and notes between entries, a Ctrl-Z as the very last byte.
const std::string kCleanList =
    crlf({"RET", "Kestrel Hill Society", "40 Quarry Lane", "-", "", "Notes go between entries.", "1*",
          "Ms. Rosa Alvarez", "118 Linden Court", "-", "Dear Ms. Alvarez:", "3*", "Dr. Helen Marsh", "", "-",
          "Dear Dr. Marsh:", "9*", "-", "Dear Friend:"}) +
    "\x1a";

TEST(FilesCheck, CleanListHasNoFinding) {
  EXPECT_TRUE(check(kCleanList).empty());
}

TEST(FilesCheck, CommandReportsFileAndLineAndExitStatus) {
  kestran::testing::TempDir dir;
  dir.write("CLEAN.TXT", kCleanList);
  dir.write("DUP.TXT", crlf({"4*", "Dan", "-", "Hi", "4*", "Dora", "-", "Hi"}));
  const kestran::testing::FilesRun clean = kestran::testing::runFiles({"check", "CLEAN.TXT"}, dir.path());
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.output, "");
  const kestran::testing::FilesRun found =
      kestran::testing::runFiles({"check", "CLEAN.TXT", "DUP.TXT"}, dir.path());
  EXPECT_EQ(found.status, 1);
  EXPECT_EQ(found.output,
            "DUP.TXT:1: envelope 4 starts here, not at its header on line 5 (without the return address)\n"
            "DUP.TXT:5: letters can never reach entry 4: entry of the same number on line 1\n");
}

}  // namespace
}  // namespace kestran::files
