// The kestran-files command line: help, bad input, and what each refusal says and returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files_run.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

TEST(FilesCommand, HelpForTheProgramAndEachCommand) {
  TempDir dir;
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--help"}, {"check", "--help"}, {"import", "--help"}, {"export", "--help"}, {"unws", "--help"}}) {
    const FilesRun run = runFiles(arguments, dir.path());
    SCOPED_TRACE(arguments.front());
    EXPECT_EQ(run.status, 0);
    const std::string usage =
        arguments.size() == 1 ? "usage: kestran-files COMMAND" : "usage: kestran-files " + arguments.front();
    EXPECT_EQ(run.output.rfind(usage, 0), 0u) << run.output;
    EXPECT_EQ(run.errors, "");
  }
}

TEST(FilesCommand, BadInputExitsWithTwoAndSaysWhy) {
  TempDir dir;
  dir.write("broken.csv", "Name,City\r\nAnn,Oslo\r\n\"Bob,Rome\r\n");
  dir.write("roll.txt", "1*\r\nAnn\r\n-\r\nHi\r\n");
  struct Refusal {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Refusal> refusals = {
      {{"import", "broken.csv"},
       "kestran-files: broken.csv: row 3: malformed CSV: a quoted field is not closed\n"},
      {{"check", "missing.txt"}, "kestran-files: missing.txt: No such file or directory\n"},
      {{"export", "missing.txt"}, "kestran-files: missing.txt: No such file or directory\n"},
      {{"unws", "missing.txt"}, "kestran-files: missing.txt: No such file or directory\n"},
      {{"import", "missing.csv"}, "kestran-files: missing.csv: No such file or directory\n"},
      {{"frobnicate"}, "kestran-files: unknown command \"frobnicate\"\n"},
      {{"check"}, "kestran-files: check needs at least one LIST\n"},
      {{"import", "--colour", "x", "broken.csv"}, "kestran-files: import has no option --colour\n"},
      {{"import", "--first-number", "0", "broken.csv"}, "kestran-files: --first-number needs a whole number"},
      {{"export", "roll.txt", "roll.txt"}, "kestran-files: export needs one LIST\n"},
      {{}, "usage: kestran-files COMMAND"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.arguments.empty() ? "no arguments" : r.arguments.front() + " " + r.arguments.back());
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
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("dup.txt:5: letters can never reach entry 4"), std::string::npos) << run.output;
}

TEST(FilesCommand, ImportPrintsTheFindingsOfTheListItWrote) {
  TempDir dir;
  // Entry 1's street starts with 2: envelope 2 would start there.
  dir.write("c.csv", "Name,Street\r\nAnn,2 Elm\r\nBob,Oak Lane\r\n");
  const FilesRun run = runFiles({"import", "c.csv"}, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.errors.find("<stdout>:3: envelope 2 starts here, not at its header on line 6"),
            std::string::npos)
      << run.errors;
}

}  // namespace
}  // namespace kestran::testing
