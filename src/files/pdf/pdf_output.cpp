#include "files/pdf/pdf_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/shared/files_error.h"

namespace kestran::files {

namespace {

constexpr std::size_t kBlock = 1 << 16;
constexpr char kNumberMark = '#';

[[noreturn]] void cannotWrite(const std::string& path, int error) {
  throw FilesError{path + ": " + std::strerror(error)};
}

// The file made for the path, the "#" of its name taken by the first number free.
int create(std::string& path) {
  const std::size_t mark = path.rfind(kNumberMark);
  if (mark == std::string::npos) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) cannotWrite(path, errno);
    return fd;
  }
  // Two jobs that start together each take a number of their own: the file is made only if it is
  // not there yet.
  for (unsigned number = 1;; ++number) {
    std::string numbered = path;
    numbered.replace(mark, 1, std::to_string(number));
    const int fd = ::open(numbered.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      path = numbered;
      return fd;
    }
    if (errno != EEXIST) cannotWrite(numbered, errno);
  }
}

}  // namespace

std::string deliver(AsideFile& made, const std::string& requested) {
  if (requested.empty()) {
    made.copyToStandardOutput();
    return requested;
  }
  std::string path = requested;
  const int fd = create(path);
  const std::unique_ptr<ByteSource> source = made.open();
  char block[kBlock];
  while (const std::size_t got = source->read(block, sizeof block)) {
    for (std::size_t done = 0; done < got;) {
      const ssize_t wrote = ::write(fd, block + done, got - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) {
        const int error = wrote < 0 ? errno : ENOSPC;
        ::close(fd);
        ::unlink(path.c_str());  // no half a PDF is left behind
        cannotWrite(path, error);
      }
      done += static_cast<std::size_t>(wrote);
    }
  }
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(path.c_str());
    cannotWrite(path, error);
  }
  return path;
}

}  // namespace kestran::files
