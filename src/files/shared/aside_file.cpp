/*
 * Gathers bytes in a buffer of 64 KiB that spills into an unlinked temporary file, and reads them
 * back through readers sharing its descriptor. Writing moves the descriptor's own position, while
 * each reader uses pread with an offset of its own, so neither disturbs the other. A reader sees
 * only what has reached the file, which is why opening one flushes the buffer first. A failed
 * create, write or read becomes a FilesError naming the folder.
 */
#include "files/shared/aside_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/shared/files_error.h"

namespace kestran::files {

namespace {

constexpr std::size_t kBlock = 1 << 16;

[[noreturn]] void cannotKeep(const std::string& folder, int error) {
  throw FilesError{"the output kept aside in " + folder + ": " + std::strerror(error)};
}

// Borrows the descriptor without closing it, so a reader must not outlive the AsideFile that
// opened it.
class AsideSource : public ByteSource {
 public:
  AsideSource(int fd, std::string folder) : fd_(fd), folder_(std::move(folder)) {}
  std::size_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = ::pread(fd_, buffer, size, offset_);
      if (got >= 0) {
        offset_ += got;
        return static_cast<std::size_t>(got);
      }
      if (errno != EINTR) cannotKeep(folder_, errno);
    }
  }

 private:
  int fd_;
  std::string folder_;
  off_t offset_ = 0;
};

}  // namespace

AsideFile::AsideFile() {
  const char* tmpdir = std::getenv("TMPDIR");
  folder_ = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  std::string name = folder_ + "/kestran-files.XXXXXX";
  std::vector<char> path(name.begin(), name.end());
  path.push_back('\0');
  fd_ = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd_ < 0) cannotKeep(folder_, errno);
  ::unlink(path.data());
  buffer_.reserve(kBlock);
}

AsideFile::~AsideFile() {
  if (fd_ >= 0) ::close(fd_);
}

void AsideFile::write(std::string_view bytes) {
  // Flushing first keeps the bytes in order: with 60000 held, another 10000 would pass 65536, so
  // the old ones go out before the new are held.
  if (buffer_.size() + bytes.size() > kBlock) flush();
  if (bytes.size() > kBlock) {
    buffer_ = bytes;
    flush();
    return;
  }
  buffer_ += bytes;
}

void AsideFile::flush() {
  std::string_view rest = buffer_;
  while (!rest.empty()) {
    const ssize_t put = ::write(fd_, rest.data(), rest.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      cannotKeep(folder_, errno);
    }
    // write may take fewer bytes than offered; the loop goes on with the remainder.
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
  buffer_.clear();
}

std::unique_ptr<ByteSource> AsideFile::open() {
  flush();
  return std::make_unique<AsideSource>(fd_, folder_);
}

void AsideFile::copyToStandardOutput() {
  const std::unique_ptr<ByteSource> source = open();
  char block[kBlock];
  while (const std::size_t got = source->read(block, sizeof block)) {
    if (std::fwrite(block, 1, got, stdout) != got) return;  // the caller's flush reports the fault
  }
}

}  // namespace kestran::files
