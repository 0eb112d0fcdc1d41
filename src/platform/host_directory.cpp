#include "platform/host_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <utility>

#include "console/fatal.h"

namespace kestran {

namespace {

// A fault of the disk itself: no medium in the drive, or anything else the host reports.
[[noreturn]] void diskFault(int error) {
  switch (error) {
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
      fatalStop(kDiskNotReady);
    default:
      fatalStop(kDiskMediaError);
  }
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

class HostFile : public ByteSource {
 public:
  explicit HostFile(int fd) : fd_(fd) {}

  std::size_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = ::read(fd_.get(), buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) diskFault(errno);
    }
  }

 private:
  Descriptor fd_;
};

// Host names are compared with the 8.3 form in the ASCII letters only, whatever the locale.
bool sameIgnoringCase(std::string_view hostName, std::string_view wanted) {
  if (hostName.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    char c = hostName[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != wanted[i]) return false;
  }
  return true;
}

bool isRegularFile(int directory, const char* name) {
  struct stat info;
  return ::fstatat(directory, name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

HostDirectory::HostDirectory(std::string path) : path_(std::move(path)) {}

std::unique_ptr<ByteSource> HostDirectory::open(const DosFileName& name) {
  if (name.empty()) fatalStop(kFileNotFound);
  const std::string wanted = name.text();

  // The directory is listed and the names compared here, so the typed text never reaches the host
  // as a path and no name can lead outside the directory.
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(path_.c_str()), ::closedir);
  if (!listing) {
    if (errno == ENOENT || errno == ENOTDIR) fatalStop(kFileNotFound);
    diskFault(errno);
  }
  const int directory = ::dirfd(listing.get());
  // Of several names that differ only in case, the smallest is taken, so the choice does not hang
  // on the order of the listing.
  std::string found;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(listing.get());
    if (entry == nullptr) {
      if (errno != 0) diskFault(errno);
      break;
    }
    if (!sameIgnoringCase(entry->d_name, wanted)) continue;
    if (!found.empty() && found <= entry->d_name) continue;
    if (isRegularFile(directory, entry->d_name)) found = entry->d_name;
  }
  if (found.empty()) fatalStop(kFileNotFound);

  Descriptor fd(::openat(directory, found.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT) fatalStop(kFileNotFound);  // removed since it was listed
    diskFault(errno);
  }
  // The name may have been replaced by something else since it was listed.
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) diskFault(errno);
  if (!S_ISREG(info.st_mode)) fatalStop(kFileNotFound);
  // O_NONBLOCK only kept the open from waiting on a pipe put there meanwhile.
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<HostFile>(fd.release());
}

}  // namespace kestran
