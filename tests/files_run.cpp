/*
 * Runs the built kestran-files in a child process and collects its exit status and what it wrote.
 * One path goes through runProgram; the others fork and exec by hand, to measure time and memory
 * or to let a test choose the standard streams. Those poll for the child's end every 5 ms, kill it
 * past a deadline, and read the output files once it has been waited for. launchFiles and
 * waitForFiles need the same Launch, since it tells where the output went.
 */
#include "files_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran::testing {

FilesRun runFiles(const std::vector<std::string>& arguments, const std::filesystem::path& directory) {
  ProgramOptions options;
  options.directory = directory;
  options.arguments = arguments;
  options.binary = KESTRAN_FILES_BINARY;
  const ProgramRun run = runProgram("", options);
  return {run.status, run.output, run.errors};
}

namespace {

// The peak resident size of process `pid` once it runs kestran-files, from /proc; 0 before.
long peakOfProgram(pid_t pid) {
  // If the process's entry cannot be opened, the loop reads nothing and the result is 0.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  bool program = false;
  for (std::string line; std::getline(status, line);) {
    // The name comes before VmHWM in this file. Between fork and exec the child still bears the
    // test process's name, so its figure is passed over.
    if (line.starts_with("Name:")) program = line.find("kestran-files") != std::string::npos;
    // The number starts after the 6 characters of "VmHWM:"; atol skips the blanks before it and
    // stops at the unit.
    if (program && line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
  }
  return 0;
}

}  // namespace

MeasuredRun runFilesMeasured(const std::vector<std::string>& arguments,
                             const std::filesystem::path& directory,
                             const std::vector<std::pair<std::string, std::string>>& environment,
                             int timeoutSeconds) {
  const std::filesystem::path out = directory / "stdout";
  const std::filesystem::path err = directory / "stderr";
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int input = open("/dev/null", O_RDONLY);
    const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errors = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The directory is entered after the opens, because `out` and `err` may be relative to the
    // directory the test runs in. Status 126 means this setup failed, 127 below that the exec did.
    if (input < 0 || output < 0 || errors < 0 || chdir(directory.c_str()) != 0) _exit(126);
    dup2(input, 0);
    dup2(output, 1);
    dup2(errors, 2);
    // Set in the child, over any inherited value, so the test process keeps its own environment.
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(KESTRAN_FILES_BINARY)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(KESTRAN_FILES_BINARY, argv.data());
    // _exit skips the exit handlers and stream buffers copied from the test process.
    _exit(127);
  }
  MeasuredRun run;
  int status = 0;
  rusage usage{};
  long polled = 0;  // the highest peak the running program showed
  const auto deadline = started + std::chrono::seconds(timeoutSeconds);
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    // The maximum keeps the last good figure when the program ends between wait4 and this read,
    // which then gives 0.
    polled = std::max(polled, peakOfProgram(pid));
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // This wait blocks until the killed child is reaped; SIGKILL is signal 9, so the status
      // becomes 137.
      wait4(pid, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The kernel's figure also counts what the process held before it became the program: the pages of
  // a large test process it was forked from. What the program itself showed is its own.
  run.peakKilobytes = polled > 0 ? polled : usage.ru_maxrss;
  run.output = fileBytes(out);
  run.errors = fileBytes(err);
  return run;
}

int launchFiles(const Launch& launch) {
  const std::filesystem::path out = launch.output.empty() ? launch.directory / "stdout" : launch.output;
  const std::filesystem::path err = launch.directory / "stderr";
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  // The caller now owns the child and has to reap it with waitForFiles.
  if (pid != 0) return pid;
  // Standard output first: a FIFO given as standard input may wait for its writer.
  const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int errors = launch.errors >= 0 ? launch.errors : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Opening a FIFO blocks here in the child, so the test has its process id already and can go on
  // to open the writing end.
  const int input = open(launch.input.c_str(), O_RDONLY);
  if (input < 0 || output < 0 || errors < 0 || chdir(launch.directory.c_str()) != 0) _exit(126);
  dup2(input, 0);
  dup2(output, 1);
  dup2(errors, 2);
  for (const auto& [name, value] : launch.environment) setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> argv{const_cast<char*>(KESTRAN_FILES_BINARY)};
  for (const std::string& argument : launch.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(KESTRAN_FILES_BINARY, argv.data());
  _exit(127);
}

FilesRun waitForFiles(int pid, const Launch& launch, int timeoutSeconds) {
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  FilesRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Output sent to a path or descriptor of the test's stays empty in the result; the test reads it
  // there itself.
  if (launch.output.empty()) run.output = fileBytes(launch.directory / "stdout");
  if (launch.errors < 0) run.errors = fileBytes(launch.directory / "stderr");
  return run;
}

FilesRun runFilesLaunched(const Launch& launch, int timeoutSeconds) {
  return waitForFiles(launchFiles(launch), launch, timeoutSeconds);
}

}  // namespace kestran::testing
