// kestran-files check: each kind of finding on a small list, on the line where it shows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "files/check/list_check.h"
#include "files/io/byte_sources.h"
#include "files_run.h"
#include "support/test_kit.h"

namespace kestran::files {
namespace {

using kestran::testing::crlf;

// Runs checkList on a list held in memory, so a case needs no file on disk. The list goes in as a
// callable that opens a source over the whole text at each call, not as one source already part
// read.
std::vector<Finding> check(const std::string& list) {
  // The lambda holds the list by reference, so it is valid only while this call runs. The findings
  // come back by value, and the caller's string outlives the full expression, even when it is a
  // temporary.
  return checkList([&] { return memorySource(list); });
}

// One finding a case must produce. Both parts are compared for equality, so a change to the
// wording of a message has to be made here as well.
struct Expected {
  std::uint64_t line;
  // Control characters are expected in their visible form: the list holds the single byte 0x1b,
  // while the message holds the four characters \x1b, hence the doubled backslash in the literals
  // below.
  std::string says;  // the whole message
};

// A list and the complete set of its findings. A case fails for a finding too many as well as for
// one missing, so a new kind of finding in the checker may need entries in cases written for
// something else.
struct CheckCase {
  // Goes only into the trace of a failure. A plain pointer is enough because the names are string
  // literals, which live as long as the program.
  const char* name;
  // The raw bytes, line ends included. As a std::string it can hold NUL bytes, but a literal with
  // a NUL in it needs its length given, as in std::string("A\0nn", 4); without the length the text
  // would end at the "A" and the case would test nothing.
  std::string list;
  std::vector<Expected> findings;
};

// Longer than the 255 characters at which the program splits a line, and chosen for what is left
// over: 300 - 255 = 45 characters, which printed from column 36 end exactly in column 80 (36 + 45
// - 1). Another length would change the count in the first message of "long line" and the third
// finding altogether.
const std::string kLong(300, 'x');

// Builds the table anew at each call. crlf ends every line, the last one too, with CR LF, so cases
// about other line ends or about what follows the last line write those bytes by hand. The Ctrl-Z
// case shows the counting: after the Ctrl-Z come "2*" and "Bob" with their line ends, 4 + 5 = 9
// bytes. Long messages are adjacent literals that join into one string, so the blank at each break
// must stay.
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
       {{1, "envelope 4 starts here, not at its header on line 5 (without the return address)"},
        {5, "letters can never reach entry 4: entry of the same number on line 1"}}},
      {"address line ending in * after a number",
       crlf({"1*", "Ann", "7 Elm Court*", "-", "Dear Ann", "7*", "Gus", "-", "Dear Gus"}),
       {{3, "address line ends in \"*\" after the number 7: letters take it as the header of entry 7"},
        {3, "envelope 7 starts here, not at its header on line 6 (without the return address)"},
        {6, "letters can never reach entry 7: line 3 ends in \"*\" and is taken as the header of entry 7"}}},
      {"salutation line ending in * after a number",
       crlf({"1*", "Ann", "-", "100 thanks*"}),
       {{4,
         "salutation line ends in \"*\" after the number 100: letters take it as the header of entry 100"}}},
      {"address runs into the next header",
       crlf({"1*", "Ann", "2*", "Bob", "-", "Dear Bob"}),
       {{3, "no \"-\" ends the address of entry 1 on line 1: it runs into this header"}}},
      {"header where the salutation belongs",
       crlf({"1*", "Ann", "-", "2*", "Bob", "-", "Dear Bob"}),
       {{4, "entry 1 on line 1 has no salutation: the line after its \"-\" is this header"}}},
      {"no terminator before the end",
       crlf({"1*", "Ann"}),
       {{1, "entry 1 has no \"-\" before the end of the file"}}},
      {"no salutation before the end",
       crlf({"1*", "Ann", "-"}),
       {{3, "entry 1 on line 1 has no salutation line before the end of the file"}}},
      {"return address not first",
       crlf({"1*", "Ann", "-", "Hi", "RET", "Me", "-"}),
       {{5,
         "the RET entry is not the first: with the return address, envelopes cannot reach the 1 entry above "
         "it"}}},
      {"second return address",
       crlf({"RET", "Me", "-", "RET", "You", "-", "1*", "Ann", "-", "Hi"}),
       {{4, "a second RET entry: the program only uses the first, on line 1"}}},
      {"return address without terminator, and no entry",
       crlf({"RET", "Me"}),
       {{1, "the RET entry has no \"-\" before the end of the file"},
        {1,
         "the list has no entries: no line is a header (a number and \"*\"), so every letter stops with "
         "\"Input past end\""}}},

      // What a missing "-" does before a RET entry: its lines become the entry's address, and the
      // line after the RET entry's "-" its salutation.
      {"a RET entry after entries, run into for want of a \"-\"",
       crlf({"1*", "Ann", "Elm", "RET", "Me", "-", "2*", "Bob", "-", "Hi"}),
       {{4,
         "the RET entry is not the first: with the return address, envelopes cannot reach the 1 entry above "
         "it"},
        {4,
         "no \"-\" ends the address of entry 1 on line 1: it runs into this RET entry, whose lines become "
         "its address"}}},
      {"a second RET entry, run into for want of a \"-\"",
       crlf({"RET", "Me", "-", "1*", "Ann", "RET", "You", "-", "2*", "Bob", "-", "Hi"}),
       {{6, "a second RET entry: the program only uses the first, on line 1"},
        {6,
         "no \"-\" ends the address of entry 1 on line 4: it runs into this RET entry, whose lines become "
         "its address"}}},
      {"a salutation that is a RET line",
       crlf({"1*", "Ann", "-", "RET", "Me", "-", "2*", "Bob", "-", "Hi"}),
       {{4,
         "the RET entry is not the first: with the return address, envelopes cannot reach the 1 entry above "
         "it"},
        {4, "entry 1 on line 1 has no salutation: the line after its \"-\" is this RET line"}}},
      // A header with a blank or a tab before its "*" is a header all the same; the street above it
      // takes its envelope.
      {"a \"5 *\" header after an entry without its \"-\"",
       crlf({"1*", "Ann", "5 Elm", "5 *", "Bob", "-", "Hi"}),
       {{3, "envelope 5 starts here, not at its header on line 4 (without the return address)"},
        {4, "no \"-\" ends the address of entry 1 on line 1: it runs into this header"}}},
      {"a \"5<tab>*\" header after an entry without its \"-\"",
       crlf({"1*", "Ann", "5\t*", "Bob", "-", "Hi"}),
       {{3, "no \"-\" ends the address of entry 1 on line 1: it runs into this header"}}},
      // A letter for N takes the first header above N - 1.
      {"a header that is not whole before the next whole number",
       crlf({"2.5*", "Half", "-", "Hi", "3*", "Three", "-", "Hi"}),
       {{5,
         "a letter for 3 takes the header of entry 2.5 on line 1 instead: a letter for N takes the first "
         "header above N - 1"}}},
      {"a whole number before a header that is not whole",
       crlf({"2*", "Two", "-", "Hi", "2.5*", "Half", "-", "Hi"}),
       {{5,
         "a letter for 2.5 takes the header of entry 2 on line 1 instead: a letter for N takes the first "
         "header above N - 1"}}},
      {"a header that is not whole alone", crlf({"2.5*", "Ann", "-", "Hi"}), {}},
      // Written almost as the program wants it.
      {"RET with a blank after it",
       crlf({"RET ", "Me", "-", "1*", "Ann", "-", "Hi"}),
       {{1,
         "line \"RET \" is not exactly \"RET\": envelopes with the return address find no RET line and stop "
         "with \"Input past end\""}}},
      {"RET in small letters",
       crlf({"Ret", "Me", "-", "1*", "Ann", "-", "Hi"}),
       {{1,
         "line \"Ret\" is not exactly \"RET\": envelopes with the return address find no RET line and stop "
         "with \"Input past end\""}}},
      {"RET written another way after the RET entry",
       crlf({"RET", "Me", "-", "ret", "You", "-", "1*", "Ann", "-", "Hi"}),
       {}},
      {"a header with a blank after its *",
       crlf({"1* ", "Ann", "-", "Hi", "2*", "Bob", "-", "Hi"}),
       {{1,
         "this line looks like the header of entry 1, but blanks follow its \"*\": letters pass over it, so "
         "a letter for it takes a later header or stops with \"Input past end\""}}},
      // Numbers the addressee questions refuse.
      {"header 0 and a negative header",
       crlf({"0*", "Zed", "-", "Hi", "-3*", "Neg", "-", "Hi", "1*", "Ann", "-", "Hi"}),
       {{1,
         "header number 0: the addressee questions refuse 0 and negative numbers, so no letter or envelope "
         "can be asked for this entry"},
        {5,
         "header number -3: the addressee questions refuse 0 and negative numbers, so no letter or envelope "
         "can be asked for this entry"}}},
      {"numbers quoted as written, then as read",
       crlf({"1*", "Ann", "99999999 Elm*", "-", "Hi", "-3.0*", "Neg", "-", "Hi"}),
       {{3,
         "address line ends in \"*\" after the number \"99999999\" (read as 100000000): letters take it as "
         "the header of entry 100000000"},
        {6,
         "header number \"-3.0\" (read as -3): the addressee questions refuse 0 and negative numbers, so no "
         "letter or envelope can be asked for this entry"}}},
      {"an entry that cannot be asked for runs on unreported",
       crlf({"0*", "Zed", "1*", "Ann", "-", "Hi"}),
       {{1,
         "header number 0: the addressee questions refuse 0 and negative numbers, so no letter or envelope "
         "can be asked for this entry"}}},
      {"a header number of 2^24, and a street line of that number",
       crlf({"1*", "16777216 Elm", "-", "Hi", "16777216*", "Big", "-", "Hi"}),
       {{5,
         "header number 16777216: entries numbered 2^24 (16777216) or more cannot be asked for, since the "
         "envelope question refuses their numbers and a letter for one may print another entry"}}},
      {"numbers of 2^24 and more are said once, as written",
       crlf({"99999999*", "Big", "-", "Hi", "16777217*", "Bigger", "-", "Hi", "1*", "Ann", "-", "Hi"}),
       {{1,
         "header number \"99999999\" reads as 100000000: entries numbered 2^24 (16777216) or more cannot be "
         "asked for, since the envelope question refuses their numbers and a letter for one may print "
         "another entry (2 entries of the list are numbered so)"},
        {9,
         "letters can never reach entry 1: out of order, the header of entry \"99999999*\" (read as "
         "100000000) on line 1 comes first"}}},
      {"a number too large for single precision",
       crlf({"1*", "Ann", "4E99 Elm Street", "-", "Hi"}),
       {{3,
         "the number at the start of this line overflows: an envelope lookup that reads it stops with "
         "\"Overflow\""}}},
      {"a header too large for single precision stops letters too",
       crlf({"1*", "Ann", "-", "Hi", "4E99*", "X", "-", "Y", "2*", "Bob", "-", "Hi"}),
       {{5,
         "the number at the start of this line overflows: a letter or envelope lookup that reads it stops "
         "with \"Overflow\""}}},
      // What the list holds is quoted with its control characters shown, never sent to the terminal.
      {"an escape sequence in a header",
       crlf({"99999999\x1b[2J*", "Big", "-", "Hi"}),
       {{1,
         "header number \"99999999\\x1b[2J\" reads as 100000000: entries numbered 2^24 (16777216) or more "
         "cannot be asked for, since the envelope question refuses their numbers and a letter for one may "
         "print another entry"}}},
      {"an escape sequence that starts a long address line",
       crlf({"1*", "\x1b]0;" + std::string(50, 'x'), "-", "Hi"}),
       {{2,
         "this address line has 54 characters: printed from column 36 on a #10 envelope it does not fit "
         "before column 80, so the printer goes on in column 1 of the next line with its first character "
         "\"\\x1b\", and the envelope of entry 1 comes out one line longer"}}},
      {"the empty file",
       "",
       {{1, "the list is empty: every letter and envelope stops with \"Input past end\""}}},
      {"a list without a header",
       crlf({"Ann", "12 Elm", "-", "Dear Ann"}),
       {{1,
         "the list has no entries: no line is a header (a number and \"*\"), so every letter stops with "
         "\"Input past end\""}}},

      // The line reader's own rules. The out-of-order header after each odd line shows that later
      // lines keep the editor's count.
      {"long line",
       crlf({"2*", kLong, "-", "Hi", "1*", "B", "-", "Hi"}),
       {{2,
         "line of 300 characters: the program splits it after 255 and reads the rest as a line of its own"},
        {2,
         "this address line has 255 characters: printed from column 36 on a #10 envelope it does not fit "
         "before column 80, so the printer goes on in column 1 of the next line with its first character "
         "\"x\", and the envelope of entry 2 comes out one line longer (on a #6 envelope too)"},
        {2,
         "this address line has 45 characters: printed from column 36 on a #10 envelope it reaches column "
         "80, so the printer adds an empty line after it and the envelope of entry 2 comes out one line "
         "longer"},
        {5, "letters can never reach entry 1: out of order, the header of entry 2 on line 1 comes first"}}},
      {"line of exactly 255 characters, read with an empty line after it",
       crlf({"1*", std::string(255, 'x'), "-", "Hi"}),
       {{2,
         "line of 255 characters: the program splits it after 255 and reads the rest as a line of its own"},
        {2,
         "this address line has 255 characters: printed from column 36 on a #10 envelope it does not fit "
         "before column 80, so the printer goes on in column 1 of the next line with its first character "
         "\"x\", and the envelope of entry 1 comes out one line longer (on a #6 envelope too)"}}},
      {"bare LF line ends, each line that holds one",
       "2*\r\nAnn\nAble\nStreet\r\n-\r\nHi\nthere\r\n1*\r\nB\r\n-\r\nHi\r\n",
       {{2, "bare LF line end: the program reads lines 2 to 4 as one line"},
        {6, "bare LF line end: the program reads lines 6 and 7 as one line"},
        {8, "letters can never reach entry 1: out of order, the header of entry 2 on line 1 comes first"}}},
      {"a bare LF that ends the file",
       crlf({"1*", "Ann", "-"}) + "Hi\n",
       {{4, "bare LF line end: the program reads the LF as a character of the line"}}},
      {"bare LF line ends throughout",
       "1*\nAnn\n-\nHi\n2*\nBob\n-\nHi\n",
       {{1,
         "bare LF line ends throughout: the program reads the file as lines of up to 255 characters, not "
         "line by line; save it with CR LF line ends"}}},
      {"NUL bytes, each line that holds one",
       crlf({"1*", std::string("A\0nn", 4), "-", std::string("Hi\0\0", 4)}),
       {{2, "NUL byte: the program drops it"}, {4, "2 NUL bytes: the program drops them"}}},
      {"Ctrl-Z before the end",
       crlf({"1*", "Ann", "-", "Hi"}) + "\x1a" + crlf({"2*", "Bob"}),
       {{5, "Ctrl-Z before the end of the file: the program ignores the 9 bytes after it"}}},
      {"Ctrl-Z padding at the end", crlf({"1*", "Ann", "-", "Hi"}) + "\x1a\x1a\r\n\x1a\x1a\x1a", {}},
  };
}

// Goes through the whole table in one test. A wrong line or message lets the loop go on, but a
// wrong number of findings ends the test there, and the cases after it are not run.
TEST(FilesCheck, EachFindingOnItsLine) {
  // The table is a temporary, and the range-based for keeps it alive until the loop ends, so the
  // reference to each case stays valid.
  for (const CheckCase& c : checkCases()) {
    // Lasts for one pass of the loop and adds the name of the case to its failures; without it a
    // failed comparison would not tell which list it came from.
    SCOPED_TRACE(c.name);
    const std::vector<Finding> found = check(c.list);
    // Must come before the loop below, which uses one index for both vectors and would read past
    // the end of the expected ones if the checker returned more. ASSERT leaves the test, where
    // EXPECT would go on into that loop.
    ASSERT_EQ(found.size(), c.findings.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      // The message is printed with a wrong line, so that the failure tells which finding moved.
      EXPECT_EQ(found[i].line, c.findings[i].line) << found[i].message;
      EXPECT_EQ(found[i].message, c.findings[i].says);
    }
  }
}

// Everything the program reads as meant: a return address, gaps in the numbering, street numbers
// that no entry carries, blank lines and notes between entries, Ctrl-Z padding at the end.
const std::string kCleanList =
    crlf({"RET", "Kestrel Hill Society", "40 Quarry Lane", "-", "", "Notes go between entries.", "1*",
          "Ms. Rosa Alvarez", "118 Linden Court", "-", "Dear Ms. Alvarez:", "3*", "Dr. Helen Marsh", "", "-",
          "Dear Dr. Marsh:", "9*", "-", "Dear Friend:"}) +
    "\x1a\x1a";

// Guards against false alarms. Beyond what the list's own comment names, it has an empty line
// inside the address of entry 3, and entry 9 with no address line at all. The gaps do no harm to
// letters: one for 3 wants a number above 2, passes over header 1 and takes header 3.
TEST(FilesCheck, CleanListHasNoFinding) {
  EXPECT_TRUE(check(kCleanList).empty());
}

// Tests the command around the checker: which name stands before each finding, what a list without
// findings prints, and the exit status.
TEST(FilesCheck, CommandReportsFileAndLineAndExitStatus) {
  kestran::testing::TempDir dir;
  // The same bytes as in the test above, so the command and checkList are held to one verdict on
  // them.
  dir.write("CLEAN.TXT", kCleanList);
  // One list with findings on two lines, so that the output shows both the line numbers and the
  // order.
  dir.write("DUP.TXT", crlf({"4*", "Dan", "-", "Hi", "4*", "Dora", "-", "Hi"}));
  // The names are given without a directory, and the directory is passed beside them; the expected
  // output below repeats the name in that short form.
  const kestran::testing::FilesRun clean = kestran::testing::runFiles({"check", "CLEAN.TXT"}, dir.path());
  EXPECT_EQ(clean.status, 0);
  // A list without findings prints nothing at all, not even its name.
  EXPECT_EQ(clean.output, "");
  const kestran::testing::FilesRun found =
      kestran::testing::runFiles({"check", "CLEAN.TXT", "DUP.TXT"}, dir.path());
  // One list with findings is enough for status 1, though the other list of the same run has none.
  EXPECT_EQ(found.status, 1);
  EXPECT_EQ(found.output,
            "DUP.TXT:1: envelope 4 starts here, not at its header on line 5 (without the return address)\n"
            "DUP.TXT:5: letters can never reach entry 4: entry of the same number on line 1\n");
}

}  // namespace
}  // namespace kestran::files
