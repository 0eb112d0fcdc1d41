#include "files/io/aside_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/io/files_error.h"

namespace kestran::files {

namespace {

constexpr std::size_t kBlock = 1 << 16;

[[noreturn]] void cannotKeep(const std::string& folder, int error) {
  throw FilesError{"the output kept aside in " + folder + ": " + std::strerror(error)};
}

// The temporary file beside a destination, for a signal that ends the command before it is delivered
// or removed: the handler removes it, so that no stray file is left beside the user's.
char gAsidePath[PATH_MAX] = {};

extern "C" void removeAsideAndEnd(int signal) {
  if (gAsidePath[0] != '\0') ::unlink(gAsidePath);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void removeOnSignals(const std::string& path) {
  if (path.size() >= sizeof gAsidePath) return;
  path.copy(gAsidePath, path.size());
  gAsidePath[path.size()] = '\0';
  struct sigaction action {};
  action.sa_handler = removeAsideAndEnd;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction before {};
    // A signal the caller ignores stays ignored.
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

// The signals that end the command, held back while the temporary file is made and its name handed
// to the handler: one that came in between would leave the file behind.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
    ::sigprocmask(SIG_BLOCK, &ending, &before_);
  }
  ~EndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

void forgetOnSignals() {
  gAsidePath[0] = '\0';
}

[[noreturn]] void cannotWrite(const std::string& destination, int error) {
  throw FilesError{"cannot write " + destination + ": " + std::strerror(error)};
}

// The file a destination names: a symbolic link is followed, so that its target is replaced and the
// link stays.
std::string followedLinks(const std::string& destination) {
  struct stat info;
  if (::lstat(destination.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return destination;
  char resolved[PATH_MAX];
  if (::realpath(destination.c_str(), resolved) != nullptr) return resolved;
  return destination;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The permissions the new file takes: the old file's, or those a new file gets from the umask.
mode_t permissionsFor(const std::string& destination) {
  struct stat info;
  if (::stat(destination.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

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
  keepInTemporaryFolder();
}

void AsideFile::keepInTemporaryFolder() {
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

AsideFile::AsideFile(const std::string& destination) {
  if (destination.empty()) {
    keepInTemporaryFolder();
    return;
  }
  destination_ = followedLinks(destination);
  folder_ = folderOf(destination_);
  const std::string base = destination_.substr(destination_.rfind('/') + 1);
  std::string name = (folder_ == "/" ? "" : folder_) + "/." + base + ".XXXXXX";
  std::vector<char> path(name.begin(), name.end());
  path.push_back('\0');
  const EndingSignalsHeld held;
  fd_ = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd_ < 0) cannotWrite(destination, errno);
  asidePath_ = path.data();
  removeOnSignals(asidePath_);
  buffer_.reserve(kBlock);
}

AsideFile::~AsideFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!asidePath_.empty()) {
    forgetOnSignals();
    ::unlink(asidePath_.c_str());
  }
}

void AsideFile::write(std::string_view bytes) {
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
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
  buffer_.clear();
}

std::unique_ptr<ByteSource> AsideFile::open() {
  flush();
  return std::make_unique<AsideSource>(fd_, folder_);
}

std::string AsideFile::read(std::uint64_t offset, std::size_t size) {
  flush();
  std::string bytes(size, '\0');
  for (std::size_t got = 0; got < size;) {
    const ssize_t read = ::pread(fd_, bytes.data() + got, size - got, static_cast<off_t>(offset + got));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) cannotKeep(folder_, read < 0 ? errno : EIO);
    got += static_cast<std::size_t>(read);
  }
  return bytes;
}

void AsideFile::deliver(const std::string& destination) {
  destination_ = destination;
  deliver();
}

void AsideFile::deliver() {
  if (destination_.empty()) {
    copyToStandardOutput();
    return;
  }
  flush();
  if (::fchmod(fd_, permissionsFor(destination_)) != 0 || ::fsync(fd_) != 0) cannotWrite(destination_, errno);
  if (::rename(asidePath_.c_str(), destination_.c_str()) != 0) cannotWrite(destination_, errno);
  forgetOnSignals();
  asidePath_.clear();
}

void AsideFile::copyToStandardOutput() {
  const std::unique_ptr<ByteSource> source = open();
  char block[kBlock];
  while (const std::size_t got = source->read(block, sizeof block)) {
    if (std::fwrite(block, 1, got, stdout) != got) return;  // the caller's flush reports the fault
  }
}

}  // namespace kestran::files
