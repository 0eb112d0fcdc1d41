#pragma once
// Output kept aside in a temporary file while a command makes it: nothing reaches standard output
// unless the whole command succeeds, and output of any size takes no memory.
#include <memory>
#include <string>
#include <string_view>

#include "console/dos_files.h"

namespace kestran::files {

class AsideFile {
 public:
  // A file in $TMPDIR (else /tmp), removed from its folder at once: it lasts as long as the object.
  AsideFile();
  ~AsideFile();
  AsideFile(const AsideFile&) = delete;
  AsideFile& operator=(const AsideFile&) = delete;

  // A file that cannot be written (a full disk) is a FilesError.
  void write(std::string_view bytes);
  // What was written, read from its start; each call gives a reader of its own.
  std::unique_ptr<ByteSource> open();
  // Everything written, to standard output.
  void copyToStandardOutput();

 private:
  void flush();
  int fd_ = -1;
  std::string folder_;
  std::string buffer_;
};

}  // namespace kestran::files
