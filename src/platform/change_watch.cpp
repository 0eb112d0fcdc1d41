#include "platform/change_watch.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace kestran {

namespace {

FileTime nanoseconds(const timespec& t) {
  return static_cast<FileTime>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Local file systems, on which every change to a file passes through this machine's kernel and is
// reported. Anything else (NFS, SMB, FUSE, overlays whose lower layers can change beneath them) is
// looked at by its stamp every time.
bool reportsEveryChange(const struct statfs& system) {
  switch (static_cast<unsigned long>(system.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 alike
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case REISERFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// What changes a file's stamp or its contents, reported on the file itself: a write or a cut, a
// change of its status (chmod, a new or removed hard link, its times set), and its removal or a
// rename of it. A symbolic link is watched as itself, and then not trusted (see watch).
constexpr std::uint32_t kFileChanges =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF | IN_DONT_FOLLOW;
// What makes a name of the directory name another file, or none: reported on the directory with
// the name. Writes to other files in it (the printer file, say) are not asked for.
constexpr std::uint32_t kNameChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                       IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

constexpr const char* kDirectoryItself = ".";

// How many times the kernel has told, by a SIGIO, that a report was queued on a watch's queue.
std::atomic<unsigned> gReportSignals{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "taken in a signal handler");

extern "C" void onReportQueued(int) {
  gReportSignals.fetch_add(1, std::memory_order_relaxed);
}

// Asks the kernel to send this process a SIGIO whenever a report is queued: the kernel sends it
// before the change that caused the report returns to whoever made it, so a look need only compare
// a count instead of asking the queue. Restarted calls are what the program's own waits expect of
// a signal it handles; those that are not restarted (poll) go round their loops again.
bool signalledOnReports(int notifications) {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = onReportQueued;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGIO, &action, nullptr) == 0;
  }();
  if (!installed || ::fcntl(notifications, F_SETOWN, ::getpid()) != 0) return false;
  const int flags = ::fcntl(notifications, F_GETFL);
  return flags >= 0 && ::fcntl(notifications, F_SETFL, flags | O_ASYNC) == 0;
}

}  // namespace

FileStamp stampOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

std::unique_ptr<ChangeWatch> ChangeWatch::ofCurrentDirectory(int directory, bool signals) {
  struct statfs system {};
  struct stat info {};
  if (::fstatfs(directory, &system) != 0 || !reportsEveryChange(system)) return nullptr;
  if (::fstat(directory, &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
  const int notifications = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (notifications < 0) return nullptr;
  // The program never changes its directory, so "." names the one held open for its whole run.
  const int directoryWatch = ::inotify_add_watch(notifications, kDirectoryItself, kNameChanges);
  struct stat watched {};
  if (directoryWatch < 0 || ::stat(kDirectoryItself, &watched) != 0 || watched.st_dev != info.st_dev ||
      watched.st_ino != info.st_ino) {
    ::close(notifications);
    return nullptr;
  }
  // Reports queued before the signal was asked for sent none: the first look reads the queue.
  const bool signalled = signals && signalledOnReports(notifications);
  const unsigned signalsSeen = gReportSignals.load(std::memory_order_relaxed) - 1;
  return std::unique_ptr<ChangeWatch>(new ChangeWatch(notifications, directory, directoryWatch,
                                                      static_cast<std::uint64_t>(info.st_dev), signalled,
                                                      signalsSeen));
}

ChangeWatch::ChangeWatch(int notifications, int directory, int directoryWatch, std::uint64_t device,
                         bool signalled, unsigned signalsSeen)
    : notifications_(notifications),
      directory_(directory),
      directoryWatch_(directoryWatch),
      device_(device),
      signalled_(signalled),
      signalsSeen_(signalsSeen) {}

ChangeWatch::~ChangeWatch() {
  ::close(notifications_);
}

std::optional<FileStamp> ChangeWatch::unchanged(const std::string& name) {
  if (watched_.empty()) return std::nullopt;
  if (!holding_ || !asked_) takeReports();
  asked_ = holding_;
  const auto it = watched_.find(name);
  if (it == watched_.end()) return std::nullopt;
  ++answered_;
  return it->second.stamp;
}

void ChangeWatch::watch(const std::string& name, const FileStamp& stamp) {
  if (stamp.device != device_) return;  // something mounted over the name
  const bool itself = name == kDirectoryItself;
  const int watch =
      itself ? directoryWatch_ : ::inotify_add_watch(notifications_, name.c_str(), kFileChanges);
  if (watch < 0) return;
  // Asked again once the watch holds: any change from now on is reported, and the stamp of this
  // look is kept only when it is the one the file has now, and the name is no symbolic link.
  struct stat now {};
  if (::fstatat(directory_, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!(itself ? S_ISDIR(now.st_mode) : S_ISREG(now.st_mode)) || !(stampOf(now) == stamp)) return;
  // A watch left on a file that was replaced goes when the file's last descriptor closes.
  watched_.insert_or_assign(name, Watched{stamp, watch});
}

void ChangeWatch::takeReports() {
  if (signalled_) {
    // No signal since the queue was last emptied: nothing is queued. The count is taken before the
    // queue is read, so a report queued during the reading moves it again.
    const unsigned signals = gReportSignals.load(std::memory_order_relaxed);
    if (signals == signalsSeen_) return;
    signalsSeen_ = signals;
  } else {
    // Asking how much is queued costs less than a read that finds nothing, the usual answer.
    int queued = 0;
    if (::ioctl(notifications_, FIONREAD, &queued) == 0 && queued == 0) return;
  }
  alignas(struct inotify_event) char reports[4096];
  for (;;) {
    const ssize_t got = ::read(notifications_, reports, sizeof reports);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return;
    if (got <= 0) {
      // Reports that cannot be read cannot be trusted any more.
      forgetAll();
      return;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* report = reinterpret_cast<const struct inotify_event*>(reports + at);
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + report->len);
      if ((report->mask & (IN_Q_OVERFLOW | IN_UNMOUNT)) != 0) {
        forgetAll();
      } else if (report->wd == directoryWatch_) {
        // Any change of the directory's names moves its own times; a report without a name is of
        // the directory itself.
        watched_.erase(kDirectoryItself);
        if (report->len == 0) {
          forgetAll();
        } else {
          watched_.erase(std::string(report->name));
        }
      } else {
        forget(report->wd);
      }
    }
  }
}

void ChangeWatch::forget(int watch) {
  std::erase_if(watched_, [&](const auto& entry) { return entry.second.watch == watch; });
}

void ChangeWatch::forgetAll() {
  watched_.clear();
}

}  // namespace kestran
