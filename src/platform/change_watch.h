#pragma once
// Change notifications for the names of the current directory that the program looks at again and
// again (the list and the letter file, once or twice for every letter of a batch). While a name is
// watched and nothing has been reported for it since its stamp was taken, that stamp is still the
// one a look at the file would give, and the look is spared. The kernel queues a report, and signals
// it, before the change that caused it returns to whoever made it, so a change made between two
// letters is reported before the second looks; a look compares the count of those signals, or asks
// the queue where the signal cannot be had.
//
// Notifications are used only where they can be trusted: on the local file systems listed in
// change_watch.cpp (network and FUSE mounts give none for changes made elsewhere), for regular files
// that are no symbolic links and lie on the directory's own file system. A queue that overflowed
// forgets every stamp, so the next looks ask the file system again.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "console/dos_files.h"

struct stat;

namespace kestran {

// The stamp of a file from its status.
FileStamp stampOf(const struct stat& info);

class ChangeWatch {
 public:
  // A watch over the current directory, open as `directory`; none where notifications cannot be
  // trusted or cannot be had. With `signals`, the kernel is asked to signal each report.
  static std::unique_ptr<ChangeWatch> ofCurrentDirectory(int directory, bool signals = true);

  ~ChangeWatch();
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;

  // The stamp of the name (a file of the directory, or "." for the directory itself) when nothing
  // has been reported for it since it was taken; none otherwise, and the file system is to be asked.
  std::optional<FileStamp> unchanged(const std::string& name);
  // Starts watching the name, whose stamp a look has just given, when it can be trusted.
  void watch(const std::string& name, const FileStamp& stamp);

  // While answers are held, the queue is asked at the first look only, and the later looks take
  // what it told: the looks of one letter or envelope, which no question parts.
  void holdAnswers(bool hold) {
    holding_ = hold;
    asked_ = false;
  }

  // How many looks were answered without asking the file system, for tests.
  std::size_t answered() const { return answered_; }

 private:
  ChangeWatch(int notifications, int directory, int directoryWatch, std::uint64_t device, bool signalled,
              unsigned signalsSeen);
  // Reads every report queued so far and forgets the stamps they concern.
  void takeReports();
  void forget(int watch);
  void forgetAll();

  int notifications_;
  int directory_;
  int directoryWatch_;
  std::uint64_t device_;
  // Whether the kernel signals each report queued (see change_watch.cpp), and the count of those
  // signals when the queue was last emptied; otherwise the queue is asked at each look.
  bool signalled_;
  unsigned signalsSeen_;
  struct Watched {
    FileStamp stamp;
    int watch;
  };
  std::map<std::string, Watched> watched_;
  std::size_t answered_ = 0;
  bool holding_ = false;
  bool asked_ = false;
};

}  // namespace kestran
