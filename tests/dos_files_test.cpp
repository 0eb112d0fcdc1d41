#include "console/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "console/fatal.h"
#include "platform/host_directory.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::Outcome;
using testing::runDialog;
using testing::TempDir;

struct NameCase {
  const char* typed;
  char drive;
  const char* name;
  const char* extension;
  const char* text;
};

TEST(DosFileNameTest, TurnsTypedNamesIntoTheShortForm) {
  const NameCase cases[] = {
      {"letter", 0, "LETTER", "", "LETTER"},
      {"demoroll.ws", 0, "DEMOROLL", "WS", "DEMOROLL.WS"},
      {"b:list.txt", 'B', "LIST", "TXT", "LIST.TXT"},
      {"list.text", 0, "LIST", "TEX", "LIST.TEX"},             // fourth letter of the extension dropped
      {"ABCDEFGH.TXT", 0, "ABCDEFGH", "TXT", "ABCDEFGH.TXT"},  // eight name places in full
      {"abcdefghijk", 0, "ABCDEFGH", "IJK", "ABCDEFGH.IJK"},   // no point: flows into the extension
      {"ABCDEFGHIJKLMNO", 0, "ABCDEFGH", "IJK", "ABCDEFGH.IJK"},
      {"note.", 0, "NOTE", "", "NOTE"},
      {"My List.Txt", 0, "MY LIST", "TXT", "MY LIST.TXT"},
      {"a:", 'A', "", "", ""},
      {"", 0, "", "", ""},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const DosFileName name = dosFileName(c.typed);
    EXPECT_EQ(name.drive, c.drive);
    EXPECT_EQ(name.name, c.name);
    EXPECT_EQ(name.extension, c.extension);
    EXPECT_EQ(name.text(), c.text);
  }
}

TEST(DosFileNameTest, RefusesMalformedNamesWithBadFileNumber) {
  const std::string refused[] = {
      ".ws",            // the point comes first
      "a:.ws",          // ... also after a drive
      "list.w.s",       // a second point
      "list.text.x",    // a second point after ignored characters
      "ABCDEFGHI.TXT",  // a point after nine name characters
      "ab:x",           // more than a letter before the colon
      ":x",             // nothing before the colon
      "1:x",            // a digit is no drive
      "a:b:c",          // a second colon
      "tab\there",      // control characters
      std::string("nul\0x", 5),
      "../x",  // no way out of the directory
  };
  for (const std::string& typed : refused) {
    SCOPED_TRACE(typed);
    const Outcome outcome = runDialog([&] { dosFileName(typed); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::Fatal);
    EXPECT_EQ(outcome.message, kBadFileNumber);
  }
}

std::string readAll(ByteSource& source) {
  std::string bytes;
  char block[4096];
  while (const std::size_t got = source.read(block, sizeof block)) bytes.append(block, got);
  return bytes;
}

struct HostDirectoryTest : ::testing::Test {
  // What opening the typed name gives: the file's bytes, or the fatal message.
  std::string open(const std::string& typed) {
    std::string bytes;
    const Outcome outcome = runDialog([&] { bytes = readAll(*openDosFile(files, typed)); });
    return outcome.kind == Outcome::Kind::Fatal ? "fatal: " + outcome.message : bytes;
  }

  TempDir dir;
  HostDirectory files{dir.path().string()};
};

TEST_F(HostDirectoryTest, FindsFilesByTheirShortFormWithoutRegardToCase) {
  dir.write("demoroll.ws", "roll");
  dir.write("LETTER", "letter");
  dir.write("List.Tex", "four letters");
  dir.write("list.text", "long extension");
  dir.write("ABCDEFGH.IJK", "long name");

  const std::pair<const char*, const char*> cases[] = {
      {"DEMOROLL.WS", "roll"},
      {"DemoRoll.ws", "roll"},
      {"c:demoroll.ws", "roll"},  // any drive is this directory
      {"letter", "letter"},
      {"list.text", "four letters"},  // the host's "list.text" is not LIST.TEX
      {"abcdefghijk", "long name"},
      {"demoroll", "fatal: File not found"},
      {"missing.ws", "fatal: File not found"},
      {"", "fatal: File not found"},
      {"a:", "fatal: File not found"},
  };
  for (const auto& [typed, expected] : cases) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(open(typed), expected);
  }
}

TEST_F(HostDirectoryTest, OpensOnlyRegularFilesInsideItsDirectory) {
  std::filesystem::create_directory(dir.path() / "ROLLS.WS");
  std::filesystem::create_directory(dir.path() / "SUB");
  dir.write("SUB/FILE", "inside a subdirectory");
  std::filesystem::create_directory(dir.path() / "inner");
  dir.write("SECRET", "outside");
  HostDirectory inner{(dir.path() / "inner").string()};

  EXPECT_EQ(open("rolls.ws"), "fatal: File not found");
  EXPECT_EQ(open("sub/file"), "fatal: File not found");
  const Outcome outcome = runDialog([&] { openDosFile(inner, "../SECRET"); });
  EXPECT_EQ(outcome.message, kBadFileNumber);
  const Outcome viaSlash = runDialog([&] { openDosFile(inner, "/SECRET"); });
  EXPECT_EQ(viaSlash.message, kFileNotFound);
}

TEST_F(HostDirectoryTest, AMissingDirectoryHoldsNoFiles) {
  HostDirectory nowhere{(dir.path() / "gone").string()};
  const Outcome outcome = runDialog([&] { openDosFile(nowhere, "list.ws"); });
  EXPECT_EQ(outcome.message, kFileNotFound);
}

TEST_F(HostDirectoryTest, AFileThatCannotBeReadIsADiskMediaError) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  dir.write("LOCKED.WS", "x");
  ::chmod((dir.path() / "LOCKED.WS").c_str(), 0);
  EXPECT_EQ(open("locked.ws"), "fatal: Disk Media Error");
}

TEST_F(HostDirectoryTest, ReadsLargeFilesWholeAndClosesThemAfterUse) {
  std::string big(700000, 'x');
  for (std::size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>('a' + i % 26);
  dir.write("BIG.WS", big);

  const auto openDescriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
  };
  const auto before = openDescriptors();
  {
    const auto source = openDosFile(files, "big.ws");
    EXPECT_EQ(openDescriptors(), before + 1);
    EXPECT_EQ(readAll(*source), big);
    EXPECT_EQ(source->read(big.data(), big.size()), 0u);  // stays at its end
  }
  EXPECT_EQ(openDescriptors(), before);
}

// The directory is listed once while it is unchanged; every change to it that could change the file
// a name opens is seen at the next open, and the file is opened afresh every time.
// What a look at a name gives: nothing, which leaves it to an open, or the stamp of the very file an
// open of that name gives now.
std::optional<FileStamp> lookedAndOpened(HostDirectory& kept, const TempDir& dir, const char* typed) {
  const std::optional<FileStamp> looked = kept.look(dosFileName(typed));
  HostDirectory fresh{dir.path().string(), HostDirectory::Listing::Fresh};
  std::optional<FileStamp> opened;
  runDialog([&] { opened = openDosFile(fresh, typed)->stamp(); });
  if (looked) {
    EXPECT_EQ(looked, opened) << "the look gives the file an open gives";
  }
  return looked;
}

TEST(HostDirectoryListing, IsKeptWhileTheDirectoryIsUnchanged) {
  TempDir dir;
  dir.write("list.ws", "first");
  std::filesystem::create_directory(dir.path() / "sub");
  std::this_thread::sleep_for(std::chrono::milliseconds{20});  // past the step of the file clock
  HostDirectory kept{dir.path().string()};
  HostDirectory fresh{dir.path().string(), HostDirectory::Listing::Fresh};
  const auto open = [](HostDirectory& files, const char* typed) {
    std::string bytes;
    const Outcome outcome = runDialog([&] { bytes = readAll(*openDosFile(files, typed)); });
    return outcome.kind == Outcome::Kind::Fatal ? "fatal: " + outcome.message : bytes;
  };
  for (int i = 0; i < 5; ++i) ASSERT_EQ(open(kept, "list.ws"), "first");
  EXPECT_EQ(kept.listings(), 1u);

  struct Change {
    const char* what;
    std::function<void()> make;
    const char* opens;
  } changes[] = {
      {"the file written again", [&] { dir.write("list.ws", "second"); }, "second"},
      {"a name that sorts first", [&] { dir.write("LIST.WS", "third"); }, "third"},
      {"that name made a directory",
       [&] {
         dir.remove("LIST.WS");
         std::filesystem::create_directory(dir.path() / "LIST.WS");
       },
       "second"},
      {"the file removed",
       [&] {
         std::filesystem::remove(dir.path() / "LIST.WS");
         dir.remove("list.ws");
       },
       "fatal: File not found"},
      {"a link to a file elsewhere",
       [&] {
         dir.write("sub/target", "linked");
         std::filesystem::create_symlink(dir.path() / "sub/target", dir.path() / "list.ws");
         std::this_thread::sleep_for(std::chrono::milliseconds{20});
       },
       "linked"},
      // The directory does not change when the link's target does: the kept listing is used, and
      // the name is found to be no file.
      {"the link's target replaced by a directory",
       [&] {
         dir.remove("sub/target");
         std::filesystem::create_directory(dir.path() / "sub/target");
       },
       "fatal: File not found"},
  };
  std::size_t listings = kept.listings();
  EXPECT_TRUE(lookedAndOpened(kept, dir, "list.ws")) << "the kept listing answers the look";
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.make();
    lookedAndOpened(kept, dir, "list.ws");
    EXPECT_EQ(open(kept, "list.ws"), change.opens);
    EXPECT_EQ(open(fresh, "list.ws"), change.opens);
    if (std::string(change.what) == "the link's target replaced by a directory") {
      EXPECT_EQ(kept.listings(), listings) << "the kept listing was used";
    }
    listings = kept.listings();
  }
  EXPECT_EQ(fresh.listings(), std::size(changes));
}

// The current directory is opened once and listed through that one descriptor: every listing of it
// sees all of its names, whichever were looked for before, and no open leaves a descriptor behind.
TEST(HostDirectoryListing, TheCurrentDirectoryIsOpenedOnceAndListedWhole) {
  TempDir dir;
  dir.write("list.ws", "the list");
  dir.write("Letter.Txt", "the letter");
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const auto descriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
  };
  const auto before = descriptors();
  {
    HostDirectory files(".");
    const auto open = [&](const char* typed) {
      std::string bytes;
      const Outcome outcome = runDialog([&] { bytes = readAll(*openDosFile(files, typed)); });
      return outcome.kind == Outcome::Kind::Fatal ? "fatal: " + outcome.message : bytes;
    };
    for (int round = 0; round < 3; ++round) {
      EXPECT_EQ(open("LIST.WS"), "the list") << round;
      EXPECT_EQ(open("LETTER.TXT"), "the letter") << round;
      EXPECT_EQ(open("MISSING.TXT"), "fatal: File not found") << round;
      EXPECT_EQ(descriptors(), before + 1) << round << ": the directory alone is held";
    }
    dir.write("new.txt", "made later");
    EXPECT_EQ(open("NEW.TXT"), "made later");
    EXPECT_EQ(open("LIST.WS"), "the list");
  }
  std::filesystem::current_path(here);
  EXPECT_EQ(descriptors(), before);
}

// A file found under the typed name itself, in capitals, is opened by that name without a look at
// the directory; whatever stands there instead later is found as a fresh listing finds it.
TEST(HostDirectoryListing, AFileNamedAsTypedIsOpenedDirectlyWhileItIsARegularFile) {
  TempDir dir;
  dir.write("LIST.WS", "first");
  std::filesystem::create_directory(dir.path() / "sub");
  dir.write("sub/target", "linked");
  HostDirectory kept{dir.path().string()};
  HostDirectory fresh{dir.path().string(), HostDirectory::Listing::Fresh};
  const auto open = [](HostDirectory& files) {
    std::string bytes;
    const Outcome outcome = runDialog([&] { bytes = readAll(*openDosFile(files, "list.ws")); });
    return outcome.kind == Outcome::Kind::Fatal ? "fatal: " + outcome.message : bytes;
  };
  ASSERT_EQ(open(kept), "first");
  ASSERT_EQ(kept.listings(), 1u);
  const std::filesystem::path name = dir.path() / "LIST.WS";
  struct Change {
    const char* what;
    std::function<void()> make;
    const char* opens;
    bool listed;  // the open went through a listing
  } changes[] = {
      {"the same file", [] {}, "first", false},
      {"written again", [&] { dir.write("LIST.WS", "second"); }, "second", false},
      {"a variant in small letters beside it", [&] { dir.write("list.ws", "small"); }, "second", false},
      {"replaced by rename",
       [&] {
         dir.write("new", "renamed");
         std::filesystem::rename(dir.path() / "new", name);
       },
       "renamed", false},
      {"a link to a file elsewhere",
       [&] {
         std::filesystem::remove(name);
         std::filesystem::create_symlink(dir.path() / "sub/target", name);
       },
       "linked", false},
      {"a link to a directory",
       [&] {
         std::filesystem::remove(name);
         std::filesystem::create_symlink(dir.path() / "sub", name);
       },
       "small", true},
      {"a FIFO",
       [&] {
         std::filesystem::remove(name);
         ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
       },
       "small", true},
      {"removed, the variant left", [&] { std::filesystem::remove(name); }, "small", true},
      {"made again", [&] { dir.write("LIST.WS", "third"); }, "third", true},
      {"and again, the same", [] {}, "third", false},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const std::size_t listings = kept.listings();
    change.make();
    const bool looked = lookedAndOpened(kept, dir, "list.ws").has_value();
    if (!change.listed) {
      EXPECT_TRUE(looked) << "a file that open takes straight to is looked at as directly";
    }
    EXPECT_EQ(open(kept), change.opens);
    EXPECT_EQ(open(fresh), change.opens);
    EXPECT_EQ(kept.listings() > listings, change.listed);
  }
}

// The explanation below "File not found": the name looked for and the directory it was looked in.
TEST(HostDirectoryListing, AFileNotFoundSaysWhatWasLookedForAndWhere) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "Rolls.ws");
  const std::string where = std::filesystem::canonical(dir.path()).string();
  HostDirectory files{dir.path().string()};
  HostDirectory gone{(dir.path() / "gone").string()};
  const auto explanation = [](HostDirectory& in, const char* typed) {
    try {
      openDosFile(in, typed);
    } catch (const FatalStop& stop) {
      EXPECT_EQ(stop.message, kFileNotFound);
      return stop.explanation;
    }
    return std::string("opened");
  };
  EXPECT_EQ(explanation(files, "list.ws"),
            "KESTRAN looked for LIST.WS in " + where +
                ": no file there has that name, in capitals or small letters.\n"
                "Check the name, or start KESTRAN in the directory that holds the "
                "file.\n");
  EXPECT_EQ(explanation(files, "rolls.ws"),
            "KESTRAN looked for ROLLS.WS in " + where +
                ": Rolls.ws there is not a file that can be read (a directory, a "
                "device or a pipe).\n");
  EXPECT_EQ(explanation(gone, "list.ws"),
            "KESTRAN looked for LIST.WS in " + (dir.path() / "gone").string() +
                ": that directory cannot be read (No such file or directory).\n");
}

}  // namespace
}  // namespace kestran
