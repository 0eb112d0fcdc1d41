#pragma once
// Output kept aside in a temporary file while a command makes it: nothing reaches standard output, or
// the file named by -o, unless the whole command succeeds, and output of any size takes no memory.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/dos_files.h"

namespace kestran::files {

class AsideFile {
 public:
  // For standard output: a file in $TMPDIR (else /tmp), removed from its folder at once; it lasts as
  // long as the object.
  AsideFile();
  // For the file `destination` (-o FILE; empty: standard output): a temporary file beside it, in its folder,
  // so that it can take the destination's place in one rename; removed again unless delivered. A folder where
  // no file can be made is a FilesError.
  explicit AsideFile(const std::string& destination);
  ~AsideFile();
  AsideFile(const AsideFile&) = delete;
  AsideFile& operator=(const AsideFile&) = delete;

  // A file that cannot be written (a full disk) is a FilesError.
  void write(std::string_view bytes);
  // What was written, read from its start; each call gives a reader of its own.
  std::unique_ptr<ByteSource> open();
  // The `size` bytes written from `offset` on.
  std::string read(std::uint64_t offset, std::size_t size);
  // Everything written, to standard output.
  void copyToStandardOutput();
  // The command has succeeded: the output goes where it was meant for. A destination is replaced
  // whole, with the permissions the old file had; until then it stays as it was.
  void deliver();
  // The same, to `destination` in the folder of the one the file was made for (a name chosen only
  // once the output is whole).
  void deliver(const std::string& destination);

 private:
  void keepInTemporaryFolder();
  void flush();
  int fd_ = -1;
  std::string folder_;
  std::string buffer_;
  std::string destination_;  // empty: standard output
  std::string asidePath_;    // the temporary file beside the destination, until it is delivered
};

}  // namespace kestran::files
