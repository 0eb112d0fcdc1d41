#pragma once
// Runs a built program: for KESTRAN through the pipe console, answers in and screens out.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kestran::testing {

struct ProgramRun {
  int status = -1;     // exit status, or 128 + signal
  std::string output;  // standard output: the screens
  std::string errors;  // standard error: one BEL per tone
  // The screens written each time an answer started (and once at the end), 25 rows each.
  std::vector<std::vector<std::string>> screens() const;
};

struct ProgramOptions {
  std::filesystem::path directory;     // the current directory of the run
  std::string printer;                 // KESTRAN_PRINTER; empty leaves it unset
  std::vector<std::string> arguments;  // command-line arguments
  // When set, the input is kept open and this signal is sent once `signalAfterScreens` screens
  // have been written.
  int signal = 0;
  int signalAfterScreens = 1;
  // When set (with `signal`), the signal is sent once this file holds at least `signalAtFileSize`
  // bytes instead of after a number of screens.
  std::filesystem::path signalWhenFile{};
  std::uintmax_t signalAtFileSize = 1;
  // When set (with `signal`), the signal is sent once this returns true (asked every few ms).
  std::function<bool()> signalWhen{};
  // When above 0 (with `signal`), the same signal is sent again this long after the first.
  std::chrono::milliseconds signalAgainAfter{0};
  // When above 0, the program may write files of at most this many bytes (RLIMIT_FSIZE), with
  // SIGXFSZ at its default, as under `ulimit -f` in a shell.
  std::uint64_t fileSizeLimit = 0;
  // When the tests run as root, the program runs as the user nobody instead, so that file
  // permissions hold for it; its directory and files must then let that user in.
  bool unprivileged = false;
  // Further environment variables of the run, e.g. KESTRAN_PRINTER_TIMEOUT.
  std::vector<std::pair<std::string, std::string>> environment{};
  // When `holdAfterScreens` is above 0, only `input` is fed at first; once that many screens have
  // been written, `atHold` is called (it may change the files of the run) and `laterInput` follows.
  int holdAfterScreens = 0;
  std::function<void()> atHold{};
  std::string laterInput{};
  // When set, the answers of `input` are fed one line at a time, each once the screen that asks for
  // it has been written: this is called with the number of screens so far (1 for the first) before
  // the answer to that screen is fed, while the program waits for it.
  std::function<void(int screens)> atEachScreen{};
  // When set, called with the program's process id once it has been started.
  std::function<void(int pid)> started{};
  // How long the run may take before it is killed.
  int timeoutSeconds = 60;
  // The program run: KESTRAN itself, or its companion.
  std::string binary = KESTRAN_BINARY;
};

// Feeds `input` as the keys; waits at most `timeoutSeconds`.
ProgramRun runProgram(const std::string& input, const ProgramOptions& options);

}  // namespace kestran::testing
