// kestran-files check of letter files: a table of small letters, each with the line of its finding,
// and the page the built program prints from it, showing the misprint the finding tells of.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/check/letter_check.h"
#include "files/io/byte_sources.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran::files {
namespace {

using kestran::testing::crlf;
using kestran::testing::fileBytes;
using kestran::testing::ProgramOptions;
using kestran::testing::ProgramRun;
using kestran::testing::runProgram;
using kestran::testing::TempDir;

// The page shows the letter's text from column 6, so an expected line takes this indent when it
// starts a line as the program reads it. The rest of a line that is too long goes on in column 1
// and is expected without it.
const std::string kIndent(5, ' ');

// checkLetter takes a callable that makes a source over the letter's bytes, not the bytes
// themselves. The callable holds the letter by reference, so the string has to outlive the call.
std::vector<Finding> check(const std::string& letter) {
  return checkLetter([&] { return memorySource(letter); });
}

struct Printed {
  int status = -1;
  std::string errors;
  std::vector<std::string> lines;  // without their CR LF
};

// One letter for entry 1 of a one-entry list, on standard letter paper, with numbered pages.
Printed printLetter(const std::string& letter) {
  // Each call has a directory of its own, so the printer.txt read below comes from this run alone.
  TempDir dir;
  dir.write("LIST.TXT", crlf({"1*", "Ann Able", "-", "Dear Ann:"}));
  dir.write("LETTER.TXT", letter);
  ProgramOptions options;
  options.directory = dir.path();
  // The answers are typed blind, one a line, in the order in which the program asks for them. A
  // question added or dropped in the program shifts all answers after it. The two file names must
  // match those written above, and the two literals join to give the date "June 3".
  const ProgramRun run = runProgram(
      "1\n\nY\nLET\nLIST.TXT\nLETTER.TXT\nN\nNONE\nY\nNONE\nY\nCONT\nSEL\nNONE\nY\nJune "
      "3\n1\n1\nY\nY\nY\nNONE\nY\n",
      options);
  // The status is handed on without an assertion, because the empty letter is meant to end with
  // status 1.
  Printed printed{run.status, run.errors, {}};
  const std::string bytes = fileBytes(dir.path() / "printer.txt");
  // Lines are split at CR LF alone. A bare LF stays inside its line, as the row "Dear\nfriend,"
  // expects, and bytes after the last CR LF are left out.
  for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
    printed.lines.push_back(bytes.substr(at, end - at));
  }
  return printed;
}

// Compares whole lines, without a gap between them, so an empty string in the run demands an empty
// printed line at that very place.
bool holdsInARow(const std::vector<std::string>& lines, const std::vector<std::string>& run) {
  return std::search(lines.begin(), lines.end(), run.begin(), run.end()) != lines.end();
}

// One row of the table, used twice: the finding is held to line and says, the page to printed and
// missing. A row that leaves out missing gets an empty string, which turns that test off.
struct LetterCase {
  const char* name;
  // A std::string and not a C string, since one row has a NUL byte in the middle of its text.
  std::string letter;
  std::uint64_t line;                // of the finding; 0 for a letter without one
  std::string says;                  // a part of its message
  std::vector<std::string> printed;  // printed lines that follow one another on the page
  std::string missing{};             // a text of the letter that is nowhere on the page
};

// Exactly 74 characters: with the indent of 5 they end in column 79, the longest line that draws
// no finding.
const std::string k74 = "Seventy-four characters fill the line up to the seventy-ninth column here.";
// One character more ends in column 80 and brings the empty line after it. This must stay below
// k74, as the constants of a file are set up in the order they are written.
const std::string k75 = k74 + "!";
const std::string kLong =
    "This sentence is a good deal longer than the printed line, so all the remainder of it goes on below.";
// 296 characters in all: 250 and a tail of 46. The split after 255 falls behind " then", so the
// second part starts with a space. The first part prints as 75 + 80 + 80 + 20 characters, the
// second with the indent again.
const std::string k300 = std::string(250, 'a') + " then the rest of it is a line of its own here";

// Every row has a line that starts with ".)". A row without one would get the note about the
// closing mark as well and break the count of one finding.
std::vector<LetterCase> letterCases() {
  // Some literals are cut in two after a \x escape, because a following digit or letter from a to
  // f would be read as part of the escape. The says texts are UTF-8, while printed holds the
  // letter's own bytes.
  return {
      {"a line of 74 characters fits",
       crlf({k74, "Next line.", ".)", "Rosa"}),
       0,
       "",
       {kIndent + k74, kIndent + "Next line."}},
      {"a line of 75 characters is followed by an empty line",
       crlf({k75, "Next line.", ".)", "Rosa"}),
       1,
       "line of 75 characters reaches column 80: the letter's text starts in column 6, and a line that ends "
       "in "
       "column 80 is followed by an empty line; keep it to 74 characters",
       {kIndent + k75, "", kIndent + "Next line."}},
      {"a line cut in the middle of a word",
       crlf({"Dear friend,", kLong, ".)", "Rosa"}),
       2,
       "line of 100 characters runs past column 80: the letter's text starts in column 6, so 75 characters "
       "fit "
       "on a printed line; the rest goes on in column 1 of the next, cutting \"remainder\" after \"remai\"",
       {kIndent + kLong.substr(0, 75), kLong.substr(75)}},
      {"a line cut between words",
       crlf({std::string(74, 'b') + " cd", ".)", "Rosa"}),
       1,
       "the rest goes on in column 1 of the next, from \"cd\"",
       {kIndent + std::string(74, 'b') + " ", "cd"}},
      {"a word that looks like a gap of the message is quoted as it is",
       crlf({std::string(74, 'b') + " {FIT}", ".)", "Rosa"}),
       1,
       "the rest goes on in column 1 of the next, from \"{FIT}\"",
       {kIndent + std::string(74, 'b') + " ", "{FIT}"}},
      {"a dot-dot line is printed, and measured, too",
       crlf({".." + std::string(80, '.'), ".)", "Rosa"}),
       1,
       "line of 82 characters runs past column 80",
       {kIndent + std::string(75, '.'), std::string(7, '.')}},
      {"a command line is not printed, however long",
       crlf({".pa" + std::string(100, 'x'), "Text.", ".)", "Rosa"}),
       0,
       "",
       {kIndent + "Text."},
       "xxxxxxxxxx"},
      {"text after the closing mark",
       crlf({"Thank you.", ".) Yours truly,", "Rosa"}),
       2,
       "the text after \".)\" is not printed: the program prints this line as an empty line",
       {kIndent + "Thank you.", "", kIndent + "Rosa"},
       "Yours truly"},
      {"UTF-8 text",
       crlf({"Caf\xC3\xA9 au lait.", ".)", "Rosa"}),
       1,
       "text looks like UTF-8: the program prints \"\xC3\xA9\" as \"\xE2\x94\x9C\xE2\x8C\x90\", each byte a "
       "character of code page 437",
       {kIndent + "Caf\xC3\xA9 au lait."}},
      {"a UTF-8 control character is shown, not sent to the terminal",
       crlf({"Clear \xC2\x9B"
             "2J this.",
             ".)", "Rosa"}),
       1,
       "text looks like UTF-8: the program prints \"\\x9b\" as \"\xE2\x94\xAC\xC2\xA2\", each byte a "
       "character of code page 437",
       {kIndent + "Clear \xC2\x9B"
                  "2J this."}},
      {"a UTF-8 byte-order mark",
       "\xEF\xBB\xBF" + crlf({"Dear friend,", ".)", "Rosa"}),
       1,
       "the letter starts with a UTF-8 byte-order mark, which the program prints as "
       "\"\xE2\x88\xA9\xE2\x95\x97\xE2\x94\x90\"",
       {kIndent + "\xEF\xBB\xBF"
                  "Dear friend,"}},
      {"a UTF-8 byte-order mark inside the letter",
       crlf({"Dear friend,", "\xEF\xBB\xBFThank you.", ".)", "Rosa"}),
       2,
       "text looks like UTF-8: it holds a UTF-8 byte-order mark, which the program prints as "
       "\"\xE2\x88\xA9\xE2\x95\x97\xE2\x94\x90\"",
       {kIndent + "Dear friend,", kIndent + "\xEF\xBB\xBFThank you."}},
      {"text in code page 437 is not UTF-8",
       crlf({"Caf\x82 au lait.", ".)", "Rosa"}),
       0,
       "",
       {kIndent + "Caf\x82 au lait."}},
      {"bare LF line ends",
       "Dear\nfriend,\r\n" + crlf({".)", "Rosa"}),
       1,
       "bare LF line end: the program reads lines 1 and 2 as one line",
       {kIndent + "Dear\nfriend,"}},
      {"NUL bytes",
       crlf({std::string("Dear fr\0iend,", 13), ".)", "Rosa"}),
       1,
       "NUL byte: the program drops it",
       {kIndent + "Dear friend,"}},
      {"a Ctrl-Z before the end",
       crlf({"Thank you.", ".)", "Rosa"}) + "\x1a" + crlf({"P.S. Lost."}),
       4,
       "Ctrl-Z before the end of the file: the program ignores the 12 bytes after it",
       {kIndent + "Rosa"},
       "P.S."},
      {"Ctrl-Z padding", crlf({"Thank you.", ".)", "Rosa"}) + "\x1a\x1a\x1a", 0, "", {kIndent + "Rosa"}},
      {"a line of 255 characters or more",
       crlf({k300, ".)", "Rosa"}),
       1,
       "line of 296 characters: the program splits it after 255 and reads the rest as a line of its own",
       {kIndent + k300.substr(0, 75), k300.substr(75, 80), k300.substr(155, 80), k300.substr(235, 20),
        kIndent + k300.substr(255)}},
      {"a split that starts a command line",
       crlf({std::string(255, 'c') + ".and this is lost", ".)", "Rosa"}),
       1,
       "line of 272 characters",
       {kIndent + std::string(75, 'c')},
       "and this is lost"},
  };
}

TEST(FilesLetterCheck, EachFindingOnItsLineAndOnThePrintedPage) {
  for (const LetterCase& c : letterCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<Finding> found = check(c.letter);
    if (c.line == 0) {
      EXPECT_TRUE(found.empty()) << found.front().line << ": " << found.front().message;
    } else {
      ASSERT_EQ(found.size(), 1u) << found.front().message;
      EXPECT_EQ(found[0].line, c.line) << found[0].message;
      EXPECT_NE(found[0].message.find(c.says), std::string::npos) << found[0].message;
      // The rows are misprints, not advice; the finding that is a note has its own test below.
      EXPECT_FALSE(found[0].note);
    }
    const Printed printed = printLetter(c.letter);
    ASSERT_EQ(printed.status, 0) << printed.errors;
    EXPECT_TRUE(holdsInARow(printed.lines, c.printed));
    // The guard is needed because an empty text is found in every line. Each printed line is
    // searched alone, so the missing text should be short enough not to be cut over two lines.
    if (!c.missing.empty()) {
      for (const std::string& line : printed.lines)
        EXPECT_EQ(line.find(c.missing), std::string::npos) << line;
    }
  }
}

TEST(FilesLetterCheck, AnEmptyLetterStopsThePrinting) {
  const std::vector<Finding> found = check("");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line, 1u);
  EXPECT_EQ(found[0].message,
            "the letter is empty: the program stops with \"Input past end\" when it prints it");
  const Printed printed = printLetter("");
  EXPECT_EQ(printed.status, 1);
  EXPECT_NE(printed.errors.find("Input past end"), std::string::npos) << printed.errors;
}

// Without the ".)" line the page may end inside the closing; with it the closing goes to the next
// page together with the two lines before it.
TEST(FilesLetterCheck, ALetterWithoutTheClosingMarkGetsANote) {
  std::vector<std::string> body;
  for (int i = 1; i <= 47; ++i) body.push_back("Line " + std::to_string(i) + " of the letter.");
  const std::vector<std::string> closing = {"Yours sincerely,", "", "Rosa Writer"};
  std::vector<std::string> unmarked = body;
  unmarked.insert(unmarked.end(), closing.begin(), closing.end());
  std::vector<std::string> marked = body;
  // The mark is a line of its own, between the body and the closing; the closing's lines are the
  // same in both letters.
  marked.push_back(".)");
  marked.insert(marked.end(), closing.begin(), closing.end());

  const std::vector<Finding> found = check(crlf(unmarked));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].note);
  EXPECT_EQ(found[0].line, 50u) << "the last line";
  EXPECT_EQ(found[0].message,
            "note: no line starts with \".)\", the mark of the closing: without it a page may end inside the "
            "closing, which the program otherwise keeps on one page with the two lines before it");
  EXPECT_TRUE(check(crlf(marked)).empty());

  // The first page ends at its number, a line of 38 spaces and "1". A text before that line is on
  // page 1, otherwise the answer is 2; further pages are not told apart.
  const auto pageOf = [](const Printed& printed, const std::string& text) {
    const auto at = std::find(printed.lines.begin(), printed.lines.end(), kIndent + text);
    const auto pageEnd = std::find(printed.lines.begin(), printed.lines.end(), std::string(38, ' ') + "1");
    return at < pageEnd ? 1 : 2;
  };
  // The page break falls between "Yours sincerely," and the name, which is what the note warns of.
  const Printed split = printLetter(crlf(unmarked));
  EXPECT_EQ(pageOf(split, "Yours sincerely,"), 1);
  EXPECT_EQ(pageOf(split, "Rosa Writer"), 2);
  const Printed together = printLetter(crlf(marked));
  EXPECT_EQ(pageOf(together, "Line 46 of the letter."), 2);
  EXPECT_EQ(pageOf(together, "Yours sincerely,"), 2);
  EXPECT_EQ(pageOf(together, "Rosa Writer"), 2);
}

}  // namespace
}  // namespace kestran::files
