#include "platform/host_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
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

// Read at its own offset (pread), so that a seek costs no call of its own.
class HostFile : public ByteSource {
 public:
  HostFile(int fd, const struct stat& info) : fd_(fd), stamp_(stampOf(info)) {}

  std::size_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = ::pread(fd_.get(), buffer, size, offset_);
      if (got >= 0) {
        offset_ += got;
        return static_cast<std::size_t>(got);
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // Opened without blocking (see HostDirectory::open), which a regular file ignores on the
        // usual file systems; one that does not gets its reads to wait after all.
        if (::fcntl(fd_.get(), F_SETFL, 0) != 0) diskFault(errno);
        continue;
      }
      if (errno != EINTR) diskFault(errno);
    }
  }

  std::optional<FileStamp> stamp() const override { return stamp_; }

  bool seek(std::uint64_t offset) override {
    if (offset > static_cast<std::uint64_t>(LLONG_MAX)) return false;
    offset_ = static_cast<off_t>(offset);
    return true;
  }

 private:
  Descriptor fd_;
  FileStamp stamp_;
  off_t offset_ = 0;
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

// The directory as the user would name it: absolute where the host can say so.
std::string shownDirectory(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

}  // namespace

HostDirectory::HostDirectory(std::string path, Listing listing, Notifications notifications,
                             std::size_t looksBeforeWatching)
    : path_(std::move(path)),
      listing_(listing),
      notifications_(notifications),
      looksBeforeWatching_(looksBeforeWatching) {}

HostDirectory::~HostDirectory() {
  if (kept_ >= 0) ::close(kept_);
}

void HostDirectory::notFound(const std::string& wanted, const std::string& why) const {
  fatalStop(kFileNotFound,
            "KESTRAN looked for " + wanted + " in " + shownDirectory(path_) + ": " + why + "\n");
}

std::vector<HostDirectory::Match> HostDirectory::matchingNames(int directory, const std::string& wanted) {
  const FileTime listingStarts = ScanOrigin::now();
  struct stat info;
  if (::fstat(directory, &info) != 0) diskFault(errno);
  const FileStamp stamp = stampOf(info);
  if (listing_ == Listing::Kept && listedFrom_ && listedFrom_->holdsFor(stamp)) {
    if (const auto it = matches_.find(wanted); it != matches_.end()) return it->second;
  } else {
    matches_.clear();
    listedFrom_.emplace(listingStarts, stamp);
  }

  // The listing reads the directory through a descriptor of its own, so the one given stays open;
  // the copy shares its place in the directory, which an earlier listing left at the end.
  const int copy = ::fcntl(directory, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) diskFault(errno);
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(copy), ::closedir);
  if (!listing) {
    ::close(copy);
    diskFault(errno);
  }
  ::rewinddir(listing.get());
  ++listings_;
  std::vector<Match> names;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(listing.get());
    if (entry == nullptr) {
      if (errno != 0) diskFault(errno);
      break;
    }
    if (sameIgnoringCase(entry->d_name, wanted)) names.push_back({entry->d_name, entry->d_type});
  }
  std::sort(names.begin(), names.end(), [](const Match& a, const Match& b) { return a.name < b.name; });
  if (listing_ == Listing::Kept) matches_[wanted] = names;
  return names;
}

std::unique_ptr<ByteSource> HostDirectory::open(const DosFileName& name) {
  if (name.empty()) fatalStop(kFileNotFound, "No file name was given.\n");
  const std::string wanted = name.text();

  // The directory is listed and the names compared here, so the typed text never reaches the host
  // as a path and no name can lead outside the directory. The current directory is opened once: "."
  // names the same directory for the whole run, since the program never changes it. Any other path
  // is opened at every open, as it may come to name another directory.
  Descriptor opened(kept_ < 0 ? ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
  if (kept_ < 0 && opened.get() < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
      notFound(wanted, std::string("that directory cannot be read (") + std::strerror(error) + ").");
    }
    diskFault(error);
  }
  if (kept_ < 0 && path_ == ".") kept_ = opened.release();
  const int directory = kept_ >= 0 ? kept_ : opened.get();

  // A file whose name on the disk is the typed name itself, in capitals, is the one the listing
  // would choose as long as it is a regular file: every other name that differs from it only in
  // case has a small letter where it has a capital, and sorts after it. Once a listing has found
  // such a file, it is opened by that name directly, with no look at the directory; anything else
  // there now (nothing, a directory, a pipe) sends the open the long way, through the listing.
  if (listing_ == Listing::Kept && foundAsTyped_.contains(wanted)) {
    if (std::unique_ptr<ByteSource> file = openIfRegular(directory, wanted)) return file;
    foundAsTyped_.erase(wanted);
  }

  // Of several names that differ only in case, the smallest regular file is taken, so the choice
  // does not hang on the order of the listing. A name the listing found to be a regular file is one
  // still: the listing is kept only while the directory is provably unchanged, and no entry of it
  // can then have been replaced. Whether any other name (a symbolic link above all, which may have
  // been pointed elsewhere without the directory showing it) is a regular file is asked afresh on
  // every open.
  const std::vector<Match> names = matchingNames(directory, wanted);
  const auto found = std::find_if(names.begin(), names.end(), [&](const Match& n) {
    if (n.type == DT_REG) return true;
    if (n.type != DT_LNK && n.type != DT_UNKNOWN) return false;
    return isRegularFile(directory, n.name.c_str());
  });
  if (found == names.end()) {
    if (names.empty()) {
      notFound(wanted,
               "no file there has that name, in capitals or small letters.\nCheck the name, or start "
               "KESTRAN in the directory that holds the file.");
    }
    notFound(wanted,
             names.front().name + " there is not a file that can be read (a directory, a device or a pipe).");
  }

  Descriptor fd(openForReading(directory, found->name));
  if (fd.get() < 0) {
    if (errno == ENOENT) notFound(wanted, found->name + " was removed while it was being opened.");
    diskFault(errno);
  }
  // The name may have been replaced by something else since it was listed.
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) diskFault(errno);
  if (!S_ISREG(info.st_mode)) notFound(wanted, found->name + " there is not a file that can be read.");
  if (listing_ == Listing::Kept && found->name == wanted) foundAsTyped_.insert(wanted);
  return std::make_unique<HostFile>(fd.release(), info);
}

bool HostDirectory::statusOf(const std::string& hostName, struct stat& info) const {
  if (kept_ >= 0) return ::fstatat(kept_, hostName.c_str(), &info, 0) == 0;
  // Any other directory than the current one is named afresh by its path, as open does.
  if (path_ == ".") return false;
  const std::string path = hostName == "." ? path_ : path_ + "/" + hostName;
  return ::stat(path.c_str(), &info) == 0;
}

std::optional<FileStamp> HostDirectory::look(const DosFileName& name) {
  if (listing_ != Listing::Kept || name.empty()) return std::nullopt;
  const std::string wanted = name.text();
  const auto regularStamp = [&](const std::string& hostName) { return stampNow(hostName, false); };
  // The same choice as open makes, one step after another, with a look where it would open.
  if (foundAsTyped_.contains(wanted)) return regularStamp(wanted);
  if (!listedFrom_) return std::nullopt;
  const std::optional<FileStamp> directory = stampNow(".", true);
  if (!directory || !listedFrom_->holdsFor(*directory)) return std::nullopt;
  const auto it = matches_.find(wanted);
  if (it == matches_.end()) return std::nullopt;
  for (const Match& match : it->second) {
    if (match.type == DT_REG) return regularStamp(match.name);
    if (match.type != DT_LNK && match.type != DT_UNKNOWN) continue;
    if (std::optional<FileStamp> stamp = regularStamp(match.name)) return stamp;
  }
  return std::nullopt;
}

std::optional<FileStamp> HostDirectory::stampNow(const std::string& hostName, bool directory) {
  // The names looked at again and again are watched in the current directory alone (any other path
  // may come to name another directory, which no watch would tell).
  if (!watchTried_ && (runAhead_ || ++looks_ >= looksBeforeWatching_)) startWatching();
  if (inRound_) {
    for (const auto& [name, stamp] : roundStamps_) {
      if (name == hostName) return stamp;
    }
  }
  std::optional<FileStamp> stamp = watch_ ? watch_->unchanged(hostName) : std::nullopt;
  if (!stamp) {
    struct stat info;
    if (!statusOf(hostName, info) || (!directory && !S_ISREG(info.st_mode))) return std::nullopt;
    stamp = stampOf(info);
    if (watch_) watch_->watch(hostName, *stamp);
  }
  if (inRound_) roundStamps_.emplace_back(hostName, *stamp);
  return stamp;
}

void HostDirectory::startWatching() {
  if (watchTried_ || kept_ < 0 || notifications_ == Notifications::Never) return;
  watch_ = ChangeWatch::ofCurrentDirectory(kept_, notifications_ == Notifications::WhereTrusted);
  watchTried_ = true;
}

void HostDirectory::runAhead(std::size_t rounds) {
  if (rounds >= kRoundsWorthWatching) runAhead_ = true;
}

void HostDirectory::beginLookRound() {
  inRound_ = true;
  roundStamps_.clear();
  if (watch_) watch_->holdAnswers(true);
}

void HostDirectory::endLookRound() {
  inRound_ = false;
  roundStamps_.clear();
  if (watch_) watch_->holdAnswers(false);
}

// Without blocking, so that a pipe put in the file's place meanwhile cannot hold the open; a
// regular file's reads do not heed it (and where they would, HostFile clears it).
int HostDirectory::openForReading(int directory, const std::string& hostName) {
  return ::openat(directory, hostName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

std::unique_ptr<ByteSource> HostDirectory::openIfRegular(int directory, const std::string& hostName) {
  Descriptor fd(openForReading(directory, hostName));
  if (fd.get() < 0) return nullptr;
  struct stat info;
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  return std::make_unique<HostFile>(fd.release(), info);
}

}  // namespace kestran
