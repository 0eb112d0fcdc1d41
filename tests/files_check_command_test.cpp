// kestran-files check as the user runs it: its options, how it tells a list from a letter, its
// exit statuses and its help.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "files_run.h"
#include "support/test_kit.h"

namespace kestran::files {
namespace {

using kestran::testing::crlf;
using kestran::testing::FilesRun;
using kestran::testing::runFiles;
using kestran::testing::TempDir;

const std::string kList = crlf({"RET", "Kestrel Hill", "-", "1*", "Ann Able", "-", "Dear Ann:"});
const std::string kLetter = crlf({"Thank you for your letter.", ".)", "Yours,", "Rosa"});

struct Refusal {
  std::vector<std::string> arguments;
  std::string says;
};

TEST(FilesCheckCommand, RefusesWhatItCannotTakeAsImportDoes) {
  TempDir dir;
  dir.write("LIST.TXT", kList);
  const std::vector<Refusal> refusals = {
      {{"check", "--verbose", "LIST.TXT"}, "kestran-files: check has no option --verbose\n"},
      {{"check", "LIST.TXT", "--verbose=2"}, "kestran-files: check has no option --verbose\n"},
      {{"check", "-x", "LIST.TXT"}, "kestran-files: check has no option -x\n"},
      {{"check", "--letter=yes", "LIST.TXT"}, "kestran-files: --letter takes no value\n"},
      {{"check", "--letter", "--list", "LIST.TXT"},
       "kestran-files: check takes --letter or --list, not both\n"},
      {{"check", "--letter"}, "kestran-files: check needs at least one FILE\n"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.arguments.size() > 1 ? refusal.arguments[1] : "no file");
    const FilesRun run = runFiles(refusal.arguments, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(run.errors.starts_with(refusal.says + "usage: kestran-files check ")) << run.errors;
  }
  // "--" ends the options: a file may be named like one.
  dir.write("--verbose", kList);
  const FilesRun named = runFiles({"check", "--", "--verbose"}, dir.path());
  EXPECT_EQ(named.status, 0) << named.errors;
}

TEST(FilesCheckCommand, TellsListsFromLettersByWhatTheyHold) {
  TempDir dir;
  dir.write("LIST.TXT", kList);
  dir.write("LETTER.TXT", kLetter);
  dir.write("WIDE.TXT", crlf({"Dear friend,", std::string(80, 'w'), ".)", "Rosa"}));
  dir.write("HEADERS.TXT", crlf({"2*", "Bob", "-", "Hi", "1*", "Ann", "-", "Hi"}));

  // Read by what they hold: the list and the letter are clean, the wide line is a letter's finding,
  // the headers out of order a list's.
  const FilesRun both = runFiles({"check", "LIST.TXT", "LETTER.TXT", "WIDE.TXT", "HEADERS.TXT"}, dir.path());
  EXPECT_EQ(both.status, 1);
  std::istringstream lines(both.output);
  std::vector<std::string> found;
  for (std::string line; std::getline(lines, line);) found.push_back(line);
  ASSERT_EQ(found.size(), 2u) << both.output;
  EXPECT_TRUE(found[0].starts_with("WIDE.TXT:2: line of 80 characters runs past column 80")) << found[0];
  EXPECT_TRUE(found[1].starts_with("HEADERS.TXT:5: letters can never reach entry 1")) << found[1];

  // Told otherwise: a list read as a letter has no closing mark; a letter read as a list no entry.
  const FilesRun asLetter = runFiles({"check", "--letter", "LIST.TXT"}, dir.path());
  EXPECT_EQ(asLetter.status, 0) << "a note alone finds nothing";
  EXPECT_TRUE(asLetter.output.starts_with("LIST.TXT:7: note: no line starts with \".)\"")) << asLetter.output;
  const FilesRun asList = runFiles({"check", "--list", "LETTER.TXT"}, dir.path());
  EXPECT_EQ(asList.status, 1);
  EXPECT_TRUE(asList.output.starts_with("LETTER.TXT:1: the list has no entries")) << asList.output;
}

TEST(FilesCheckCommand, AFileThatCannotBeReadIsStatusTwoAndTheOthersAreStillChecked) {
  TempDir dir;
  dir.write("HEADERS.TXT", crlf({"2*", "Bob", "-", "Hi", "1*", "Ann", "-", "Hi"}));
  const FilesRun run = runFiles({"check", "MISSING.TXT", "HEADERS.TXT"}, dir.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors, "kestran-files: MISSING.TXT: No such file or directory\n");
  EXPECT_TRUE(run.output.starts_with("HEADERS.TXT:5: ")) << run.output;
}

TEST(FilesCheckCommand, HelpFitsTheTerminalAndSaysEveryExitStatus) {
  TempDir dir;
  const FilesRun help = runFiles({"check", "--help"}, dir.path());
  EXPECT_EQ(help.status, 0);
  std::istringstream lines(help.output);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  for (const char* needed : {"--letter", "--list", "Exit status: 0 ", "1 something found", "2 a usage error",
                             "column 6", "N - 1"}) {
    EXPECT_NE(help.output.find(needed), std::string::npos) << needed;
  }
}

}  // namespace
}  // namespace kestran::files
