#pragma once
// DOS files: a typed name in the 8.3 form, looked for in the current directory, opened for reading.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kestran {

struct DosFileName {
  char drive = 0;     // 0 when no drive was typed
  std::string name;   // at most 8 characters, capitals, no padding
  std::string extension;  // at most 3 characters, capitals, no padding
  // "NAME.EXT", or "NAME" without an extension; empty for the empty name.
  std::string text() const;
  bool empty() const { return name.empty() && extension.empty(); }
};

// The typed name in the 8.3 form; a malformed name is a fatal "Bad file number".
DosFileName dosFileName(std::string_view typed);

// The bytes of an open file, read in large blocks.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes; 0 at the physical end. A read fault is a fatal stop.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// The files of the current directory.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A name that matches no file, and the empty name, are a fatal "File not found".
  virtual std::unique_ptr<ByteSource> open(const DosFileName& name) = 0;
};

// Turns the typed name into the 8.3 form and opens it.
std::unique_ptr<ByteSource> openDosFile(FileSystem& files, std::string_view typed);

}  // namespace kestran
