#pragma once
// Small pieces the fuzz targets share: the input as files in memory.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "console/dos_files.h"
#include "console/fatal.h"

namespace kestran::fuzzing {

// Hands out its bytes in reads of varying size, so line ends fall across block boundaries.
class MemorySource : public ByteSource {
 public:
  MemorySource(std::string_view bytes, std::size_t step) : bytes_(bytes), step_(step == 0 ? 1 : step) {}
  std::size_t read(char* buffer, std::size_t size) override {
    std::size_t n = std::min({size, step_, bytes_.size()});
    std::memcpy(buffer, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view bytes_;
  std::size_t step_;
};

// Files kept in memory, named by their 8.3 form.
class MemoryFiles : public FileSystem {
 public:
  void put(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }
  std::unique_ptr<ByteSource> open(const DosFileName& name) override {
    auto it = files_.find(name.text());
    if (it == files_.end()) fatalStop(kFileNotFound);
    return std::make_unique<MemorySource>(it->second, 1 << 16);
  }

 private:
  std::map<std::string, std::string> files_;
};

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

inline void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

}  // namespace kestran::fuzzing
