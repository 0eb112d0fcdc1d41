#pragma once
// The entries of a list being imported, kept aside in a temporary file until their numbers are
// known: numbering above the house numbers, and ordering for a presorted mailing, wait for the last
// row, while a file of any size still takes little memory.
#include <cstdint>
#include <string>
#include <string_view>

namespace kestran::files {

class EntrySpool {
 public:
  // A file in $TMPDIR (else /tmp), removed from its folder at once. A file that cannot be made or
  // written (a full disk) is a FilesError.
  EntrySpool();
  ~EntrySpool();
  EntrySpool(const EntrySpool&) = delete;
  EntrySpool& operator=(const EntrySpool&) = delete;

  // Keeps the bytes; returns where they start.
  std::uint64_t add(std::string_view bytes);
  // The bytes kept at `offset`.
  std::string at(std::uint64_t offset, std::size_t size);

 private:
  void flush();
  int fd_ = -1;
  std::string folder_;
  std::string buffer_;
  std::uint64_t size_ = 0;  // written, buffered bytes included
};

}  // namespace kestran::files
