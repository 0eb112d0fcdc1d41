#include "files/io/output_target.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/message_text.h"
#include "files/io/files_error.h"

namespace kestran::files {

namespace {

// As many links as the kernel follows in one name before it gives up with ELOOP.
constexpr int kMostLinks = 40;
constexpr std::string_view kCannotWrite = "cannot write {FILE}: {WHY}";
constexpr std::string_view kPlantedLink =
    "cannot write {FILE}: {LINK} is a link that another user made in a shared folder (one with the sticky "
    "bit), and it is not followed";

[[noreturn]] void cannotWrite(const std::string& destination, int error) {
  throw FilesError{filled(kCannotWrite, {{"FILE", visibleText(destination)}, {"WHY", std::strerror(error)}})};
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameIn(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

std::string realPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return {};
  return resolved;
}

std::string realFolderOf(const std::string& path) {
  return realPath(folderOf(path));
}

// The descriptor of this process that `path` names (/proc/self/fd/N, /dev/fd/N, /dev/stdout once
// followed to /proc/self/fd/1), or -1. Opening such a name would open its file anew, from its start,
// and replacing it would replace the link: a user who names one means the descriptor.
int ownDescriptor(const std::string& path) {
  const std::string name = nameIn(path);
  if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) return -1;
  const std::string folder = realFolderOf(path);
  if (folder.empty() || (folder != realPath("/proc/self/fd") && folder != realPath("/proc/thread-self/fd"))) {
    return -1;
  }
  return std::atoi(name.c_str());
}

// The kernel's rule for links in a folder all may write to but only owners may delete from (/tmp):
// a link there is followed only for its owner, or when the folder's owner made it. Another user's
// link could point anywhere the caller may write.
bool plantedLink(const std::string& link, const struct stat& linkInfo) {
  struct stat folder {};
  if (::stat(folderOf(link).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
  return shared && linkInfo.st_uid != ::geteuid() && linkInfo.st_uid != folder.st_uid;
}

std::string linkTarget(const std::string& link, const std::string& destination) {
  std::string target(PATH_MAX, '\0');
  const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
  if (length < 0) cannotWrite(destination, errno);
  target.resize(static_cast<std::size_t>(length));
  if (target.starts_with('/')) return target;
  return folderOf(link) + "/" + target;
}

}  // namespace

OutputTarget outputTarget(const std::string& destination) {
  std::string path = destination;
  for (int links = 0;; ++links) {
    if (const int descriptor = ownDescriptor(path); descriptor >= 0) {
      const int flags = ::fcntl(descriptor, F_GETFL);
      if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) cannotWrite(destination, EBADF);
      return {OutputTarget::Kind::Descriptor, path, descriptor};
    }
    OutputTarget target{OutputTarget::Kind::File, path};
    if (::lstat(path.c_str(), &target.info) != 0) {
      // Nothing there yet, or a link that points at nothing yet: the file is made.
      if (errno == ENOENT) return target;
      cannotWrite(destination, errno);
    }
    if (S_ISLNK(target.info.st_mode)) {
      if (links == kMostLinks) cannotWrite(destination, ELOOP);
      if (plantedLink(path, target.info)) {
        throw FilesError{
            filled(kPlantedLink, {{"FILE", visibleText(destination)}, {"LINK", visibleText(path)}})};
      }
      // Another process's descriptor: its link reads "pipe:[...]" and the like, but the kernel
      // opens what it stands for.
      if (realFolderOf(path).starts_with("/proc/") && ::stat(path.c_str(), &target.info) == 0 &&
          !S_ISREG(target.info.st_mode) && !S_ISDIR(target.info.st_mode)) {
        target.kind = OutputTarget::Kind::Node;
        return target;
      }
      path = linkTarget(path, destination);
      continue;
    }
    if (S_ISDIR(target.info.st_mode)) cannotWrite(destination, EISDIR);
    if (S_ISREG(target.info.st_mode)) {
      target.exists = true;
    } else {
      target.kind = OutputTarget::Kind::Node;
    }
    return target;
  }
}

int openNode(const std::string& path, const struct stat& info) {
  if (!S_ISSOCK(info.st_mode)) return ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  path.copy(address.sun_path, path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace kestran::files
