#pragma once
// A small file that is read again and again (the letter, once for every letter of a batch): its bytes
// are kept and handed out again while the file opened is provably the one they were read from (see
// ScanOrigin). The file is looked at by its name every time, and opened again whenever the look does
// not show it unchanged, so a renamed, replaced or removed file is seen.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/dos_files.h"

namespace kestran {

class RememberedFile {
 public:
  // Larger files are read from the disk every time, as without a memory.
  static constexpr std::size_t kLargestKept = 1 << 20;

  // Opens the file by its typed name and gives its bytes, from memory when they still hold.
  std::unique_ptr<ByteSource> open(FileSystem& files, std::string_view typed);

  // How many opens were answered from memory, for tests.
  std::size_t remembered() const { return remembered_; }

 private:
  TypedName typedName_;
  std::optional<ScanOrigin> origin_;
  std::shared_ptr<const std::string> bytes_;
  std::size_t remembered_ = 0;
};

}  // namespace kestran
