#include "files/io/byte_sources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/io/files_error.h"

namespace kestran::files {

namespace {

[[noreturn]] void cannotRead(const std::string& path, int error) {
  throw FilesError{path + ": " + std::strerror(error)};
}

class HostPathSource : public ByteSource {
 public:
  HostPathSource(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  HostPathSource(const HostPathSource&) = delete;
  HostPathSource& operator=(const HostPathSource&) = delete;
  ~HostPathSource() override { ::close(fd_); }

  std::size_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) cannotRead(path_, errno);
    }
  }

 private:
  int fd_;
  std::string path_;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes), rest_(bytes_) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t taken = std::min(size, rest_.size());
    std::memcpy(buffer, rest_.data(), taken);
    rest_.remove_prefix(taken);
    return taken;
  }

 private:
  std::string bytes_;
  std::string_view rest_;
};

}  // namespace

std::unique_ptr<ByteSource> openHostPath(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) cannotRead(path, errno);
  // A directory opens, but reading it fails; say so at once, as for a missing file.
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    cannotRead(path, EISDIR);
  }
  return std::make_unique<HostPathSource>(fd, path);
}

std::string readHostFile(const std::string& path) {
  const std::unique_ptr<ByteSource> source = openHostPath(path);
  std::string bytes;
  char block[1 << 16];
  while (const std::size_t got = source->read(block, sizeof block)) bytes.append(block, got);
  return bytes;
}

std::unique_ptr<ByteSource> memorySource(std::string_view bytes) {
  return std::make_unique<MemorySource>(bytes);
}

}  // namespace kestran::files
