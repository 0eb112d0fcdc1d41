#pragma once
// The addresses an import has written, remembered by a fingerprint of each so that a row that
// repeats one is found without keeping their text. This is the one part of an import that grows
// with its rows: about 32 bytes for each address.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestran::files {

class DuplicateAddresses {
 public:
  // The row that had the same address first, or nothing when this row is the first to have it and
  // it is remembered for it. `written` are the lines as written in code page 437: compared as check
  // compares them, capitals and blank runs aside. When the memory the process may use holds no
  // more, a FilesError naming the row.
  std::optional<std::size_t> earlierRow(const std::vector<std::string>& written, std::size_t row);

  // The bytes one remembered address takes in a table just grown, and just before it grows.
  static constexpr std::size_t kSlotBytes = 21;

 private:
  // The table is cut into shards that grow one at a time, so that growing never holds two copies
  // of the whole of it.
  struct Shard {
    std::vector<unsigned char> slots;  // kSlotBytes each: the fingerprint, then the row (0: free)
    std::size_t capacity = 0;
    std::size_t used = 0;
  };
  void grow(Shard& shard, std::size_t row);
  std::array<Shard, 256> shards_;
  std::uint64_t count_ = 0;
};

}  // namespace kestran::files
