#pragma once
// Runs the built kestran-files with arguments: its exit status, standard output and standard error.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kestran::testing {

struct FilesRun {
  int status = -1;  // exit status, or 128 + signal
  std::string output;
  std::string errors;
};

// Runs in `directory`; a run that takes longer than a generous hang guard is killed.
FilesRun runFiles(const std::vector<std::string>& arguments, const std::filesystem::path& directory);

// A run measured as a user would measure it: its time and its peak memory.
struct MeasuredRun : FilesRun {
  double seconds = 0;
  long peakKilobytes = 0;  // the largest resident set the process had
};

// The environment of a run whose memory is measured: the sanitizers of the test build keep freed
// memory aside to catch its use, and here keep none.
inline const std::vector<std::pair<std::string, std::string>> kMemoryMeasured = {
    {"ASAN_OPTIONS", "quarantine_size_mb=0:thread_local_quarantine_size_kb=0"}};

// A list of a RET entry and `entries` numbered entries of three address lines, for the tests that
// measure what a command keeps of each entry.
inline std::string listOfEntries(int entries) {
  std::string list = "RET\r\nKestrel Hill Society\r\n-\r\n";
  for (int n = 1; n <= entries; ++n) {
    const std::string number = std::to_string(n);
    list += number + "*\r\nMs. Person Number " + number +
            "\r\nLinden Court\r\nSpringfield\r\n-\r\nDear Person " + number + ":\r\n";
  }
  return list;
}

// Runs in `directory`, its standard output and error kept in files there ("stdout", "stderr"),
// with further environment variables; killed after `timeoutSeconds`.
MeasuredRun runFilesMeasured(const std::vector<std::string>& arguments,
                             const std::filesystem::path& directory,
                             const std::vector<std::pair<std::string, std::string>>& environment,
                             int timeoutSeconds);

// A run whose standard streams are set up by the test: standard input read from a path (a FIFO,
// say), standard output written to a path (a device node made for the test), standard error to a
// descriptor of the test's (a pipe) or to a file "stderr" in the directory.
struct Launch {
  std::vector<std::string> arguments;
  std::filesystem::path directory;
  std::filesystem::path input = "/dev/null";
  std::filesystem::path output;  // empty: a file "stdout" in the directory
  int errors = -1;               // -1: a file "stderr" in the directory
  std::vector<std::pair<std::string, std::string>> environment;
};

// Starts the run; its process id.
int launchFiles(const Launch& launch);
// Waits for a run started so, killed after `timeoutSeconds`; its output and errors are read back
// from the files of the directory where they went there.
FilesRun waitForFiles(int pid, const Launch& launch, int timeoutSeconds);
FilesRun runFilesLaunched(const Launch& launch, int timeoutSeconds);

}  // namespace kestran::testing
