#pragma once
// DOS files in a directory of the host: a regular file whose name equals the 8.3 form without
// regard to case. The typed text never reaches the host as a path: only a name that a listing of
// the directory has shown is opened.
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/dos_files.h"
#include "platform/change_watch.h"

struct stat;

namespace kestran {

class HostDirectory : public FileSystem {
 public:
  // Whether the names found in a listing of the directory are kept for the next open while the
  // directory is provably unchanged (off: the directory is listed for every open).
  enum class Listing { Kept, Fresh };

  // Whether the files of the current directory that are looked at again and again are watched for
  // changes (see ChangeWatch) where the file system reports them, instead of looked at every time.
  // A queue that signals each report is compared with a count at a look; without the signal (for
  // tests, and where it cannot be had) the queue is asked.
  enum class Notifications { WhereTrusted, WhereTrustedWithoutSignals, Never };
  // A watch pays for itself only in a long run: letting it go at the program's end can take the
  // kernel up to some 15 ms (some 3 ms on average), the time of up to 20,000 looks. A run of no
  // known length is watched once it has made this many looks.
  static constexpr std::size_t kLooksBeforeWatching = 50'000;
  // A run known to be this long is watched from its first round on: the looks it spares (two a
  // round, at most) outweigh the watch's end some three times over.
  static constexpr std::size_t kRoundsWorthWatching = 10'000;

  explicit HostDirectory(std::string path = ".", Listing listing = Listing::Kept,
                         Notifications notifications = Notifications::WhereTrusted,
                         std::size_t looksBeforeWatching = kLooksBeforeWatching);
  ~HostDirectory() override;
  HostDirectory(const HostDirectory&) = delete;
  HostDirectory& operator=(const HostDirectory&) = delete;
  std::unique_ptr<ByteSource> open(const DosFileName& name) override;
  // Answers from what earlier opens found: a name that open takes straight to its file, or one the
  // kept listing of the unchanged directory holds. Any other name is left to open.
  std::optional<FileStamp> look(const DosFileName& name) override;
  // Within a round, the notification queue is asked once, and a name looked at again gives the
  // stamp its first look gave.
  void beginLookRound() override;
  void endLookRound() override;
  void runAhead(std::size_t rounds) override;

  // How many times the directory has been listed, for tests.
  std::size_t listings() const { return listings_; }
  // How many looks a change notification answered, for tests.
  std::size_t lookedByNotification() const { return watch_ ? watch_->answered() : 0; }

 private:
  // A name of the directory, and its type as the listing gives it (DT_REG, DT_LNK, DT_UNKNOWN, ...).
  struct Match {
    std::string name;
    unsigned char type;
  };
  // The names of the directory that match a wanted name without regard to case, in ascending order.
  std::vector<Match> matchingNames(int directory, const std::string& wanted);
  [[noreturn]] void notFound(const std::string& wanted, const std::string& why) const;
  static int openForReading(int directory, const std::string& hostName);
  // The status of a name in the directory, or of the directory itself for ".", as open would find
  // it now; false when it cannot be had.
  bool statusOf(const std::string& hostName, struct stat& info) const;
  // The file of that name when it is a regular file; null for anything else or nothing.
  static std::unique_ptr<ByteSource> openIfRegular(int directory, const std::string& hostName);

  // The stamp of a regular file, or of the directory itself for ".", as a look finds it now.
  std::optional<FileStamp> stampNow(const std::string& hostName, bool directory);
  // Sets the watch up, once, where the directory is the current one and notifications are wanted.
  void startWatching();

  std::string path_;
  Listing listing_;
  Notifications notifications_;
  std::unique_ptr<ChangeWatch> watch_;
  std::size_t looksBeforeWatching_;
  std::size_t looks_ = 0;
  bool watchTried_ = false;
  bool runAhead_ = false;  // a long run has begun: watched from its next look on
  bool inRound_ = false;
  // The stamps the looks of this round gave, by host name.
  std::vector<std::pair<std::string, FileStamp>> roundStamps_;
  int kept_ = -1;  // the current directory, opened once
  std::size_t listings_ = 0;
  // The names matching each wanted name, from listings of the directory as it was when they started.
  std::optional<ScanOrigin> listedFrom_;
  std::map<std::string, std::vector<Match>> matches_;
  // The typed names (in capitals) that a listing found as the name of a regular file, exactly.
  std::set<std::string> foundAsTyped_;
};

}  // namespace kestran
