#pragma once
// Where the companion's readers take their bytes from: a file named by a host path on the command
// line (not a DOS name: the companion is run from a shell), or bytes already in memory.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/dos_files.h"

namespace kestran::files {

// Opens a host path for reading; a file that cannot be opened is a FilesError naming it.
std::unique_ptr<ByteSource> openHostPath(const std::string& path);

// The whole file at a host path.
std::string readHostFile(const std::string& path);

// A copy of bytes held in memory, read like a file.
std::unique_ptr<ByteSource> memorySource(std::string_view bytes);

// How a reader opens its file again from the start.
using SourceOpener = std::function<std::unique_ptr<ByteSource>()>;

// A file system of one file: every name opens it. The mailing list reader takes its file through a
// file system; the companion already knows which file is meant.
class SingleFile : public FileSystem {
 public:
  explicit SingleFile(SourceOpener opener) : opener_(std::move(opener)) {}
  std::unique_ptr<ByteSource> open(const DosFileName&) override { return opener_(); }

 private:
  SourceOpener opener_;
};

}  // namespace kestran::files
