#pragma once
// Where the companion's readers take their bytes from: a file named by a host path on the command
// line (not a DOS name: the companion is run from a shell), or bytes already in memory.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/dos_files.h"

namespace kestran::files {

// How many bytes a command reads from an input that is not a regular file (a pipe, a FIFO, a
// device) before it refuses it as one that will never end: /dev/zero, or a writer that never stops.
// KESTRAN_FILES_INPUT_LIMIT, in bytes, sets another.
inline constexpr std::uint64_t kDefaultInputLimit = std::uint64_t{4} << 30;
std::uint64_t inputLimit();

// Opens a host path for reading; a file that cannot be opened is a FilesError naming it. An input
// that is not a regular file is refused past inputLimit().
std::unique_ptr<ByteSource> openHostPath(const std::string& path);

// The whole file at a host path.
std::string readHostFile(const std::string& path);

// A copy of bytes held in memory, read like a file.
std::unique_ptr<ByteSource> memorySource(std::string_view bytes);

// How a reader opens its file again from the start.
using SourceOpener = std::function<std::unique_ptr<ByteSource>()>;

class AsideFile;

// The input a command names, opened once: a pipe, a FIFO or /dev/stdin gives its bytes only once,
// and a regular file read again by name could by then be another file (the output just written
// over it, for one).
class InputFile {
 public:
  // A file that cannot be opened, or a folder, is a FilesError naming it.
  explicit InputFile(std::string path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& path() const { return path_; }
  // Whether `other` names this very file (a regular file only; another name of it too).
  bool isFile(const std::string& other) const;

  // The bytes from the start as they come, for a command that reads its input once through; asked
  // for a second time, a pipe has nothing more to give.
  std::unique_ptr<ByteSource> stream();
  // Readings from the start as often as they are needed: a regular file is read again through the
  // file opened; anything else is kept aside in a temporary file on the first call.
  SourceOpener opener();

 private:
  std::string path_;
  int fd_ = -1;
  bool regular_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::unique_ptr<AsideFile> kept_;
};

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
