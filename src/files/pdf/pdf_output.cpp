#include "files/pdf/pdf_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/io/files_error.h"

namespace kestran::files {

namespace {

constexpr char kNumberMark = '#';

}  // namespace

std::string deliver(AsideFile& made, const std::string& requested) {
  const std::size_t mark = requested.rfind(kNumberMark);
  if (mark == std::string::npos) {
    made.deliver();
    return requested;
  }
  // Two jobs that end together each take a number of their own: a name is taken by making its file,
  // only if it is not there yet, and the PDF then takes that file's place.
  for (unsigned number = 1;; ++number) {
    std::string numbered = requested;
    numbered.replace(mark, 1, std::to_string(number));
    const int fd = ::open(numbered.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      try {
        made.deliver(numbered);
      } catch (const FilesError&) {
        ::unlink(numbered.c_str());  // no empty PDF is left behind
        throw;
      }
      return numbered;
    }
    if (errno != EEXIST) throw FilesError{numbered + ": " + std::strerror(errno)};
  }
}

}  // namespace kestran::files
