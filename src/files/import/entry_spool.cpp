#include "files/import/entry_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/shared/files_error.h"

namespace kestran::files {

namespace {

constexpr std::size_t kBlock = 1 << 16;

[[noreturn]] void cannotKeep(const std::string& folder, int error) {
  throw FilesError{"the entries kept aside in " + folder + ": " + std::strerror(error)};
}

}  // namespace

EntrySpool::EntrySpool() {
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

EntrySpool::~EntrySpool() {
  if (fd_ >= 0) ::close(fd_);
}

std::uint64_t EntrySpool::add(std::string_view bytes) {
  const std::uint64_t offset = size_;
  buffer_ += bytes;
  size_ += bytes.size();
  if (buffer_.size() >= kBlock) flush();
  return offset;
}

void EntrySpool::flush() {
  std::string_view rest = buffer_;
  while (!rest.empty()) {
    const ssize_t put = ::write(fd_, rest.data(), rest.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      cannotKeep(folder_, errno);
    }
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
  buffer_.clear();
}

std::string EntrySpool::at(std::uint64_t offset, std::size_t size) {
  flush();
  std::string bytes(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    const ssize_t read = ::pread(fd_, bytes.data() + got, size - got, static_cast<off_t>(offset + got));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) cannotKeep(folder_, read < 0 ? errno : EIO);
    got += static_cast<std::size_t>(read);
  }
  return bytes;
}

}  // namespace kestran::files
