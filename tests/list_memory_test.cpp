// What the lookups remember between them, proven by equality: on random lists full of traps, every
// run of lookups with a memory shows exactly what the same run shows when every lookup reads the
// file from its top; and the memory is used only while the file is provably the one it came from.
#include "mailing/list_memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/fatal.h"
#include "console/remembered_file.h"
#include "mailing/mailing_list.h"
#include "support/lookup_runs.h"
#include "support/memory_files.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::MemoryFiles;
using testing::Outcome;
using testing::runDialog;
using testing::Runner;
using testing::Step;

constexpr FileTime kSecond = 1'000'000'000;

// ---------------------------------------------------------------------------------------------
// When what was learned holds.

struct OriginCase {
  const char* what;
  FileStamp learned;
  FileTime scanStart;
  std::optional<FileStamp> opened;
  bool holds;
};

FileStamp stamp(FileTime modified, FileTime changed, std::uint64_t size = 100, std::uint64_t inode = 7) {
  return {3, inode, size, modified, changed};
}

TEST(ScanOriginTest, HoldsOnlyForTheSameStampOlderThanTheScansStart) {
  const FileTime t = 1'700'000'000 * kSecond + 123'456'789;  // a stamp with nanoseconds
  const FileStamp same = stamp(t, t + 5);
  const OriginCase cases[] = {
      {"unchanged, older than the scan", same, t + kSecond, same, true},
      {"another device", same, t + kSecond, FileStamp{4, 7, 100, t, t + 5}, false},
      {"another inode (replaced by rename)", same, t + kSecond, stamp(t, t + 5, 100, 8), false},
      {"another size (appended to, cut short)", same, t + kSecond, stamp(t, t + 5, 101), false},
      {"written again", same, t + kSecond, stamp(t + 1, t + 6), false},
      {"written again and its time set back", same, t + kSecond, stamp(t, t + 9), false},
      {"not a regular file", same, t + kSecond, std::nullopt, false},
      // The same clock step as the scan: a change after it could leave the stamp as it is.
      {"changed at the scan's start", same, t + 5, same, false},
      {"modified after the scan started", same, t - 1, same, false},
      {"changed a nanosecond before the scan", same, t + 6, same, true},
      // Times in whole seconds step by two seconds at the coarsest (FAT), and only a stamp from
      // before the scan's step holds.
      {"whole seconds, in the scan's step", stamp(100 * kSecond, 100 * kSecond), 101 * kSecond + 5,
       stamp(100 * kSecond, 100 * kSecond), false},
      {"whole seconds, a step before", stamp(100 * kSecond, 100 * kSecond), 102 * kSecond,
       stamp(100 * kSecond, 100 * kSecond), true},
      // Times in hundredths (a file system with a 10 ms step).
      {"hundredths, in the scan's step", stamp(50 * kSecond + 10'000'000, 50 * kSecond + 20'000'000),
       50 * kSecond + 29'000'000, stamp(50 * kSecond + 10'000'000, 50 * kSecond + 20'000'000), false},
      {"hundredths, a step before", stamp(50 * kSecond + 10'000'000, 50 * kSecond + 20'000'000),
       50 * kSecond + 30'000'000, stamp(50 * kSecond + 10'000'000, 50 * kSecond + 20'000'000), true},
  };
  for (const OriginCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ScanOrigin(c.scanStart, c.learned).holdsFor(c.opened), c.holds);
  }
}

TEST(ScanOriginTest, TheStepIsWhatTheTimesShow) {
  EXPECT_EQ(timeStep(stamp(kSecond + 123'456'789, 2 * kSecond + 1)), 1);
  EXPECT_EQ(timeStep(stamp(kSecond + 120'000'000, 2 * kSecond + 400'000'000)), 10'000'000);
  EXPECT_EQ(timeStep(stamp(kSecond, 7 * kSecond)), 2 * kSecond);
  EXPECT_EQ(timeStep(stamp(-kSecond + 500, 0)), 100);  // before 1970
}

// ---------------------------------------------------------------------------------------------
// The table of first segments against a plain map.

TEST(FirstSegmentsTest, KeepsTheFirstSegmentOfEveryValueInAnyOrder) {
  std::mt19937 random(7);
  for (const char* order : {"ascending", "descending", "random", "streets and headers"}) {
    SCOPED_TRACE(order);
    FirstSegments table;
    std::map<float, std::uint32_t> expected;
    for (std::uint32_t i = 0; i < 20'000; ++i) {
      float value = 0;
      const std::string o = order;
      if (o == "ascending") value = static_cast<float>(i + 1);
      if (o == "descending") value = static_cast<float>(20'000 - i);
      if (o == "random") value = static_cast<float>(random() % 5'000) / 4 - 100;
      if (o == "streets and headers")
        value = i % 2 == 0 ? static_cast<float>(i / 2) : static_cast<float>(random() % 900);
      const std::uint32_t segment = i / 10;
      table.noteIfNew(value, segment);
      expected.emplace(value, segment);
    }
    for (const auto& [value, segment] : expected) ASSERT_EQ(table.find(value), segment) << value;
    for (const float missing : {-1e9F, 0.125F, 1e9F, 20'001.0F}) {
      if (!expected.count(missing)) {
        EXPECT_FALSE(table.find(missing)) << missing;
      }
    }
  }
}

TEST(FirstSegmentsTest, IsSizedByTheValuesNotByHowLargeTheyAre) {
  FirstSegments one;
  one.noteIfNew(16'000'000, 0);
  EXPECT_LT(one.bytesHeld(), 64u * 1024);

  // 100,000 entries numbered in thousands, up to 100,000,000.
  FirstSegments spaced;
  for (std::uint32_t i = 1; i <= 100'000; ++i) spaced.noteIfNew(static_cast<float>(i) * 1000, i / 40);
  EXPECT_LT(spaced.bytesHeld(), 100'000u * 12);
}

// ---------------------------------------------------------------------------------------------
// Random lists with traps: street numbers equal to entry numbers, out-of-order and duplicate
// headers, "*" lines and lines ending in "*", headers with blanks, missing "-", bare LF and lone CR
// line ends, NUL bytes, Ctrl-Z, lines longer than 255 characters, a number too large to read, and
// the return address at the top, after the entries or missing.

std::string trapList(std::mt19937& random) {
  const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  std::string out;
  const auto line = [&](const std::string& text) {
    out += text;
    const int end = static_cast<int>(random() % 100);
    out += end < 88 ? "\r\n" : end < 93 ? "\n" : end < 97 ? "\r" : std::string("\r\0\n", 3);
  };
  // Mostly the plain kind; now and then one without lines, with a long line, a line ending in "*",
  // a NUL, or without its "-" (the entries' terminator then ends it).
  const auto returnAddress = [&] {
    line("RET");
    const int kind = static_cast<int>(random() % 100);
    if (kind >= 5) line("Kestrel Club");
    if (kind >= 5 && kind < 10) line(std::string(300, 'r'));
    if (kind >= 10 && kind < 14) line(std::to_string(2 + random() % 4) + "*");
    if (kind >= 14 && kind < 17) line(std::string("Mi\0ll", 5));
    line(std::to_string(1 + random() % 4) + " Mill Lane");
    if (kind < 95) line("-");
  };
  const bool returnFirst = chance(70);
  if (returnFirst) returnAddress();
  const int entries = 3 + static_cast<int>(random() % 70);
  int number = chance(20) ? -static_cast<int>(random() % 3) : 0;
  for (int i = 0; i < entries; ++i) {
    const int step = static_cast<int>(random() % 100);
    number += step < 70   ? 1
              : step < 85 ? 2 + static_cast<int>(random() % 3)
              : step < 93 ? -static_cast<int>(random() % 4)
                          : 0;
    std::string header = std::to_string(number) + "*";
    if (chance(3)) header += " ";  // no header for letters
    if (chance(3)) header = " " + header;
    if (chance(2)) header = std::to_string(number) + ".5*";
    line(header);
    const int addressLines = static_cast<int>(random() % 4);
    for (int k = 0; k < addressLines; ++k) {
      const int kind = static_cast<int>(random() % 100);
      if (kind < 15) {
        line(std::to_string(number + 1) + " Linden Court");  // the next entry's number
      } else if (kind < 25) {
        line(std::to_string(1 + random() % (number + 5 > 0 ? number + 5 : 1)) + " Quarry Road");
      } else if (kind < 28) {
        line("*");
      } else if (kind < 31) {
        line(std::to_string(number + 2) + " Stars*");
      } else if (kind < 33) {
        line(std::string(300, 'x') + std::to_string(number) + "*");
      } else if (kind < 35) {
        line(std::string("Na\0me", 5));
      } else if (kind < 36) {
        line("1E39 Overflow Row");
      } else {
        line("Name " + std::to_string(number));
      }
    }
    if (!chance(5)) line("-");
    line("Dear " + std::to_string(number));
    if (chance(5)) line("a note between entries");
  }
  if (!returnFirst && chance(50)) returnAddress();
  if (chance(8)) out.insert(out.size() * (50 + random() % 50) / 100, 1, '\x1a');
  return out;
}

std::vector<Step> randomSteps(std::mt19937& random) {
  std::vector<Step> steps;
  const int count = 1 + static_cast<int>(random() % 6);
  for (int i = 0; i < count; ++i) {
    const bool letters = random() % 2 == 0;
    const bool batch = random() % 3 != 0;
    double first = static_cast<double>(random() % 42) - 1;
    if (random() % 10 == 0) first -= 0.5;
    steps.push_back({letters ? Step::LetterBatch : Step::EnvelopeBatch, first,
                     batch ? 1 + static_cast<int>(random() % 80) : 1, random() % 2 == 0});
  }
  return steps;
}

struct Layout {
  std::size_t segmentBytes;
  std::size_t readStep;
};

TEST(ListMemoryTest, RandomListsWithTrapsGiveWhatScansFromTheTopGive) {
  std::mt19937 random(20261224);
  const Layout layouts[] = {{1, 7}, {64, 64}, {256, 1000}, {ListMemory::kSegmentBytes, 1 << 16}};
  std::size_t remembered = 0;
  std::size_t lookups = 0;
  for (int list = 0; list < 300; ++list) {
    const std::string bytes = trapList(random);
    const std::vector<Step> steps = randomSteps(random);
    const Layout layout = layouts[list % std::size(layouts)];
    MemoryFiles files(layout.readStep);
    files.put("LIST.WS", bytes);
    ListMemory memory(layout.segmentBytes);
    Runner fromTheTop(files, nullptr);
    Runner withMemory(files, &memory);
    for (const Step& step : steps) {
      const std::string expected = fromTheTop.run(step);
      ASSERT_EQ(withMemory.run(step), expected) << "list " << list;
    }
    remembered += memory.counts().remembered + memory.counts().learning;
    // The lookups from the top open the file every time; those with a memory only when a look at
    // it does not show it unchanged.
    lookups += (files.opens + memory.counts().looked) / 2;
  }
  // The memory is the point: most lookups went straight to what was learned, or scanned on from
  // where the last one stopped, rather than from the top.
  EXPECT_GT(remembered, lookups * 3 / 4) << remembered << " of " << lookups;
}

// The return address read from memory: whatever is asked of the list after it was found, before or
// after its lines are read, gives what reading the file gives.
TEST(ListMemoryTest, TheReturnAddressFromMemoryReadsAsTheFileDoes) {
  std::string list = "RET\r\nKestrel Club\r\n3 Mill Lane\r\n-\r\n";
  for (int n = 1; n <= 12; ++n) {
    list +=
        std::to_string(n) + "*\r\nName " + std::to_string(n) + "\r\n-\r\nDear " + std::to_string(n) + "\r\n";
  }
  struct Case {
    const char* what;
    std::function<std::string(MailingList&)> ask;  // after the return address was found
  } cases[] = {
      {"its lines, then an addressee",
       [](MailingList& l) {
         std::string out;
         l.readAddressLines([&](std::string_view line) { out += std::string(line) + "|"; });
         l.findNumberedLine(7);
         return out + std::string(l.readLine());
       }},
      // Its own second line starts with 3.
      {"an addressee at once",
       [](MailingList& l) {
         l.findNumberedLine(3);
         return std::string(l.readLine());
       }},
      {"one line, then an addressee",
       [](MailingList& l) {
         std::string out(l.readLine());
         l.findNumberedLine(3);
         return out + "|" + std::string(l.readLine());
       }},
      // Past the line of its own that starts with 3.
      {"two lines, then an addressee",
       [](MailingList& l) {
         std::string out(l.readLine());
         out += "|" + std::string(l.readLine());
         l.findNumberedLine(3);
         return out + "|" + std::string(l.readLine());
       }},
      {"one line, then the next entry for a letter",
       [](MailingList& l) {
         std::string out(l.readLine());
         return out + "|" + std::to_string(l.findEntryAbove(0));
       }},
      {"a salutation", [](MailingList& l) { return l.readSalutation(); }},
      {"all of it as lines",
       [](MailingList& l) {
         std::string out;
         for (int i = 0; i < 6; ++i) out += std::string(l.readLine()) + "|";
         return out;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFiles files(5);
    files.put("LIST.WS", list);
    ListMemory memory(16);
    // A batch with the return address, so that it is in memory.
    Runner(files, &memory).run({Step::EnvelopeBatch, 1, 4, true});
    const std::size_t before = memory.counts().remembered;
    const auto asked = [&](ListMemory* with) {
      MailingList l(files, "LIST.WS", with);
      l.open();
      l.skipToReturnAddress();
      return c.ask(l);
    };
    const std::string fromMemory = asked(&memory);
    EXPECT_GT(memory.counts().remembered, before) << "the return address came from memory";
    EXPECT_EQ(fromMemory, asked(nullptr));
  }
}

TEST(ListMemoryTest, AChangedFileIsReadAfreshWhateverChangedInIt) {
  // Entries 1 to 40; then each change leaves a file that a stale memory would misread.
  std::string list = "RET\r\nKestrel Club\r\n-\r\n";
  for (int n = 1; n <= 40; ++n) {
    list += std::to_string(n) + "*\r\nName " + std::to_string(n) + "\r\n" + std::to_string(n + 1) +
            " Linden Court\r\n-\r\nDear " + std::to_string(n) + "\r\n";
  }
  std::string renumbered = list;  // the same size: entry 1 becomes entry 9
  renumbered.replace(renumbered.find("\r\n1*\r\n"), 6, "\r\n9*\r\n");
  struct Change {
    const char* what;
    std::function<void(MemoryFiles&)> make;
  } changes[] = {
      {"appended to", [&](MemoryFiles& f) { f.put("LIST.WS", list + "41*\r\nName 41\r\n-\r\nDear 41\r\n"); }},
      {"cut short", [&](MemoryFiles& f) { f.put("LIST.WS", list.substr(0, list.size() / 3)); }},
      {"renumbered in place", [&](MemoryFiles& f) { f.put("LIST.WS", renumbered); }},
      {"put at the end instead",
       [&](MemoryFiles& f) { f.put("LIST.WS", list.substr(30) + list.substr(0, 30)); }},
      {"made a pipe", [&](MemoryFiles& f) { f.putUnstamped("LIST.WS", renumbered); }},
      {"removed", [&](MemoryFiles& f) { f.remove("LIST.WS"); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    for (const bool returnAddress : {false, true}) {
      MemoryFiles files(100);
      files.put("LIST.WS", list);
      ListMemory memory(64);
      Runner fromTheTop(files, nullptr);
      Runner withMemory(files, &memory);
      const Step letters{Step::LetterBatch, 1, 20};
      const Step envelopes{Step::EnvelopeBatch, 1, 20, returnAddress};
      for (const Step& step : {letters, envelopes}) ASSERT_EQ(withMemory.run(step), fromTheTop.run(step));
      ASSERT_GT(memory.counts().remembered, 0u);
      change.make(files);
      const Step later[] = {{Step::LetterBatch, 3, 10}, {Step::EnvelopeBatch, 2, 10, returnAddress}};
      for (const Step& step : later) EXPECT_EQ(withMemory.run(step), fromTheTop.run(step));
    }
  }
}

// A batch over a list that stays as it is opens it once and reads each of its bytes once: every
// later lookup looks at the file, finds it unchanged, and reads on in the file kept open, from the
// bytes it holds.
TEST(ListMemoryTest, AnUnchangedListIsOpenedOnceAndItsBytesReadOnce) {
  std::string list = "RET\r\nKestrel Club\r\n3 Mill Lane\r\n-\r\n";
  for (int n = 1; n <= 200; ++n) {
    const std::string number = std::to_string(n);
    list += number + "*\r\nName " + number + "\r\n" + std::to_string(n % 7 + 1) + " Elm Row\r\n-\r\nDear " +
            number + "\r\n";
  }
  const Step steps[] = {
      {Step::LetterBatch, 1, 200}, {Step::EnvelopeBatch, 1, 200, true}, {Step::EnvelopeBatch, 1, 200, false}};
  // Read whole at the first lookup; or in reads of 1,000 bytes, so that the bytes at hand are
  // seldom those at the top, and a lookup now and then goes back past them to the start of the
  // segment that holds its entry.
  const struct {
    std::size_t readStep;
    std::size_t segmentBytes;
    std::size_t mostRead;
  } layouts[] = {{1 << 16, ListMemory::kSegmentBytes, list.size()}, {1000, 64, 2 * list.size()}};
  for (const auto& layout : layouts) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.kind == Step::LetterBatch ? "letters"
                   : step.returnAddress           ? "envelopes with RET"
                                                  : "envelopes");
      SCOPED_TRACE(layout.readStep);
      MemoryFiles files(layout.readStep);
      MemoryFiles plainFiles(layout.readStep);
      files.put("LIST.WS", list);
      plainFiles.put("LIST.WS", list);
      ListMemory memory(layout.segmentBytes);
      ASSERT_EQ(Runner(files, &memory).run(step), Runner(plainFiles, nullptr).run(step));
      EXPECT_EQ(files.opens, 1u);
      EXPECT_EQ(memory.counts().looked + 1, plainFiles.opens);
      EXPECT_LE(files.bytesRead, layout.mostRead);
    }
  }
}

// Between two letters or envelopes of a batch the list, or the letter, is rewritten in place with
// the same size, and its stamp tells it only by its change time (as after chmod or a new hard link,
// or a rewrite whose modification time was put back), or only by its modification time, or not at
// all, because the file was stamped within the clock step of the scan that learned from it. Each
// lookup after the change shows the new bytes, and only the unchanged file is still taken on trust.
TEST(ListMemoryTest, AFileChangedInAnyPartOfItsStampOrWithinTheScansClockStepIsReadAfresh) {
  std::string list;
  for (int n = 1; n <= 30; ++n) {
    const std::string number = std::to_string(n);
    list += number + "*\r\nName " + number + "\r\n" + std::to_string(n + 1) + " Elm Row\r\n-\r\nDear\r\n";
  }
  std::string rewritten = list;  // the same size: entry 5 becomes a second entry 8, its street 9
  rewritten.replace(rewritten.find("\r\n5*\r\n"), 6, "\r\n8*\r\n");
  rewritten.replace(rewritten.find("6 Elm Row"), 1, "9");
  const std::string letter = "Dear friend,\r\nThe hall is booked.\r\n";
  const std::string newLetter = "Dear friend,\r\nThe hall is closed.\r\n";

  const FileTime old = 1'000'000'000;
  const FileTime ahead = ScanOrigin::now() + 10 * kSecond;  // not older than any scan of this test
  struct Case {
    const char* what;
    FileStamp before;
    FileStamp after;
    bool changed;
  };
  const Case cases[] = {
      {"nothing changed", {1, 5, 0, old, old}, {1, 5, 0, old, old}, false},
      {"only the change time", {1, 5, 0, old, old}, {1, 5, 0, old, old + 1'000'000}, true},
      {"only the modification time", {1, 5, 0, old, old}, {1, 5, 0, old + 1, old}, true},
      {"nothing in the stamp, stamped within the scan's step",
       {1, 5, 0, ahead, ahead},
       {1, 5, 0, ahead, ahead},
       true},
      {"the modification time alone within the scan's step",
       {1, 5, 0, ahead, old},
       {1, 5, 0, ahead, old},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto sized = [](FileStamp stamp, const std::string& bytes) {
      stamp.size = bytes.size();
      return stamp;
    };
    for (const bool returnAddress : {false, true}) {
      const std::string before = (returnAddress ? "RET\r\nClub\r\n-\r\n" : "") + list;
      const std::string after =
          (returnAddress ? "RET\r\nClub\r\n-\r\n" : "") + (c.changed ? rewritten : list);
      // The same file for the lookups with a memory and for those from the top, and one that keeps
      // the old bytes, to show that the fixture tells them apart.
      MemoryFiles files(100);
      MemoryFiles plainFiles(100);
      MemoryFiles oldFiles(100);
      for (MemoryFiles* f : {&files, &plainFiles, &oldFiles}) {
        f->put("LIST.WS", "");
        f->rewriteStamped("LIST.WS", before, sized(c.before, before));
      }
      ListMemory memory(64);
      Runner withMemory(files, &memory);
      Runner fromTheTop(plainFiles, nullptr);
      const Step first[] = {{Step::LetterBatch, 1, 4}, {Step::EnvelopeBatch, 1, 4, returnAddress}};
      for (const Step& step : first) ASSERT_EQ(withMemory.run(step), fromTheTop.run(step));
      const std::size_t opens = files.opens;
      for (MemoryFiles* f : {&files, &plainFiles}) f->rewriteStamped("LIST.WS", after, sized(c.after, after));
      const Step later[] = {{Step::LetterBatch, 5, 6}, {Step::EnvelopeBatch, 5, 6, returnAddress}};
      for (const Step& step : later) {
        const std::string expected = fromTheTop.run(step);
        EXPECT_EQ(withMemory.run(step), expected);
        EXPECT_EQ(expected != Runner(oldFiles, nullptr).run(step), c.changed);
      }
      EXPECT_EQ(files.opens > opens, c.changed) << "the list kept open was given up";
    }

    MemoryFiles files;
    files.put("LETTER.TXT", "");
    files.rewriteStamped("LETTER.TXT", letter, sized(c.before, letter));
    RememberedFile remembered;
    const auto read = [&] {
      const std::unique_ptr<ByteSource> source = remembered.open(files, "letter.txt");
      std::string bytes(4096, '\0');
      std::size_t got = 0;
      while (const std::size_t n = source->read(bytes.data() + got, bytes.size() - got)) got += n;
      return bytes.substr(0, got);
    };
    ASSERT_EQ(read(), letter);
    ASSERT_EQ(read(), letter);
    const std::string& after = c.changed ? newLetter : letter;
    files.rewriteStamped("LETTER.TXT", after, sized(c.after, after));
    const std::size_t opens = files.opens;
    EXPECT_EQ(read(), after);
    EXPECT_EQ(files.opens - opens, c.changed ? 1u : 0u);
  }
}

TEST(ListMemoryTest, NothingIsTrustedFromAFileStampedAtOrAfterTheScan) {
  MemoryFiles files;
  const FileTime future = ScanOrigin::now() + 3600 * kSecond;
  std::string list;
  for (int n = 1; n <= 30; ++n) list += std::to_string(n) + "*\r\nName\r\n-\r\nDear\r\n";
  files.put("LIST.WS", list, future);
  ListMemory memory(16);
  Runner withMemory(files, &memory);
  Runner fromTheTop(files, nullptr);
  for (const Step& step : {Step{Step::LetterBatch, 1, 30}, Step{Step::EnvelopeBatch, 1, 30}}) {
    EXPECT_EQ(withMemory.run(step), fromTheTop.run(step));
  }
  EXPECT_EQ(memory.counts().remembered, 0u);
}

// A run that wants one entry (its preview and its printing), even the last, reads the list once, as
// far as a plain scan does, and keeps nothing of it; the next entry of each kind starts learning
// from the top.
TEST(ListMemoryTest, LearnsFromTheSecondEntryOfEachKind) {
  std::string list;
  for (int n = 1; n <= 2'000; ++n) list += std::to_string(n) + "*\r\nName\r\n-\r\nDear\r\n";
  MemoryFiles files;
  files.put("LIST.WS", list);
  ListMemory memory(64);
  Runner withMemory(files, &memory);
  Runner fromTheTop(files, nullptr);
  const Step last[] = {{Step::LetterBatch, 2'000, 1}, {Step::EnvelopeBatch, 2'000, 1}};
  for (const Step& step : last) ASSERT_EQ(withMemory.run(step), fromTheTop.run(step));
  EXPECT_EQ(memory.counts().learning, 0u);
  EXPECT_EQ(memory.counts().remembered, 2u) << "each printing went straight to its preview's entry";
  EXPECT_LT(memory.bytesHeld(), 1024u);
  const Step others[] = {{Step::LetterBatch, 1'999, 1}, {Step::EnvelopeBatch, 1'999, 1}};
  for (const Step& step : others) ASSERT_EQ(withMemory.run(step), fromTheTop.run(step));
  EXPECT_EQ(memory.counts().learning, 2u);
  EXPECT_GT(memory.bytesHeld(), 1024u);
  for (const Step& step : last) ASSERT_EQ(withMemory.run(step), fromTheTop.run(step));
  EXPECT_EQ(memory.counts().learning, 2u + 2u) << "the rest of the list was learned";
}

TEST(ListMemoryTest, IsSizedByTheEntriesOfTheList) {
  const auto held = [](const std::string& list, double envelope) {
    MemoryFiles files;
    files.put("LIST.WS", list);
    ListMemory memory;
    Runner withMemory(files, &memory);
    // The first entry of each kind learns nothing.
    withMemory.run({Step::LetterBatch, 1, 1});
    withMemory.run({Step::EnvelopeBatch, 1, 1});
    withMemory.run({Step::LetterBatch, envelope, 1});
    withMemory.run({Step::EnvelopeBatch, envelope, 1});
    EXPECT_EQ(memory.counts().learning, 2u);
    return memory.bytesHeld();
  };
  // One entry numbered 16,000,000.
  EXPECT_LT(held("16000000*\r\nName\r\n-\r\nDear\r\n", 16'000'000), 64u * 1024);
  // 20,000 entries numbered in thousands, looked up at the last.
  std::string spaced;
  for (int n = 1; n <= 20'000; ++n) spaced += std::to_string(n * 1000) + "*\r\nName\r\n-\r\nDear\r\n";
  EXPECT_LT(held(spaced, 20'000'000), 20'000u * 16);
}

}  // namespace
}  // namespace kestran
