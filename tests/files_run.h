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

// Runs in `directory`, its standard output and error kept in files there ("stdout", "stderr"),
// with further environment variables; killed after `timeoutSeconds`.
MeasuredRun runFilesMeasured(const std::vector<std::string>& arguments,
                             const std::filesystem::path& directory,
                             const std::vector<std::pair<std::string, std::string>>& environment,
                             int timeoutSeconds);

}  // namespace kestran::testing
