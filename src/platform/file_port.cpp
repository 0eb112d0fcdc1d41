#include "platform/file_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kestran {

FilePort::FilePort(std::string path) : path_(std::move(path)) {}

FilePort::~FilePort() {
  finish();
}

PortStatus FilePort::send(std::string_view bytes) {
  // Created only when the first character is printed, so a run that prints nothing writes nothing;
  // appended to, so nothing printed earlier is ever overwritten. Opened without blocking, so that a
  // FIFO put in the file's place meanwhile never holds the program in the open.
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd_ < 0) return PortStatus::IoError;
  }
  // Every send ends with a line end: where it starts, the file holds whole lines only.
  off_t written = 0;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A full disk or a file size limit: the file keeps its whole lines and no part of this one.
      // The file's size is asked only now, so a line that is written whole costs one write alone.
      struct stat now {};
      if (::fstat(fd_, &now) == 0 && S_ISREG(now.st_mode) && now.st_size >= written) {
        (void)::ftruncate(fd_, now.st_size - written);
      }
      return PortStatus::IoError;
    }
    written += n;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return PortStatus::Ready;
}

// The job is complete once its lines are written; the file is let go until the next job.
PortStatus FilePort::endJob(JobEnd) {
  close();
  return PortStatus::Ready;
}

void FilePort::finish() {
  close();
}

void FilePort::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace kestran
