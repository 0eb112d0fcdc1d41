#pragma once
// The addresses an import has written, remembered by a fingerprint of each so that a row that
// repeats one is found without keeping their text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestran::files {

class DuplicateAddresses {
 public:
  // The row that had the same address first, or nothing when this row is the first to have it and
  // it is remembered for it. `written` are the lines as written in code page 437: compared as check
  // compares them, capitals and blank runs aside.
  std::optional<std::size_t> earlierRow(const std::vector<std::string>& written, std::size_t row);

 private:
  struct FingerprintHash {
    std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& f) const {
      return static_cast<std::size_t>(f.first ^ (f.second * 31));
    }
  };
  std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, std::size_t, FingerprintHash> seen_;
};

}  // namespace kestran::files
