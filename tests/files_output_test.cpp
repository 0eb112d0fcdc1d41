// -o FILE of import, export and text: the output takes FILE's place only when the command succeeds,
// so that a refused command leaves FILE byte for byte as it was, and no stray file beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files_output_kit.h"
#include "files_run.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

namespace fs = std::filesystem;

mode_t modeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

TEST(FilesOutput, ReplacesTheFileOnlyWhenTheCommandSucceeds) {
  TempDir dir;
  dir.write("good.csv", "Name,Street\r\nAnn Oakley,Elm Row\r\nBo Reed,Oak Lane\r\n");
  dir.write("latin.csv", "Name,Street\r\nRen\xE9 Vale,Elm Row\r\n");  // Latin-1 read as UTF-8: refused
  dir.write("broken.csv", "Name,Street\r\n\"Ann,Elm Row\r\n");        // a quote never closed
  dir.write("ROLL.WS", crlf({"1*", "Ann Oakley", "Elm Row", "-", "Dear Ann:"}));
  dir.write("note.txt", "F\xC3\xAAte in the square\n");
  dir.write("bad.txt", "F\xEAte in the square\n");  // not UTF-8
  // The old file that -o names; its permissions are kept when it is replaced.
  const std::string old = crlf({"7*", "Old Entry", "-", "Dear Old:"});

  struct OutputCase {
    const char* what;
    std::vector<std::string> arguments;  // without -o
    int status;
  };
  const OutputCase cases[] = {
      {"an import", {"import", "good.csv"}, 0},
      {"an import refused for its character set", {"import", "latin.csv"}, 2},
      {"an import refused for a malformed CSV", {"import", "broken.csv"}, 2},
      {"an export", {"export", "ROLL.WS"}, 0},
      {"an export of a list that is not there", {"export", "MISSING.WS"}, 2},
      {"a text", {"text", "note.txt"}, 0},
      {"a text that is not UTF-8", {"text", "bad.txt"}, 2},
      {"a text back to UTF-8", {"text", "--to-utf8", "ROLL.WS"}, 0},
  };
  // The ways to write the option, after the file read or before it.
  const std::vector<std::vector<std::string>> forms = {
      {"-o", "LIST.WS"}, {"--output=LIST.WS"}, {"-oLIST.WS"}};
  for (const OutputCase& c : cases) {
    for (const std::vector<std::string>& form : forms) {
      SCOPED_TRACE(std::string(c.what) + " with " + form.front());
      dir.write("LIST.WS", old);
      ASSERT_EQ(::chmod((dir.path() / "LIST.WS").c_str(), 0640), 0);
      const std::set<std::string> before = namesIn(dir.path());
      const FilesRun plain = runFiles(c.arguments, dir.path());
      std::vector<std::string> arguments = c.arguments;
      arguments.insert(form.size() == 2 ? arguments.end() : arguments.begin() + 1, form.begin(), form.end());
      const FilesRun run = runFiles(arguments, dir.path());
      EXPECT_EQ(run.status, c.status) << run.errors;
      EXPECT_EQ(plain.status, c.status);
      EXPECT_EQ(run.output, "");  // with -o nothing goes to standard output
      EXPECT_EQ(fileBytes(dir.path() / "LIST.WS"), c.status == 0 ? plain.output : old);
      EXPECT_EQ(modeOf(dir.path() / "LIST.WS"), 0640u);
      EXPECT_EQ(namesIn(dir.path()), before);  // the file kept aside is gone either way
      if (c.status == 0) {
        EXPECT_FALSE(plain.output.empty());
      }
    }
  }
}

TEST(FilesOutput, ANewFileAndAFileThatCannotBeMade) {
  TempDir dir;
  dir.write("note.txt", "Dear friends,\n");
  const FilesRun made = runFiles({"text", "-o", "LETTER.TXT", "note.txt"}, dir.path());
  EXPECT_EQ(made.status, 0) << made.errors;
  EXPECT_EQ(fileBytes(dir.path() / "LETTER.TXT"), "Dear friends,\r\n");
  // A new file gets the permissions any new file gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(modeOf(dir.path() / "LETTER.TXT"), 0666u & ~mask);

  // The input may be the output: it is read whole before it is replaced.
  dir.write("SAME.TXT", "caf\xC3\xA9\n");
  const FilesRun same = runFiles({"text", "-o", "SAME.TXT", "SAME.TXT"}, dir.path());
  EXPECT_EQ(same.status, 0) << same.errors;
  EXPECT_EQ(fileBytes(dir.path() / "SAME.TXT"), "caf\x82\r\n");

  const FilesRun nowhere = runFiles({"text", "-o", "gone/LETTER.TXT", "note.txt"}, dir.path());
  EXPECT_EQ(nowhere.status, 2);
  EXPECT_EQ(nowhere.errors,
            "kestran-files: note.txt: cannot write gone/LETTER.TXT: No such file or directory\n");
  EXPECT_FALSE(fs::exists(dir.path() / "gone"));

  const FilesRun noValue = runFiles({"export", "ROLL.WS", "-o"}, dir.path());
  EXPECT_EQ(noValue.status, 2);
  EXPECT_EQ(noValue.errors.rfind("kestran-files: -o needs a value\n", 0), 0u) << noValue.errors;
}

// The findings of check on the list an import wrote name the file it was written to.
TEST(FilesOutput, ImportFindingsNameTheFileWritten) {
  TempDir dir;
  // Entry 1's street starts with 2: numbered from 1, as asked, envelope 2 would start there.
  dir.write("c.csv", "Name,Street\r\nAnn Oakley,2 Elm Row\r\nBo Reed,Oak Lane\r\n");
  const FilesRun run = runFiles({"import", "--first-number", "1", "-o", "ROLL.WS", "c.csv"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.errors.find("\nROLL.WS:3: envelope 2 starts here"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("<stdout>"), std::string::npos) << run.errors;
}

// A command ended by a signal while it writes leaves the old file as it was, and nothing beside it:
// the text is read from standard input, which is kept open, and the signal comes once the file
// kept aside is there.
TEST(FilesOutput, ASignalLeavesTheFileAsItWasAndNothingBesideIt) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    dir.write("LIST.WS", "7*\r\nOld Entry\r\n-\r\nDear Old:\r\n");
    const std::set<std::string> before = namesIn(dir.path());
    ProgramOptions options{dir.path(), "", {"text", "-o", "LIST.WS", "/dev/stdin"}};
    options.binary = KESTRAN_FILES_BINARY;
    options.signal = signal;
    options.signalWhen = [&] { return namesIn(dir.path()).size() > before.size(); };
    const ProgramRun run = runProgram("1*\nAnn Oakley\n", options);
    EXPECT_EQ(run.status, 128 + signal) << run.errors;
    EXPECT_EQ(fileBytes(dir.path() / "LIST.WS"), "7*\r\nOld Entry\r\n-\r\nDear Old:\r\n");
    EXPECT_EQ(namesIn(dir.path()), before);
  }
}

// A symbolic link named by -o stays a link: the file it points to is replaced.
TEST(FilesOutput, ALinkKeepsPointingAtTheFileItNames) {
  TempDir dir;
  dir.write("note.txt", "Hello\n");
  fs::create_directory(dir.path() / "lists");
  dir.write("lists/LETTER.TXT", "old\r\n");
  fs::create_symlink("lists/LETTER.TXT", dir.path() / "LETTER.TXT");
  const FilesRun run = runFiles({"text", "-o", "LETTER.TXT", "note.txt"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "LETTER.TXT"));
  EXPECT_EQ(fileBytes(dir.path() / "lists/LETTER.TXT"), "Hello\r\n");
  EXPECT_EQ(namesIn(dir.path() / "lists"), std::set<std::string>{"LETTER.TXT"});
}

}  // namespace
}  // namespace kestran::testing
