#pragma once
// Runs the built kestran-files with arguments: its exit status, standard output and standard error.
#include <filesystem>
#include <string>
#include <vector>

namespace kestran::testing {

struct FilesRun {
  int status = -1;  // exit status, or 128 + signal
  std::string output;
  std::string errors;
};

// Runs in `directory`; a run that takes longer than a generous hang guard is killed.
FilesRun runFiles(const std::vector<std::string>& arguments, const std::filesystem::path& directory);

}  // namespace kestran::testing
