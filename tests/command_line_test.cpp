// kestran's own command line: its help, its version, and what a wrong argument says.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/test_kit.h"
#include "version.h"

namespace kestran::testing {
namespace {

// Runs the built program with command-line arguments alone and checks its exit status, standard
// output and standard error as whole texts. Each test makes its own temporary folder and passes it
// to the run helper, which gives the program no answers to read. The version is compared with the
// build's own setting, the help is split into lines and searched for its status entries, and the
// wrong arguments go through one table of cases.
ProgramRun runWith(const TempDir& dir, const std::vector<std::string>& arguments) {
  return runProgram("", {dir.path(), "", arguments});
}

// A final newline adds no empty last line, and empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CommandLine, VersionIsTheOneTheBuildSets) {
  // The match points into this string, so it must stay alive and unchanged until the last use of
  // match[1] below.
  const std::string cmake = fileBytes(std::filesystem::path(KESTRAN_SOURCE_DIR) / "CMakeLists.txt");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(cmake, match, std::regex(R"(project\(kestran VERSION ([0-9.]+))")));
  EXPECT_EQ(match[1].str(), kVersion);

  TempDir dir;
  const ProgramRun run = runWith(dir, {"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "kestran " + match[1].str() + "\n");
  EXPECT_EQ(run.errors, "");
}

TEST(CommandLine, HelpFitsEightyColumnsAndListsEveryExitStatus) {
  TempDir dir;
  const ProgramRun help = runWith(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.errors, "");
  EXPECT_EQ(help.output.rfind("usage: kestran [-h | --help | --version]\n", 0), 0u) << help.output;
  const ProgramRun shortHelp = runWith(dir, {"-h"});
  EXPECT_EQ(shortHelp.status, 0);
  EXPECT_EQ(shortHelp.output, help.output);

  const std::vector<std::string> lines = linesOf(help.output);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  // The statuses main and the checks before it end with, each at the start of its own entry.
  std::set<std::string> listed;
  bool inStatuses = false;
  for (const std::string& line : lines) {
    if (line == "Exit status:") inStatuses = true;
    std::smatch match;
    // Exactly two spaces must precede the first word, so a line indented deeper, such as a wrapped
    // description, adds nothing. From "  128+N  text" the set gets "128+N".
    if (inStatuses && std::regex_match(line, match, std::regex(R"(  (\S+)\s+\S.*)"))) listed.insert(match[1]);
  }
  EXPECT_EQ(listed, (std::set<std::string>{"0", "1", "2", "3", "70", "130", "128+N"})) << help.output;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "printer.txt"));
}

TEST(CommandLine, AWrongArgumentIsNamedBeforeTheUsage) {
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  // The order of checks shows here: "-xh" is refused at x although -h is valid, an unknown option
  // wins over a file name standing before it, and after "--" even --help is a plain argument.
  const std::vector<Case> cases = {
      {{"--frob"}, "unknown option --frob"},
      {{"--frob=1"}, "unknown option --frob=1"},
      {{"-x"}, "unknown option -x"},
      {{"-xh"}, "unknown option -x"},
      {{"--version=2"}, "option --version takes no value"},
      {{"LETTER.TXT"}, "unexpected argument LETTER.TXT (KESTRAN asks for its files on the screen)"},
      {{"LETTER.TXT", "--frob"}, "unknown option --frob"},
      {{"--", "--help"}, "unexpected argument --help (KESTRAN asks for its files on the screen)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    TempDir dir;
    const ProgramRun run = runWith(dir, c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");  // no screen
    EXPECT_EQ(run.errors, "kestran: " + c.says + "\nusage: kestran [-h | --help | --version]\n" +
                              "kestran --help says more.\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "printer.txt"));
  }
}

}  // namespace
}  // namespace kestran::testing
