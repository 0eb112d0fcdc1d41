// Whole runs of letters and envelopes on real files, with what the lookups remember against reading
// every file from its top: the same printed bytes and the same screens, also when the list or the
// letter is changed while a paused batch waits (appended to, cut short, rewritten in place with the
// same size and the same modification time, replaced by rename, removed).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/numbers.h"
#include "envelopes/envelope_run_control.h"
#include "letter_bench.h"
#include "letters/letter_run.h"
#include "mailing/list_memory.h"
#include "support/envelope_state.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

namespace fs = std::filesystem;

// A file written just now may be written again within the same step of the file clock, so nothing is
// remembered of it at first; a moment later it is.
void letTheFilesSettle() {
  std::this_thread::sleep_for(std::chrono::milliseconds{20});
}

// Writes the bytes over the file's own, without truncating it, and sets its modification time back
// to what it was: only the change time shows that anything happened.
void rewriteInPlace(const fs::path& path, const std::string& bytes) {
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  ASSERT_EQ(static_cast<std::size_t>(before.st_size), bytes.size()) << "a rewrite of the same size";
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void replaceByRename(const TempDir& dir, const std::string& name, const std::string& bytes) {
  dir.write(name + ".new", bytes);
  fs::rename(dir.path() / (name + ".new"), dir.path() / name);
}

std::string sameSizeRenumbered(const std::string& list, const std::string& from, const std::string& to) {
  std::string out = list;
  const std::size_t at = out.starts_with(from + "*\r\n") ? 0 : out.find("\r\n" + from + "*\r\n") + 2;
  EXPECT_LT(at, out.size());
  out.replace(at, from.size(), to);
  return out;
}

// A change made while the run waits at the n-th time a question is shown.
struct Change {
  const char* what;
  std::function<void(const TempDir&)> make;
};

struct RunResult {
  Outcome outcome;
  std::string printed;
  std::vector<ScreenRows> screens;
  std::size_t rememberedBeforeChange = 0;
  // At the end of a letter run with a memory: how often the list's memory was thrown away, and how
  // many letters took the letter file's bytes from memory.
  std::size_t listForgotten = 0;
  std::size_t letterRemembered = 0;
};

// ---------------------------------------------------------------------------------------------
// Letters

// A paused batch of 8 letters from addressee 1; the change is made at the third "O.K. TO PRINT NEXT
// LETTER?".
RunResult letterBatch(const Change* change, bool remembered) {
  LetterBench b;
  b.batchOf(8, true);
  b.writeList(people(12));
  b.writeLetter(numbered("Line", 1, 12));
  letTheFilesSettle();
  LookupMemory memory;
  RunResult result;
  int nextLetter = 0;
  b.kit.terminal.atAnswer = [&](const ScreenRows& screen) {
    if (screen[11].find("O.K. TO PRINT NEXT LETTER? (Y/N)") == std::string::npos) return;
    if (++nextLetter != 3 || change == nullptr) return;
    result.rememberedBeforeChange = memory.list.counts().remembered + memory.letterFile.remembered();
    change->make(b.kit.dir);
  };
  for (const char* answer : {"June 3", "", "1", "Y", "Y"}) b.kit.terminal.answer(answer);
  for (int i = 0; i < 7; ++i) b.kit.terminal.answer("Y");
  result.outcome =
      runDialog([&] { runLetters(b.kit.kit, b.records, b.mode, remembered ? &memory : nullptr); });
  result.listForgotten = memory.list.counts().forgotten;
  result.letterRemembered = memory.letterFile.remembered();
  result.printed = b.kit.port.bytes;
  result.screens = b.kit.terminal.answerScreens;
  return result;
}

TEST(RememberedRuns, LettersOfAPausedBatchShowTheFilesAsTheyAreWhenPrinted) {
  const std::string list = mailingList(people(12));
  const std::string letter = crlf(numbered("Line", 1, 12));
  std::string lettered = letter;
  lettered.replace(lettered.find("Line 1\r\n"), 6, "Rows 1");
  const Change changes[] = {
      {"nothing", [](const TempDir&) {}},
      {"list appended to",
       [&](const TempDir& d) {
         d.write(kListFile, list + crlf({"13*", "Name 13", "-", "Hi"}));
       }},
      {"list cut short",
       [&](const TempDir& d) { d.write(kListFile, list.substr(0, list.find("\r\n5*\r\n") + 2)); }},
      {"list renumbered in place, same size and time",
       [&](const TempDir& d) { rewriteInPlace(d.path() / kListFile, sameSizeRenumbered(list, "1", "9")); }},
      {"list replaced by rename",
       [&](const TempDir& d) { replaceByRename(d, kListFile, sameSizeRenumbered(list, "2", "8")); }},
      {"list removed", [&](const TempDir& d) { d.remove(kListFile); }},
      {"letter rewritten in place, same size and time",
       [&](const TempDir& d) { rewriteInPlace(d.path() / kLetterFile, lettered); }},
      {"letter replaced by rename",
       [&](const TempDir& d) { replaceByRename(d, kLetterFile, crlf({"Short."})); }},
      {"letter removed", [&](const TempDir& d) { d.remove(kLetterFile); }},
      // Root reads it all the same; anyone else meets the stop either way.
      {"list made unreadable",
       [&](const TempDir& d) { fs::permissions(d.path() / kListFile, fs::perms::none); }},
      {"letter made unreadable",
       [&](const TempDir& d) { fs::permissions(d.path() / kLetterFile, fs::perms::none); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const RunResult fromTheTop = letterBatch(&change, false);
    const RunResult remembered = letterBatch(&change, true);
    EXPECT_EQ(remembered.outcome.kind, fromTheTop.outcome.kind);
    EXPECT_EQ(remembered.outcome.message, fromTheTop.outcome.message);
    EXPECT_EQ(remembered.printed, fromTheTop.printed);
    EXPECT_EQ(remembered.screens, fromTheTop.screens);
    EXPECT_GT(remembered.rememberedBeforeChange, 0u) << "the memory was in use when the files changed";
  }
}

// Between two letters the list or the letter file is changed only in its status: its bytes and
// modification time stay, and only its change time moves. A look at the file sees that, and the file
// is opened and read again; the letters are those of files read from the top.
TEST(RememberedRuns, AFileChangedOnlyInItsChangeTimeIsOpenedAgain) {
  const auto linked = [](const TempDir& d, const char* name) {
    fs::create_hard_link(d.path() / name, d.path() / (std::string(name) + ".LNK"));
  };
  const auto readOnly = [](const TempDir& d, const char* name) {
    fs::permissions(d.path() / name, fs::perms::owner_write, fs::perm_options::remove);
  };
  const Change changes[] = {
      {"list made read-only", [&](const TempDir& d) { readOnly(d, kListFile); }},
      {"list given a second name", [&](const TempDir& d) { linked(d, kListFile); }},
      {"letter made read-only", [&](const TempDir& d) { readOnly(d, kLetterFile); }},
      {"letter given a second name", [&](const TempDir& d) { linked(d, kLetterFile); }},
  };
  const RunResult unchanged = letterBatch(nullptr, true);
  EXPECT_EQ(unchanged.listForgotten, 0u);
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const bool listChanged = std::string(change.what).starts_with("list");
    const RunResult remembered = letterBatch(&change, true);
    EXPECT_EQ(remembered.printed, letterBatch(&change, false).printed);
    EXPECT_EQ(remembered.printed, unchanged.printed);
    // The file changed just now, within the clock step of the next scan: the letters right after
    // the change may each read it afresh.
    EXPECT_EQ(remembered.listForgotten > 0, listChanged);
    EXPECT_EQ(remembered.letterRemembered < unchanged.letterRemembered, !listChanged);
  }
}

// ---------------------------------------------------------------------------------------------
// Envelopes

std::string envelopeList(bool returnAddress) {
  std::vector<std::string> lines;
  if (returnAddress) lines = {"RET", "Jane Sender", "3 Box Lane", "-"};
  for (int n = 1; n <= 12; ++n) {
    const std::string number = std::to_string(n);
    // The street of each entry starts with the next entry's number.
    lines.insert(lines.end(), {number + "*", "Addressee " + number, std::to_string(n + 1) + " Elm Street",
                               "-", "Dear " + number});
  }
  return crlf(lines);
}

// A paused batch of 8 envelopes from addressee 2; the change is made at the fourth "O.K. TO PRINT?".
RunResult envelopeBatch(const Change* change, bool remembered, bool returnAddress) {
  TestKit kit;
  EnvelopeState state;
  kit.dir.write("LIST.TXT", envelopeList(returnAddress));
  state.mailingListFile = "LIST.TXT";
  state.settings.envelopeSize = "#10";
  state.settings.addresseeTab = 36;
  state.settings.lineSpaces = 25;
  state.settings.addresseeLine = 12;
  state.settings.printReturnAddress = returnAddress ? "Y" : "N";
  state.options.pauseMode = "PAUSE";
  state.options.selectionMode = "BATCH";
  state.options.batchSize = 8;
  letTheFilesSettle();
  ListMemory memory;
  RunResult result;
  int okToPrint = 0;
  kit.terminal.atAnswer = [&](const ScreenRows& screen) {
    if (screen[19].find("O.K. TO PRINT? (Y/N)") == std::string::npos) return;
    if (++okToPrint != 4 || change == nullptr) return;
    result.rememberedBeforeChange = memory.counts().remembered;
    change->make(kit.dir);
  };
  kit.terminal.answer("2");
  for (int i = 0; i < 8; ++i) kit.terminal.answer("Y");
  kit.terminal.answer("N");
  kit.terminal.answer("NONE");
  result.outcome = runDialog([&] { runEnvelopes(kit.kit, state.records, remembered ? &memory : nullptr); });
  result.printed = kit.port.bytes;
  result.screens = kit.terminal.answerScreens;
  return result;
}

TEST(RememberedRuns, EnvelopesOfAPausedBatchShowTheListAsItIsWhenPrinted) {
  for (const bool returnAddress : {false, true}) {
    SCOPED_TRACE(returnAddress ? "with the return address" : "without the return address");
    const std::string list = envelopeList(returnAddress);
    const Change changes[] = {
        {"nothing", [](const TempDir&) {}},
        {"appended to",
         [&](const TempDir& d) {
           d.write("LIST.TXT", list + crlf({"13*", "Addressee 13", "-", "Hi"}));
         }},
        {"cut short",
         [&](const TempDir& d) { d.write("LIST.TXT", list.substr(0, list.find("\r\n7*\r\n") + 2)); }},
        // Entry 1 becomes a second entry 7, and the street above entry 3 a house number 9.
        {"renumbered in place, same size and time",
         [&](const TempDir& d) {
           std::string renumbered = sameSizeRenumbered(list, "1", "7");
           renumbered.replace(renumbered.find("3 Elm Street"), 1, "9");
           rewriteInPlace(d.path() / "LIST.TXT", renumbered);
         }},
        {"replaced by rename",
         [&](const TempDir& d) { replaceByRename(d, "LIST.TXT", sameSizeRenumbered(list, "3", "6")); }},
        {"removed", [&](const TempDir& d) { d.remove("LIST.TXT"); }},
    };
    for (const Change& change : changes) {
      SCOPED_TRACE(change.what);
      const RunResult fromTheTop = envelopeBatch(&change, false, returnAddress);
      const RunResult remembered = envelopeBatch(&change, true, returnAddress);
      EXPECT_EQ(remembered.outcome.kind, fromTheTop.outcome.kind);
      EXPECT_EQ(remembered.outcome.message, fromTheTop.outcome.message);
      EXPECT_EQ(remembered.printed, fromTheTop.printed);
      EXPECT_EQ(remembered.screens, fromTheTop.screens);
      EXPECT_GT(remembered.rememberedBeforeChange, 0u) << "the memory was in use when the list changed";
    }
  }
}

// A continuous batch through a list of traps, letters and envelopes, byte for byte.
TEST(RememberedRuns, ContinuousBatchesOverAListOfTrapsPrintWhatReadingFromTheTopPrints) {
  std::vector<std::string> lines = {"RET", "Club", "12 Hall Road", "-"};
  std::mt19937 random(5);
  for (int n = 1; n <= 60; ++n) {
    const std::string number = std::to_string(n);
    lines.push_back(n % 17 == 0 ? number + "* " : number + "*");  // a blank after the "*"
    lines.push_back("Name " + number);
    lines.push_back(std::to_string(n + 1 + random() % 3) + " Linden Court");
    if (n % 9 == 0) lines.push_back(std::to_string(n + 4) + " Stars*");
    if (n % 13 != 0) lines.push_back("-");
    lines.push_back("Dear " + number);
  }
  const std::string list = crlf(lines);

  const auto letters = [&](LookupMemory* memory) {
    LetterBench b;
    b.batchOf(100, false);
    b.kit.dir.write(kListFile, list);
    b.writeLetter(numbered("Line", 1, 3));
    letTheFilesSettle();
    for (const char* answer : {"June 3", "", "2", "Y", "Y"}) b.kit.terminal.answer(answer);
    const Outcome outcome = runDialog([&] { runLetters(b.kit.kit, b.records, b.mode, memory); });
    return outcome.message + "\n" + b.kit.port.bytes;
  };
  LookupMemory memory;
  EXPECT_EQ(letters(&memory), letters(nullptr));
  // Each letter of a batch scans on from the header of the one before.
  EXPECT_GT(memory.list.counts().learning, 10u);
  EXPECT_GT(memory.letterFile.remembered(), 10u);

  const auto envelopes = [&](ListMemory* listMemory) {
    TestKit kit;
    EnvelopeState state;
    kit.dir.write("LIST.TXT", list);
    state.mailingListFile = "LIST.TXT";
    state.settings = {"#10", 36, 25, 12, "", "", "Y"};
    state.options.pauseMode = "CONT";
    state.options.selectionMode = "BATCH";
    state.options.batchSize = 100;
    letTheFilesSettle();
    kit.terminal.answer("1");
    kit.terminal.answer("Y");
    const Outcome outcome = runDialog([&] { runEnvelopes(kit.kit, state.records, listMemory); });
    return outcome.message + "\n" + kit.port.bytes;
  };
  ListMemory listMemory;
  EXPECT_EQ(envelopes(&listMemory), envelopes(nullptr));
  EXPECT_GT(listMemory.counts().remembered, 10u);
}

}  // namespace
}  // namespace kestran::testing
