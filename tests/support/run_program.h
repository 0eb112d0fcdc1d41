#pragma once
// Runs the built program through the pipe console: answers in, screens out.
#include <filesystem>
#include <string>
#include <vector>

namespace kestran::testing {

struct ProgramRun {
  int status = -1;      // exit status, or 128 + signal
  std::string output;   // standard output: the screens
  std::string errors;   // standard error: one BEL per tone
  // The screens written each time an answer started (and once at the end), 25 rows each.
  std::vector<std::vector<std::string>> screens() const;
};

struct ProgramOptions {
  std::filesystem::path directory;      // the current directory of the run
  std::string printer;                  // KESTRAN_PRINTER; empty leaves it unset
  std::vector<std::string> arguments;   // command-line arguments
  // When set, the input is kept open and this signal is sent once `signalAfterScreens` screens
  // have been written.
  int signal = 0;
  int signalAfterScreens = 1;
};

// Feeds `input` as the keys; waits at most 60 seconds.
ProgramRun runProgram(const std::string& input, const ProgramOptions& options);

}  // namespace kestran::testing
