#pragma once
// The entries of a list being imported, kept aside in a temporary file until their numbers are
// known: numbering above the house numbers, and ordering for a presorted mailing, wait for the last
// row, while a file of any size still takes little memory.
#include <cstdint>
#include <string>
#include <string_view>

#include "files/io/aside_file.h"

namespace kestran::files {

class EntrySpool {
 public:
  // Keeps the bytes; returns where they start. A file that cannot be written (a full disk) is a
  // FilesError.
  std::uint64_t add(std::string_view bytes);
  // The bytes kept at `offset`.
  std::string at(std::uint64_t offset, std::size_t size) { return kept_.read(offset, size); }

 private:
  AsideFile kept_;  // in $TMPDIR (else /tmp), removed from its folder at once
  std::uint64_t size_ = 0;
};

}  // namespace kestran::files
