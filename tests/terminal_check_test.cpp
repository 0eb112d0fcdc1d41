// A terminal the full screen cannot use is refused before anything is drawn, and says what to try.
#include "platform/terminal_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/test_kit.h"
#include "support/tmux_session.h"

namespace kestran::testing {
namespace {

constexpr const char* kUnknownType = "kestran-no-such-terminal";

TEST(TerminalCheck, TypesThatCannotShowTheScreen) {
  struct Case {
    const char* type;
    std::optional<std::string> problem;
  };
  const std::vector<Case> cases = {
      {nullptr, "TERM is not set, so the type of this terminal is not known."},
      {"", "TERM is not set, so the type of this terminal is not known."},
      {kUnknownType,
       std::string("TERM=") + kUnknownType + " is not a terminal type that the terminfo database describes."},
      {"dumb", "TERM=dumb is a terminal that cannot place the cursor."},
      // The one the refusal suggests, and one of the oldest.
      {"xterm-256color", std::nullopt},
      {"vt100", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type == nullptr ? "unset" : c.type);
    EXPECT_EQ(terminalTypeProblem(c.type), c.problem);
  }
}

// In a real terminal, with TERM unset, unknown or dumb: the program ends at once, the terminal shows
// nothing of it, and standard error says what is wrong and what to try.
TEST(TerminalCheck, AnUnusableTerminalIsRefusedBeforeAnyScreen) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string problem;
  };
  const std::vector<Case> cases = {
      // The session puts these words before the program's name: env takes TERM out of what it inherits.
      {"unset",
       {{"env -u TERM LC_ALL", "C.UTF-8"}},
       "TERM is not set, so the type of this terminal is not known."},
      {"unknown",
       {{"TERM", kUnknownType}},
       std::string("TERM=") + kUnknownType + " is not a terminal type that the terminfo database describes."},
      {"dumb", {{"TERM", "dumb"}}, "TERM=dumb is a terminal that cannot place the cursor."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TmuxSession tmux;
    tmux.start({.environment = c.environment, .errorFile = "errors.txt"});
    ASSERT_EQ(tmux.waitForExitStatus(), kUnusableTerminal) << tmux.dump();
    EXPECT_EQ(tmux.fileText("errors.txt"),
              "kestran: " + c.problem + "\n" +
                  "KESTRAN needs a terminal that can place the cursor: try TERM=xterm-256color,\n"
                  "or give it standard input from a file or a pipe to run the pipe console.\n");
    for (const std::string& row : tmux.rows())
      EXPECT_EQ(row.find("KESTRAN"), std::string::npos) << tmux.dump();
    EXPECT_EQ(tmux.fileText("printer.txt"), "");
  }
}

// With standard input from a pipe, the pipe console needs no terminal, whatever TERM says.
TEST(TerminalCheck, ThePipeConsoleRunsWhateverTermSays) {
  TempDir dir;
  ProgramOptions options{dir.path(), "", {}};
  options.environment = {{"TERM", "dumb"}};
  const ProgramRun run = runProgram("1\n\nY\nNONE\nY\n", options);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_GE(run.screens().size(), 4u);
}

}  // namespace
}  // namespace kestran::testing
