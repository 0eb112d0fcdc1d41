#pragma once
// Output kept aside in a temporary file while a command makes it: nothing reaches standard output, or
// the file named by -o, unless the whole command succeeds, and output of any size takes no memory.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/dos_files.h"
#include "files/io/output_target.h"

namespace kestran::files {

class AsideFile {
 public:
  // For standard output: a file in $TMPDIR (else /tmp), removed from its folder at once; it lasts as
  // long as the object.
  AsideFile();
  // For -o `destination` (empty: standard output). A file is made or replaced: the output waits in a
  // temporary file beside it, in its folder, so that it can take the file's place in one rename, and
  // is removed again unless delivered. A device, a FIFO or a socket is opened now, as a shell's ">"
  // opens it, and written in place once the output is whole; a descriptor named as /dev/stdout or
  // /dev/fd/N is written as it stands. A folder, or a file that cannot be made, is a FilesError.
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
  // The command has succeeded: the output goes where it was meant for. A file is replaced whole,
  // with the owner and permissions the old file had; until then it stays as it was. A file with more
  // than one name is written over in place instead, so that every name sees the new output.
  void deliver();
  // The same, to the new file `destination` in the folder of the one the output was made for, a
  // name chosen only once the output is whole; false, and nothing written, when a file of that name
  // is there already.
  bool deliverAsNew(const std::string& destination);

 private:
  void keepInTemporaryFolder();
  void flush();
  void syncForDelivery();
  void copyTo(int fd, const std::string& name);
  void writeOverInPlace();
  void replace();
  void delivered();
  int fd_ = -1;
  std::string folder_;
  std::string buffer_;
  std::string destination_;  // as the user named it; empty: standard output
  OutputTarget target_;
  int nodeFd_ = -1;        // a Node target, opened
  std::string asidePath_;  // the temporary file beside a File target, until it is delivered
};

}  // namespace kestran::files
