#pragma once
// What the tests of -o look at in a folder: the names in it, so that a file left beside the output
// is seen.
#include <filesystem>
#include <set>
#include <string>

namespace kestran::testing {

inline std::set<std::string> namesIn(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename());
  }
  return names;
}

}  // namespace kestran::testing
