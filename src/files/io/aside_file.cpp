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

#include "console/message_text.h"
#include "files/io/files_error.h"

namespace kestran::files {

namespace {

constexpr std::size_t kBlock = 1 << 16;
constexpr std::string_view kCannotKeep = "the output kept aside in {FOLDER}: {WHY}";
constexpr std::string_view kCannotWrite = "cannot write {FILE}: {WHY}";

[[noreturn]] void cannotKeep(const std::string& folder, int error) {
  throw FilesError{filled(kCannotKeep, {{"FOLDER", visibleText(folder)}, {"WHY", std::strerror(error)}})};
}

[[noreturn]] void cannotWrite(const std::string& destination, int error) {
  throw FilesError{filled(kCannotWrite, {{"FILE", visibleText(destination)}, {"WHY", std::strerror(error)}})};
}

// The signals whose default is to end the process, and that come from outside it: a Ctrl-C, a
// hang-up, a kill, a reader of a pipe gone, a file size or CPU limit, a timer, a user's signal. The
// faults of the program itself (SIGSEGV and the like) are left to the sanitizers and to a core file.
sigset_t endingSignals() {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
                           SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR}) {
    sigaddset(&ending, signal);
  }
#ifdef SIGSTKFLT
  sigaddset(&ending, SIGSTKFLT);
#endif
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&ending, signal);
  return ending;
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
  const sigset_t ending = endingSignals();
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&ending, signal) != 1) continue;
    struct sigaction before {};
    // A signal the caller ignores stays ignored.
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

// The signals that end the command, held back while the temporary file is made and its name handed
// to the handler (one that came in between would leave the file behind), and while a file is written
// over in place (one that came then would leave it half old, half new).
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    const sigset_t ending = endingSignals();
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

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The permissions a new file gets from the umask.
mode_t newFilePermissions() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void writeAll(int fd, std::string_view bytes, off_t* offset, const std::string& destination) {
  while (!bytes.empty()) {
    const ssize_t put = offset != nullptr ? ::pwrite(fd, bytes.data(), bytes.size(), *offset)
                                          : ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      cannotWrite(destination, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
    if (offset != nullptr) *offset += put;
  }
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

AsideFile::AsideFile(const std::string& destination) : destination_(destination) {
  if (destination.empty()) {
    keepInTemporaryFolder();
    return;
  }
  target_ = outputTarget(destination);
  if (target_.kind == OutputTarget::Kind::Node) {
    nodeFd_ = openNode(target_.path, target_.info);
    if (nodeFd_ < 0) cannotWrite(destination, errno);
  }
  if (target_.kind != OutputTarget::Kind::File) {
    keepInTemporaryFolder();
    return;
  }
  folder_ = folderOf(target_.path);
  const std::string base = target_.path.substr(target_.path.rfind('/') + 1);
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
  if (nodeFd_ >= 0) ::close(nodeFd_);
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

void AsideFile::deliver() {
  if (destination_.empty()) {
    copyToStandardOutput();
    return;
  }
  switch (target_.kind) {
    case OutputTarget::Kind::Node:
      copyTo(nodeFd_, destination_);
      if (::close(nodeFd_) != 0) {
        nodeFd_ = -1;
        cannotWrite(destination_, errno);
      }
      nodeFd_ = -1;
      return;
    case OutputTarget::Kind::Descriptor:
      // What this process wrote there through stdio goes first.
      if (target_.descriptor == STDOUT_FILENO) std::fflush(stdout);
      if (target_.descriptor == STDERR_FILENO) std::fflush(stderr);
      copyTo(target_.descriptor, destination_);
      return;
    case OutputTarget::Kind::File:
      if (target_.exists && target_.info.st_nlink > 1) {
        writeOverInPlace();
      } else {
        replace();
      }
      return;
  }
}

void AsideFile::syncForDelivery() {
  flush();
  if (::fsync(fd_) != 0) cannotWrite(destination_, errno);
}

void AsideFile::copyTo(int fd, const std::string& name) {
  flush();
  const std::unique_ptr<ByteSource> source = open();
  std::vector<char> block(kBlock);
  while (const std::size_t got = source->read(block.data(), block.size())) {
    writeAll(fd, std::string_view(block.data(), got), nullptr, name);
  }
}

void AsideFile::replace() {
  flush();
  if (target_.exists) {
    // The owner and group stay where the caller may give them (root may give any; a user, a group
    // of theirs), so that a list replaced by root stays its owner's to write. Before the permissions:
    // a change of owner clears the set-user-ID bit.
    if (::fchown(fd_, target_.info.st_uid, target_.info.st_gid) != 0) {
      [[maybe_unused]] const int ignored = ::fchown(fd_, static_cast<uid_t>(-1), target_.info.st_gid);
    }
  }
  const mode_t permissions = target_.exists ? target_.info.st_mode & 07777 : newFilePermissions();
  if (::fchmod(fd_, permissions) != 0) cannotWrite(destination_, errno);
  syncForDelivery();
  if (::rename(asidePath_.c_str(), target_.path.c_str()) != 0) cannotWrite(destination_, errno);
  delivered();
}

// A file with other names (hard links) keeps its one inode: the finished output, whole on disk
// aside, is copied over it, so that every name sees the new output. Room is taken first, so that a
// full disk stops the copy before it has changed a byte.
void AsideFile::writeOverInPlace() {
  syncForDelivery();
  const off_t size = ::lseek(fd_, 0, SEEK_END);
  if (size < 0) cannotKeep(folder_, errno);
  const int fd = ::open(target_.path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) cannotWrite(destination_, errno);
  const EndingSignalsHeld held;
  try {
    struct stat now {};
    if (::fstat(fd, &now) != 0) cannotWrite(destination_, errno);
    const off_t before = now.st_size;
    if (size > before && ::fallocate(fd, 0, before, size - before) != 0 && errno != EOPNOTSUPP) {
      const int error = errno;
      [[maybe_unused]] const int ignored = ::ftruncate(fd, before);
      cannotWrite(destination_, error);
    }
    const std::unique_ptr<ByteSource> source = open();
    std::vector<char> block(kBlock);
    off_t at = 0;
    while (const std::size_t got = source->read(block.data(), block.size())) {
      writeAll(fd, std::string_view(block.data(), got), &at, destination_);
    }
    if (::ftruncate(fd, size) != 0 || ::fsync(fd) != 0) cannotWrite(destination_, errno);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) cannotWrite(destination_, errno);
  ::unlink(asidePath_.c_str());
  delivered();
}

bool AsideFile::deliverAsNew(const std::string& destination) {
  if (target_.kind != OutputTarget::Kind::File) {
    deliver();
    return true;
  }
  flush();
  if (::fchmod(fd_, newFilePermissions()) != 0) cannotWrite(destination, errno);
  syncForDelivery();
  // The name is taken only if no file has it, in one step: two jobs that end together each get a
  // file of their own, and no empty file holds a name while the output is written.
  if (::renameat2(AT_FDCWD, asidePath_.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) {
    delivered();
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) cannotWrite(destination, errno);
  // A file system that cannot rename so: a second name for the file, made only if none is there.
  if (::link(asidePath_.c_str(), destination.c_str()) != 0) {
    if (errno == EEXIST) return false;
    cannotWrite(destination, errno);
  }
  ::unlink(asidePath_.c_str());
  delivered();
  return true;
}

void AsideFile::delivered() {
  forgetOnSignals();
  asidePath_.clear();
  // The new name made lasting too, as far as the folder lets itself be synced.
  const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

void AsideFile::copyToStandardOutput() {
  const std::unique_ptr<ByteSource> source = open();
  char block[kBlock];
  while (const std::size_t got = source->read(block, sizeof block)) {
    if (std::fwrite(block, 1, got, stdout) != got) return;  // the caller's flush reports the fault
  }
}

}  // namespace kestran::files
