#include "platform/file_port.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kestran {

FilePort::FilePort(std::string path) : path_(std::move(path)) {}

FilePort::~FilePort() { finish(); }

PortStatus FilePort::send(std::string_view bytes) {
  // Created only when the first character is printed, so a run that prints nothing writes nothing;
  // appended to, so nothing printed earlier is ever overwritten.
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) return PortStatus::IoError;
  }
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return PortStatus::IoError;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return PortStatus::Ready;
}

void FilePort::finish() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace kestran
