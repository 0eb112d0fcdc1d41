/*
 * Opens host paths and hands their bytes out as ByteSource readers, which return 0 at the end. One
 * helper opens and checks each path, and one reader class serves both a path opened for a single
 * reading and an InputFile that lends out its own descriptor. A regular file can be read from the
 * start many times over one descriptor, while a pipe or device has a single position shared by its
 * readers, so InputFile copies such input into an AsideFile before giving out repeatable readings.
 * Sources and openers obtained from an InputFile use its members and must not outlive it.
 */
#include "files/io/byte_sources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/message_text.h"
#include "files/io/aside_file.h"
#include "files/io/files_error.h"

namespace kestran::files {

namespace {

constexpr std::string_view kCannotRead = "{}: {}";
constexpr std::string_view kNeverEnds =
    "{}: it has not ended after {} bytes, the most that is read from a pipe, a FIFO or a device "
    "(KESTRAN_FILES_INPUT_LIMIT sets another)";
constexpr std::string_view kCannotKeep = "{}: a copy of it cannot be kept to read it again: {}";
constexpr const char* kLimitVariable = "KESTRAN_FILES_INPUT_LIMIT";

[[noreturn]] void cannotRead(const std::string& path, int error) {
  throw InputFault{filledInOrder(kCannotRead, {visibleText(path), std::strerror(error)})};
}

// Reads an open file from a place of its own: for a regular file, with pread, so that many readings
// of one open file do not disturb each other; otherwise as it comes, refused past the limit.
class HostPathSource : public ByteSource {
 public:
  HostPathSource(int fd, std::string path, bool regular, bool owned)
      : fd_(fd), path_(std::move(path)), regular_(regular), owned_(owned), limit_(inputLimit()) {}
  // A copy of an owning source would close the same descriptor twice.
  HostPathSource(const HostPathSource&) = delete;
  HostPathSource& operator=(const HostPathSource&) = delete;
  ~HostPathSource() override {
    if (owned_) ::close(fd_);
  }

  std::size_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = regular_ ? ::pread(fd_, buffer, size, static_cast<off_t>(offset_))
                                   : ::read(fd_, buffer, size);
      if (got >= 0) {
        offset_ += static_cast<std::uint64_t>(got);
        // The total is checked after the read, so with a limit of 100 an input of exactly 100
        // bytes passes, and the read that brings it to 101 throws without handing on its block.
        if (!regular_ && offset_ > limit_) {
          throw InputFault{filledInOrder(kNeverEnds, {visibleText(path_), std::to_string(limit_)})};
        }
        return static_cast<std::size_t>(got);
      }
      if (errno != EINTR) cannotRead(path_, errno);
    }
  }

 private:
  int fd_;
  std::string path_;
  bool regular_;
  bool owned_;
  std::uint64_t limit_;
  std::uint64_t offset_ = 0;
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
  // Points into bytes_, which must stay declared first so that it is built before this view is
  // taken.
  std::string_view rest_;
};

// The names of standard input that opening anew would not give its bytes: a FIFO opened again
// waits for a writer that has come and gone.
bool namesStandardInput(const std::string& path) {
  return path == "/dev/stdin" || path == "/dev/fd/0" || path == "/proc/self/fd/0";
}

// Opens a host path; a folder opens, but reading it fails: say so at once, as for a missing file.
int openForReading(const std::string& path, struct stat& info) {
  // Standard input is duplicated, so closing the result leaves descriptor 0 open; the duplicate
  // still shares its read position. O_NOCTTY keeps a terminal named as input from becoming the
  // controlling one.
  const int fd = namesStandardInput(path) ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                                          : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) cannotRead(path, errno);
  if (::fstat(fd, &info) != 0) {
    // Saved first, since close may change errno.
    const int error = errno;
    ::close(fd);
    cannotRead(path, error);
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    cannotRead(path, EISDIR);
  }
  return fd;
}

}  // namespace

// The whole value must be a decimal number above zero: "1000" gives 1000, while "4G" or "0" falls
// back to the default.
std::uint64_t inputLimit() {
  const char* given = std::getenv(kLimitVariable);
  if (given == nullptr || *given == '\0') return kDefaultInputLimit;
  char* end = nullptr;
  const unsigned long long limit = std::strtoull(given, &end, 10);
  return *end == '\0' && limit > 0 ? limit : kDefaultInputLimit;
}

std::unique_ptr<ByteSource> openHostPath(const std::string& path) {
  struct stat info {};
  const int fd = openForReading(path, info);
  return std::make_unique<HostPathSource>(fd, path, S_ISREG(info.st_mode), true);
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

// If opening throws, the destructor does not run; openForReading has by then closed whatever it
// opened.
InputFile::InputFile(std::string path) : path_(std::move(path)) {
  struct stat info {};
  fd_ = openForReading(path_, info);
  regular_ = S_ISREG(info.st_mode);
  device_ = info.st_dev;
  inode_ = info.st_ino;
}

InputFile::~InputFile() {
  ::close(fd_);
}

bool InputFile::isFile(const std::string& other) const {
  struct stat info {};
  // stat follows symbolic links, so a link to the input matches as well; a path that cannot be
  // examined counts as another file.
  return regular_ && ::stat(other.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
}

std::unique_ptr<ByteSource> InputFile::stream() {
  return std::make_unique<HostPathSource>(fd_, path_, regular_, false);
}

SourceOpener InputFile::opener() {
  if (regular_) return [this] { return stream(); };
  if (!kept_) {
    // Kept before the first reading, so that every reading is of the same bytes.
    const std::unique_ptr<ByteSource> source = stream();
    try {
      kept_ = std::make_unique<AsideFile>();
    } catch (const FilesError& error) {
      throw InputFault{filledInOrder(kCannotKeep, {visibleText(path_), error.message})};
    }
    char block[1 << 16];
    while (const std::size_t got = source->read(block, sizeof block)) {
      // Only the write is wrapped, so a failure to read the input keeps its own message instead of
      // being reported as a failed copy.
      try {
        kept_->write({block, got});
      } catch (const FilesError& error) {
        throw InputFault{filledInOrder(kCannotKeep, {visibleText(path_), error.message})};
      }
    }
  }
  return [this] { return kept_->open(); };
}

}  // namespace kestran::files
