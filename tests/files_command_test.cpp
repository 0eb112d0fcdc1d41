// The kestran-files command line: help, version, bad input, and what each refusal says and returns.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "files_run.h"
#include "support/test_kit.h"
#include "version.h"

namespace kestran::testing {
namespace {

// Splits at LF only, so a CR would stay at the end of its line. A final newline adds no empty
// line: "a\nb\n" gives two lines, and an empty text gives none.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(FilesCommand, HelpForTheProgramAndEachCommand) {
  TempDir dir;
  // Each row is one run that must end with status 0, its usage first on standard output and
  // nothing on standard error. An empty statuses list turns off the checks of line width and of
  // the exit status paragraph.
  struct Help {
    std::vector<std::string> arguments;
    std::string usage;
    std::vector<std::string> statuses;  // every exit status the command can end with
  };
  // x.csv is never written to the directory, so the row that ends in -h also shows that a request
  // for help is answered before the named file is needed.
  const std::vector<Help> helps = {
      {{"--help"}, "usage: kestran-files COMMAND", {"0", "1", "2"}},
      {{"-h"}, "usage: kestran-files COMMAND", {"0", "1", "2"}},
      {{"import", "--help"}, "usage: kestran-files import", {"0", "1", "2"}},
      {{"import", "-h"}, "usage: kestran-files import", {"0", "1", "2"}},
      {{"import", "x.csv", "--lines", "{Name}", "-h"}, "usage: kestran-files import", {"0", "1", "2"}},
      {{"export", "--help"}, "usage: kestran-files export", {"0", "2"}},
      {{"text", "--help"}, "usage: kestran-files text", {"0", "2"}},
      {{"text", "-h"}, "usage: kestran-files text", {"0", "2"}},
      {{"unws", "--help"}, "usage: kestran-files unws", {"0", "2"}},
      {{"check", "--help"}, "usage: kestran-files check", {}},
  };
  for (const Help& help : helps) {
    SCOPED_TRACE(help.arguments.front() + " " + help.arguments.back());
    const FilesRun run = runFiles(help.arguments, dir.path());
    EXPECT_EQ(run.status, 0);
    // rfind with position 0 can match only at the very start, so this means "begins with" and
    // leaves the rest of the help free.
    EXPECT_EQ(run.output.rfind(help.usage, 0), 0u) << run.output;
    EXPECT_EQ(run.errors, "");
    if (help.statuses.empty()) continue;
    // The width is counted in bytes; a line of exactly 80 still passes.
    for (const std::string& line : linesOf(run.output)) EXPECT_LE(line.size(), 80u) << line;
    // "Exit status: 0 ...; 1 ...; 2 ...", the paragraph that ends the help.
    const std::size_t at = run.output.find("Exit status: ");
    // This has to be an ASSERT: with npos, the substr below would throw. A failure here ends the
    // whole test, so the rows after it are not run.
    ASSERT_NE(at, std::string::npos);
    // Cut from the paragraph's start, so that a "; 1 " earlier in the help cannot stand in for a
    // listed status.
    const std::string statuses = run.output.substr(at);
    for (std::size_t i = 0; i < help.statuses.size(); ++i) {
      // For {"0", "2"} the pieces are "Exit status: 0 " and "; 2 ". The blank at the end keeps
      // status 1 from matching a longer number such as 10.
      const std::string piece = (i == 0 ? "Exit status: " : "; ") + help.statuses[i] + " ";
      EXPECT_NE(statuses.find(piece), std::string::npos) << piece;
    }
  }
  // The program's help names every command and how to ask for the version.
  const std::string usage = runFiles({"--help"}, dir.path()).output;
  for (const char* word :
       {"check FILE", "import CSV", "export LIST", "text FILE", "unws FILE", "--version", "-h"}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
}

// The version comes from the one place the build sets it: the project's VERSION.
TEST(FilesCommand, VersionIsTheBuildsVersion) {
  // The path is built from the source directory, so the test does not depend on where it is
  // started. If the file cannot be opened, the text stays empty and the search below fails the
  // test.
  std::ifstream cmake(std::string(KESTRAN_SOURCE_DIR) + "/CMakeLists.txt");
  std::stringstream text;
  text << cmake.rdbuf();
  std::smatch match;
  // The match keeps iterators into the string it searched, so the text needs a name and must
  // outlive every use of match[1] down to the end of the test.
  const std::string listing = text.str();
  ASSERT_TRUE(std::regex_search(listing, match, std::regex(R"(project\(\s*kestran\s+VERSION\s+([0-9.]+))")));
  // Two comparisons tie three places together: the build file with the compiled constant here, and
  // the build file with what the program prints below.
  EXPECT_EQ(match[1].str(), kestran::kVersion);
  TempDir dir;
  const FilesRun run = runFiles({"--version"}, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "kestran-files " + match[1].str() + "\n");
  EXPECT_EQ(run.errors, "");
}

// A wrong argument is named on the first line of standard error; the command's usage follows.
TEST(FilesCommand, WrongArgumentIsNamedBeforeTheUsage) {
  TempDir dir;
  // The file exists and is well formed, so a row that names it can be refused only for its
  // arguments, not for what it reads.
  dir.write("c.csv", "Name,Street\r\nAnn,1 Oak\r\n");
  struct Wrong {
    std::vector<std::string> arguments;
    std::string message;
    std::string usage;
  };
  const std::string program = "usage: kestran-files COMMAND";
  const std::string import = "usage: kestran-files import";
  // The rows try the nearest number outside each end, 0 and 16777216, then a fraction and a word;
  // all four must give this same message.
  const std::string number = "--first-number needs a whole number from 1 to 16777215";
  const std::string separator =
      "--separator needs one character (a comma, a semicolon, or tab), not a quote or a line end";
  // Options that take a value are tried both as two arguments and joined by "=". For --colour=x
  // the message must name the option alone, without "=x".
  const std::vector<Wrong> wrongs = {
      {{}, "a COMMAND is needed", program},
      {{"frobnicate"}, "unknown command \"frobnicate\"", program},
      {{"--frob"}, "unknown option --frob", program},
      {{"import", "--colour", "x", "c.csv"}, "import has no option --colour", import},
      {{"import", "--colour=x", "c.csv"}, "import has no option --colour", import},
      {{"import", "-x", "c.csv"}, "import has no option -x", import},
      {{"import", "c.csv", "--lines"}, "--lines needs a value", import},
      {{"import", "--strict=yes", "c.csv"}, "--strict takes no value", import},
      {{"import", "--first-number", "0", "c.csv"}, number, import},
      {{"import", "--first-number", "16777216", "c.csv"}, number, import},
      {{"import", "--first-number=1.5", "c.csv"}, number, import},
      {{"import", "--first-number", "ten", "c.csv"}, number, import},
      {{"import", "--separator", ";;", "c.csv"}, separator, import},
      {{"import", "--separator", "\"", "c.csv"}, separator, import},
      {{"import", "--encoding", "klingon-8", "c.csv"},
       "--encoding klingon-8: iconv knows no character set of that name (iconv -l lists them)",
       import},
      {{"import", "--address", "work", "c.csv"}, "--address needs business, home or other", import},
      {{"import", "--sort=zip", "c.csv"}, "--sort needs postcode or name", import},
      {{"import"}, "import needs an address book: a CSV, vCard or LDIF file", import},
      {{"export", "c.csv", "c.csv"}, "export needs one LIST", "usage: kestran-files export"},
      {{"export", "--all", "c.csv"}, "export has no option --all", "usage: kestran-files export"},
      {{"unws", "--keep", "c.csv"}, "unws has no option --keep", "usage: kestran-files unws"},
      {{"text"}, "text needs one FILE", "usage: kestran-files text"},
      {{"text", "--to-utf8", "--encoding", "latin1", "c.csv"},
       "--to-utf8 reads code page 437 and writes UTF-8: it takes no --encoding",
       "usage: kestran-files text"},
      {{"text", "--to-utf8=yes", "c.csv"}, "--to-utf8 takes no value", "usage: kestran-files text"},
  };
  for (const Wrong& w : wrongs) {
    // The first row has no arguments at all, so the trace is joined in a loop; front() on its
    // empty vector would be undefined.
    std::string name;
    for (const std::string& argument : w.arguments) name += argument + " ";
    SCOPED_TRACE(name);
    const FilesRun run = runFiles(w.arguments, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");
    // The newline between message and usage is part of the prefix, so nothing may follow the
    // message on its line and nothing may stand between the two. Whatever comes after the usage's
    // opening words is free.
    EXPECT_EQ(run.errors.rfind("kestran-files: " + w.message + "\n" + w.usage, 0), 0u) << run.errors;
  }
}

TEST(FilesCommand, BadInputExitsWithTwoAndSaysWhy) {
  TempDir dir;
  // The header counts as row 1, so the quote left open before Bob is in row 3. The good row for
  // Ann ahead of it makes the check for empty output meaningful: her entry must not be printed
  // before the fault is found.
  dir.write("broken.csv", "Name,City\r\nAnn,Oslo\r\n\"Bob,Rome\r\n");
  // In UTF-8 the byte 0xE9 opens a sequence of three bytes, but a comma follows it here, so the
  // row cannot be read as UTF-8.
  dir.write("latin.csv", "Name,City\r\nAnn,Oslo\r\nRen\xE9,Paris\r\n");
  struct Refusal {
    std::vector<std::string> arguments;
    std::string message;
  };
  // A message that ends in a newline fixes its whole line. The one for latin.csv stops earlier, so
  // more text may follow on the same line.
  const std::vector<Refusal> refusals = {
      {{"import", "broken.csv"},
       "kestran-files: broken.csv: row 3: malformed CSV: a quoted field is not closed\n"},
      {{"import", "latin.csv"},
       "kestran-files: latin.csv: row 3: not UTF-8 text (the byte 0xE9 after \"Ren\")"},
      {{"check", "missing.txt"}, "kestran-files: missing.txt: No such file or directory\n"},
      {{"export", "missing.txt"}, "kestran-files: missing.txt: No such file or directory\n"},
      {{"unws", "missing.txt"}, "kestran-files: missing.txt: No such file or directory\n"},
      {{"text", "missing.txt"}, "kestran-files: missing.txt: No such file or directory\n"},
      {{"import", "missing.csv"}, "kestran-files: missing.csv: No such file or directory\n"},
      {{"import", "."}, "kestran-files: .: Is a directory\n"},
      {{"check"}, "kestran-files: check needs at least one FILE\n"},
  };
  for (const Refusal& r : refusals) {
    // Every row here has at least one argument, which front() and back() rely on; a row with just
    // one shows it twice.
    SCOPED_TRACE(r.arguments.front() + " " + r.arguments.back());
    const FilesRun run = runFiles(r.arguments, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");  // nothing written, not even part of a list
    EXPECT_EQ(run.errors.rfind(r.message, 0), 0u) << run.errors;
  }
}

TEST(FilesCommand, CheckReadsOnPastAnUnreadableFile) {
  TempDir dir;
  dir.write("dup.txt", "4*\r\nA\r\n-\r\nHi\r\n4*\r\nB\r\n-\r\nHi\r\n");
  const FilesRun run = runFiles({"check", "missing.txt", "dup.txt"}, dir.path());
  // The missing file comes first and still decides the status, although the file after it was read
  // and reported on.
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("dup.txt:5: letters can never reach entry 4"), std::string::npos) << run.output;
}

// After the list come the findings of check on it, then the advice that mends them; --strict makes
// a finding the exit status.
TEST(FilesCommand, ImportPrintsTheFindingsOfTheListItWrote) {
  TempDir dir;
  // Entry 1's street starts with 2: envelope 2 would start there.
  dir.write("c.csv", "Name,Street\r\nAnn,2 Elm\r\nBob,Oak Lane\r\n");
  // No street here starts with a number, so numbering cannot cause a finding and --strict has
  // nothing to turn into a failure.
  dir.write("clean.csv", "Name,Street\r\nAnn,Elm Row\r\nBob,Oak Lane\r\n");
  const std::string list =
      crlf({"1*", "Ann", "2 Elm", "-", "Dear Ann:", "2*", "Bob", "Oak Lane", "-", "Dear Bob:"});
  // Both imports of c.csv must give these notes first, whatever numbers the entries get; only what
  // follows them differs.
  const std::string said =
      "kestran-files: c.csv: the columns are address columns recognised by their names; the entries take "
      "these lines:\n"
      "kestran-files: c.csv: address: --lines '{Name}|{Street}'\n"
      "kestran-files: c.csv: salutation: --salutation 'Dear {Name}:'\n";
  // The list and the messages must be the same in both passes; --strict may change nothing but the
  // exit status.
  for (const bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "--strict" : "without --strict");
    // Numbered from 1 as the user asks, the street line of entry 1 is where envelope 2 starts.
    std::vector<std::string> arguments{"import", "--first-number", "1", "c.csv"};
    // Inserted at begin() + 1 because the command has to stay first: the result is import --strict
    // --first-number 1 c.csv.
    if (strict) arguments.insert(arguments.begin() + 1, "--strict");
    const FilesRun run = runFiles(arguments, dir.path());
    EXPECT_EQ(run.status, strict ? 1 : 0);
    EXPECT_EQ(run.output, list);
    // The whole text is compared, so order counts: notes, finding, advice. The advised start is
    // one above the highest number that begins a line: 2 gives 3.
    EXPECT_EQ(
        run.errors,
        said +
            "<stdout>:3: envelope 2 starts here, not at its header on line 6 (without the return address)\n"
            "kestran-files: c.csv: address lines start with the numbers of later entries, so that their "
            "envelopes would start there: --first-number 3 numbers every entry above the highest number a "
            "line starts with (2)\n");
    // By default the entries are numbered above the house numbers, and check finds nothing.
    std::vector<std::string> safe{"import", "c.csv"};
    if (strict) safe.insert(safe.begin() + 1, "--strict");
    const FilesRun safeRun = runFiles(safe, dir.path());
    // The status is 0 under --strict too, though standard error is not empty: notes are no
    // findings.
    EXPECT_EQ(safeRun.status, 0);
    EXPECT_EQ(safeRun.output,
              crlf({"100*", "Ann", "2 Elm", "-", "Dear Ann:", "101*", "Bob", "Oak Lane", "-", "Dear Bob:"}));
    EXPECT_EQ(safeRun.errors,
              said +
                  "kestran-files: c.csv: entries numbered from 100 to 101, above every number an "
                  "address line starts with (up to 2), so that no letter or envelope run takes such "
                  "a line for the start of an entry\n");
    // Without --strict, "--" fills its place; it ends the options and leaves clean.csv as the file
    // to read.
    const FilesRun clean = runFiles({"import", strict ? "--strict" : "--", "clean.csv"}, dir.path());
    EXPECT_EQ(clean.status, 0) << clean.errors;
  }
}

// "--" ends the options: a file whose name starts with "-" is a file.
TEST(FilesCommand, DoubleDashEndsTheOptions) {
  TempDir dir;
  dir.write("-roll.csv", "Name,Street\r\nAnn,Elm Row\r\n");
  // Without the "--", -roll.csv would be taken for an option, as -x is. The number given before it
  // must still count, which the header 5* shows.
  const FilesRun run = runFiles({"import", "--first-number", "5", "--", "-roll.csv"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, crlf({"5*", "Ann", "Elm Row", "-", "Dear Ann:"}));
}

}  // namespace
}  // namespace kestran::testing
