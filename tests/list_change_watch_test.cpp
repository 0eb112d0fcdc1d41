// The list and the letter file watched for changes in the current directory: a paused batch whose
// files are edited, replaced, renamed away or removed between two letters prints what a batch that
// reads every file from its top prints, with change notifications and without them, and under names
// found as typed or through the listing of the directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "letter_bench.h"
#include "letters/letter_run.h"
#include "mailing/list_memory.h"
#include "platform/host_directory.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

namespace fs = std::filesystem;

// The program's directory is the current one; the test's own is given back afterwards.
class InDirectory {
 public:
  explicit InDirectory(const fs::path& dir) : before_(fs::current_path()) { fs::current_path(dir); }
  ~InDirectory() { fs::current_path(before_); }

 private:
  fs::path before_;
};

// Writes over the file's own bytes without truncating it and sets both its times back: a change
// that no stamp but the change time shows, and no look within the same clock step at all.
void rewriteInPlace(const fs::path& path, const std::string& bytes) {
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  ASSERT_EQ(static_cast<std::size_t>(before.st_size), bytes.size());
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The same bytes, with each of the first `count` digits moved on by one: the same size, other
// entries or other letter lines.
std::string renumbered(std::string bytes, int count) {
  for (char& c : bytes) {
    if (count > 0 && c >= '1' && c <= '8') {
      ++c;
      --count;
    }
  }
  return bytes;
}

struct Change {
  const char* what;
  std::function<void(const fs::path& file, const std::string& bytes)> make;
};

const Change kChanges[] = {
    {"nothing", [](const fs::path&, const std::string&) {}},
    {"edited in place, same size and times",
     [](const fs::path& file, const std::string& bytes) { rewriteInPlace(file, renumbered(bytes, 3)); }},
    {"appended to",
     [](const fs::path& file, const std::string&) {
       std::FILE* out = std::fopen(file.c_str(), "ab");
       ASSERT_NE(out, nullptr);
       std::fputs("11*\r\nName 11\r\n-\r\nHi\r\n", out);
       std::fclose(out);
     }},
    {"replaced by rename",
     [](const fs::path& file, const std::string& bytes) {
       const fs::path next = file.string() + ".new";
       std::FILE* out = std::fopen(next.c_str(), "wb");
       ASSERT_NE(out, nullptr);
       const std::string other = renumbered(bytes, 5);
       std::fwrite(other.data(), 1, other.size(), out);
       std::fclose(out);
       fs::rename(next, file);
     }},
    {"renamed away",
     [](const fs::path& file, const std::string&) { fs::rename(file, file.string() + ".OLD"); }},
    {"removed", [](const fs::path& file, const std::string&) { fs::remove(file); }},
    {"given a second name",
     [](const fs::path& file, const std::string&) { fs::create_hard_link(file, file.string() + ".LNK"); }},
    // Another process's change reaches this one as a signal, not on this process's own call.
    {"appended to by another program",
     [](const fs::path& file, const std::string&) {
       const std::string command = "printf '12*\\r\\nName 12\\r\\n-\\r\\nHi\\r\\n' >> '" + file.string() + "'";
       ASSERT_EQ(std::system(command.c_str()), 0);
     }},
};

// Every way the program can learn of a change: notifications signalled, notifications asked for
// at each look, and stamps alone.
constexpr HostDirectory::Notifications kNotifications[] = {
    HostDirectory::Notifications::WhereTrusted, HostDirectory::Notifications::WhereTrustedWithoutSignals,
    HostDirectory::Notifications::Never};

const char* described(HostDirectory::Notifications notifications) {
  switch (notifications) {
    case HostDirectory::Notifications::WhereTrusted:
      return "with notifications";
    case HostDirectory::Notifications::WhereTrustedWithoutSignals:
      return "with notifications asked for at each look";
    case HostDirectory::Notifications::Never:
      break;
  }
  return "with stamps alone";
}

struct BatchRun {
  Outcome outcome;
  std::string printed;
  std::vector<ScreenRows> screens;
  std::size_t noticed = 0;  // looks answered by a notification
};

// A paused batch of 6 letters from addressee 1 in the current directory, with the change made to
// one file at the third "O.K. TO PRINT NEXT LETTER?". Without a memory, every file is read from its
// top for every letter.
BatchRun pausedBatch(const Change& change, bool listChanged, const char* listOnDisk, bool remembered,
                     HostDirectory::Notifications notifications) {
  LetterBench b;
  b.batchOf(6, true);
  b.writeList(people(10));
  b.writeLetter(numbered("Line", 1, 8));
  fs::rename(b.kit.dir.path() / kListFile, b.kit.dir.path() / listOnDisk);
  const fs::path changed = b.kit.dir.path() / (listChanged ? listOnDisk : kLetterFile);
  const std::string before = fileBytes(changed);
  // A file written just now counts as changed until its times are older than a look.
  std::this_thread::sleep_for(std::chrono::milliseconds{20});

  const InDirectory here(b.kit.dir.path());
  // Watched from the third look on, so that the batch goes from stamps to notifications.
  HostDirectory files(".", HostDirectory::Listing::Kept, notifications, 3);
  Kit kit{b.kit.screen, b.kit.prompt, b.kit.printer, files};
  LookupMemory memory;
  int nextLetter = 0;
  b.kit.terminal.atAnswer = [&](const ScreenRows& screen) {
    if (screen[11].find("O.K. TO PRINT NEXT LETTER? (Y/N)") == std::string::npos) return;
    if (++nextLetter == 3) change.make(changed, before);
  };
  for (const char* answer : {"June 3", "", "1", "Y", "Y"}) b.kit.terminal.answer(answer);
  for (int i = 0; i < 5; ++i) b.kit.terminal.answer("Y");
  BatchRun run;
  run.outcome = runDialog([&] { runLetters(kit, b.records, b.mode, remembered ? &memory : nullptr); });
  run.printed = b.kit.port.bytes;
  run.screens = b.kit.terminal.answerScreens;
  run.noticed = files.lookedByNotification();
  return run;
}

bool notifiedHere() {
  struct statfs system {};
  return ::statfs(fs::temp_directory_path().c_str(), &system) == 0 &&
         (system.f_type == 0xEF53 || system.f_type == 0x01021994 || system.f_type == 0x58465342 ||
          system.f_type == 0x9123683E);
}

TEST(ListChangeWatch, EveryChangeBetweenTwoLettersIsSeenByTheNextOne) {
  for (const char* listOnDisk : {"LIST.TXT", "list.txt"}) {
    for (const bool listChanged : {true, false}) {
      for (const Change& change : kChanges) {
        SCOPED_TRACE(std::string(listChanged ? "list " : "letter ") + change.what + ", list on disk as " +
                     listOnDisk);
        const BatchRun fromTheTop =
            pausedBatch(change, listChanged, listOnDisk, false, HostDirectory::Notifications::Never);
        for (const auto notifications : kNotifications) {
          const bool used = notifications != HostDirectory::Notifications::Never;
          SCOPED_TRACE(described(notifications));
          const BatchRun watched = pausedBatch(change, listChanged, listOnDisk, true, notifications);
          EXPECT_EQ(watched.outcome.kind, fromTheTop.outcome.kind);
          EXPECT_EQ(watched.outcome.message, fromTheTop.outcome.message);
          EXPECT_EQ(watched.printed, fromTheTop.printed);
          EXPECT_EQ(watched.screens, fromTheTop.screens);
          if (!used) {
            EXPECT_EQ(watched.noticed, 0u);
          } else if (notifiedHere()) {
            EXPECT_GT(watched.noticed, 0u) << "the notifications answered looks";
          }
        }
      }
    }
  }
}

// The looks of one letter share what the system was asked; a change made during the round, after
// its first look, is seen by the first look after it, with notifications and without.
TEST(ListChangeWatch, AChangeDuringALetterIsSeenByTheNextLetter) {
  for (const auto notifications : kNotifications) {
    for (const Change& change : kChanges) {
      SCOPED_TRACE(std::string(change.what) + ", " + described(notifications));
      TempDir dir;
      const fs::path file = dir.path() / "LIST.TXT";
      const std::string bytes = "1*\r\nName 1\r\n-\r\nDear 1\r\n";
      std::FILE* out = std::fopen(file.c_str(), "wb");
      ASSERT_NE(out, nullptr);
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
      std::this_thread::sleep_for(std::chrono::milliseconds{20});
      const InDirectory here(dir.path());
      HostDirectory files(".", HostDirectory::Listing::Kept, notifications, 1);
      const DosFileName name = dosFileName("list.txt");
      files.open(name);
      // Watched from here on where notifications are trusted.
      const std::optional<FileStamp> first = files.look(name);
      ASSERT_TRUE(first.has_value());
      {
        LookRound letter(files);
        ASSERT_EQ(files.look(name), first);
        change.make(file, bytes);
        EXPECT_EQ(files.look(name), first) << "the letter's looks share its first";
      }
      const std::optional<FileStamp> next = files.look(name);
      if (std::string_view(change.what) == "nothing") {
        EXPECT_EQ(next, first);
      } else {
        EXPECT_NE(next, first) << "the next letter sees the change";
      }
    }
  }
}

// A run known to be long is watched from its first look on; a shorter one, or one of no known
// length, only once it has made the looks that pay for the watch.
TEST(ListChangeWatch, ALongRunIsWatchedFromItsFirstLook) {
  if (!notifiedHere()) GTEST_SKIP() << "the temporary folder's file system gives no trusted notifications";
  constexpr std::size_t kLong = HostDirectory::kRoundsWorthWatching;
  for (const std::size_t rounds : {kLong, kLong - 1, std::size_t{0}}) {
    SCOPED_TRACE("a run of " + std::to_string(rounds) + " rounds");
    TempDir dir;
    std::FILE* out = std::fopen((dir.path() / "LIST.TXT").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("1*\r\nName 1\r\n-\r\nDear 1\r\n", out);
    std::fclose(out);
    std::this_thread::sleep_for(std::chrono::milliseconds{20});
    const InDirectory here(dir.path());
    HostDirectory files(".");
    const DosFileName name = dosFileName("LIST.TXT");
    files.open(name);
    files.runAhead(rounds);
    for (int look = 0; look < 3; ++look) ASSERT_TRUE(files.look(name).has_value());
    EXPECT_EQ(files.lookedByNotification() > 0, rounds >= kLong);
  }
}

}  // namespace
}  // namespace kestran::testing
