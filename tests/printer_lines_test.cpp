// Whole lines through the printer against one call a line: continuous batches of letters and
// envelopes, on several sheets, print the same bytes and stop at the same point, with the same
// counts, whether the empty lines go to the port in runs or one at a time, when the printer fails at
// any line and when a Ctrl-C or a terminating signal comes at any check.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <string>
#include <vector>

#include "console/fatal.h"
#include "console/printer.h"
#include "envelopes/envelope_run_control.h"
#include "letter_bench.h"
#include "letters/letter_run.h"
#include "support/envelope_state.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

// A printer that takes lines until the `failAt`-th (from 1), which it refuses with `fault`; it
// counts the calls it was given.
class LinesPort : public PrinterPort {
 public:
  PortStatus send(std::string_view line) override {
    ++lines;
    if (lines == failAt) return fault;
    bytes.append(line);
    return PortStatus::Ready;
  }
  std::string bytes;
  std::size_t lines = 0;
  std::size_t failAt = 0;
  PortStatus fault = PortStatus::IoError;
};

// Every check reads the clock and asks the keyboard; the `stopAt`-th question (from 1) is answered
// by a Ctrl-C or a terminating signal.
enum class Stop { None, Fault, Break, Signal };
std::chrono::steady_clock::time_point gNow;
std::size_t gPolls = 0;
std::size_t gStopAt = 0;
Stop gStop = Stop::None;

std::chrono::steady_clock::time_point laterEachTime() {
  gNow += std::chrono::milliseconds{30};
  return gNow;
}

bool pollAsked() {
  if (++gPolls != gStopAt) return false;
  if (gStop == Stop::Signal) {
    noteTerminatingSignal(SIGTERM);
    return false;
  }
  return gStop == Stop::Break;
}

struct Printed {
  Outcome outcome;
  std::string bytes;
  std::uint64_t sent = 0;
  float counter = 0;  // the letter's sheet line or the envelope's line count at the end
  // How often the keyboard was asked. After a printer fault it is not compared: a run of lines has
  // been looked at for an interruption before it went to the printer, and the stop is the fault.
  std::size_t polls = 0;
  bool faulted = false;
  bool operator==(const Printed& other) const {
    return outcome.kind == other.outcome.kind && outcome.message == other.outcome.message &&
           bytes == other.bytes && sent == other.sent && counter == other.counter &&
           (faulted || polls == other.polls);
  }
};

struct Sheet {
  const char* what;
  float pageLength, topMargin, bottomMargin, indexNumber;
  const char* numbering;
  int letterLines;
};

const Sheet kSheets[] = {
    {"letter paper, numbered", 66, 5, 5, 2, "Y", 3},
    {"two pages a letter", 30, 3, 4, 1, "Y", 40},
    {"short sheet, no numbers", 12, 0, 1, 1, "N", 2},
    {"long sheet of 200 lines", 200, 90, 60, 1, "N", 5},
    {"margins and index in halves and quarters", 31.5F, 2.5F, 3.25F, 1.5F, "Y", 12},
};

template <class Run>
Printed printWith(bool oneByOne, Stop stop, std::size_t at, Run run) {
  gNow = std::chrono::steady_clock::time_point{} + std::chrono::hours{1};
  gPolls = 0;
  gStop = stop;
  gStopAt = stop == Stop::Break || stop == Stop::Signal ? at : 0;
  setInterruptionClock(&laterEachTime);
  setBreakPoll(&pollAsked);
  LinesPort port;
  if (stop == Stop::Fault) port.failAt = at;
  Printer printer(port);
  printer.sendLinesOneByOne(oneByOne);
  Printed printed;
  printed.outcome = runDialog([&] { run(printer, printed.counter); });
  forgetTerminatingSignal();
  setBreakPoll(nullptr);
  setInterruptionClock(nullptr);
  printed.bytes = port.bytes;
  printed.sent = printer.bytesSent();
  printed.polls = gPolls;
  printed.faulted = stop == Stop::Fault;
  return printed;
}

std::vector<ListEntry> peopleSomeWithACountry() {
  std::vector<ListEntry> entries;
  for (int n = 1; n <= 6; ++n) {
    ListEntry entry = person(n);
    if (n % 3 == 0) entry.address.push_back("Country " + std::to_string(n));
    entries.push_back(entry);
  }
  return entries;
}

// The letter's sheet line as the batch, or its stop, left it.
void letterBatch(const Sheet& sheet, Printer& printer, float& sheetLine) {
  LetterBench b;
  b.settings.pageLength = sheet.pageLength;
  b.settings.topMargin = sheet.topMargin;
  b.settings.bottomMargin = sheet.bottomMargin;
  b.settings.indexNumber = sheet.indexNumber;
  b.settings.numberingAnswer = sheet.numbering;
  b.batchOf(5, false);
  b.writeList(peopleSomeWithACountry());
  b.writeLetter(numbered("Line", 1, sheet.letterLines));
  for (const char* answer : {"June 3", "", "1", "Y", "Y"}) b.kit.terminal.answer(answer);
  Kit kit{b.kit.screen, b.kit.prompt, printer, b.kit.files};
  try {
    runLetters(kit, b.records, b.mode, nullptr);
  } catch (...) {
    sheetLine = b.state.sheetLine;
    throw;
  }
  sheetLine = b.state.sheetLine;
}

// The envelope's line count as the batch, or its stop, left it.
void envelopeBatch(const Sheet& sheet, Printer& printer, float& lineCount) {
  TestKit kit;
  EnvelopeState state;
  kit.dir.write("LIST.TXT", mailingList(peopleSomeWithACountry()));
  state.mailingListFile = "LIST.TXT";
  state.settings.envelopeSize = "#10";
  state.settings.addresseeTab = 36;
  state.settings.lineSpaces = sheet.pageLength;
  state.settings.addresseeLine = std::floor(sheet.pageLength / 2);
  state.settings.printReturnAddress = "Y";
  state.options.pauseMode = "CONT";
  state.options.selectionMode = "BATCH";
  state.options.batchSize = 5;
  kit.terminal.answer("1");
  kit.terminal.answer("Y");
  Kit withPrinter{kit.screen, kit.prompt, printer, kit.files};
  try {
    runEnvelopes(withPrinter, state.records, nullptr);
  } catch (...) {
    lineCount = state.run.lineCount;
    throw;
  }
  lineCount = state.run.lineCount;
}

TEST(PrinterLines, WholeLinesPrintAndStopAsOneLineAtATime) {
  for (const Sheet& sheet : kSheets) {
    SCOPED_TRACE(sheet.what);
    for (const bool letters : {true, false}) {
      SCOPED_TRACE(letters ? "letters" : "envelopes");
      const auto batch = [&](Printer& printer, float& counter) {
        if (letters) {
          letterBatch(sheet, printer, counter);
        } else {
          envelopeBatch(sheet, printer, counter);
        }
      };
      const Printed whole = printWith(true, Stop::None, 0, batch);
      ASSERT_EQ(printWith(false, Stop::None, 0, batch), whole);
      ASSERT_GT(whole.polls, 10u) << "every line was looked at for an interruption";
      // Stops at lines and checks all through the batch, the first and last among them.
      const std::size_t lines =
          static_cast<std::size_t>(std::count(whole.bytes.begin(), whole.bytes.end(), '\n'));
      for (const Stop stop : {Stop::Fault, Stop::Break, Stop::Signal}) {
        const std::size_t last = stop == Stop::Fault ? lines : whole.polls;
        for (std::size_t at = 1; at <= last; at += 1 + at / 8) {
          SCOPED_TRACE(std::to_string(static_cast<int>(stop)) + " at " + std::to_string(at));
          const Printed oneByOne = printWith(true, stop, at, batch);
          if (stop == Stop::Fault) {
            EXPECT_EQ(oneByOne.outcome.message, kDeviceFault);
          } else if (stop == Stop::Break) {
            EXPECT_EQ(oneByOne.outcome.kind, Outcome::Kind::Break);
          }
          EXPECT_EQ(printWith(false, stop, at, batch), oneByOne);
        }
      }
    }
  }
}

// The fills' count of empty lines below a limit, taken at once for whole counters, against the
// count line by line: the same lines, the same counter, the same stops, also for counters in
// fractions, near the count limit and for limits no counter reaches.
TEST(PrinterLines, EmptyLinesBelowALimitCountAsLineByLine) {
  constexpr float kTop = 16777216.0F;  // 2^24, where a float counter stops moving by one
  struct Fill {
    float from, limit;
  };
  const Fill kFills[] = {
      {1, 66},          {0, 0},           {5, 3},    {-3, 2},       {-2.5F, 2},
      {2.5F, 9.75F},    {1, 7.5F},        {3, 3.25F}, {kTop - 5, kTop}, {8388605.5F, 8388612},
      {kTop - 2, -1}, {4, std::nanf("")}, {-kTop, -kTop + 3}, {0.1F, 1.2F},
  };
  for (const Fill& fill : kFills) {
    for (const bool countFirst : {true, false}) {
      SCOPED_TRACE(std::to_string(fill.from) + " below " + std::to_string(fill.limit) +
                   (countFirst ? ", counted first" : ", counted after"));
      const auto below = [&](Printer& printer, float& counter) {
        counter = fill.from;
        printEmptyLinesBelow(printer, counter, countFirst, fill.limit);
      };
      const auto lineByLine = [&](Printer& printer, float& counter) {
        counter = fill.from;
        const float limit = fill.limit;
        printEmptyLinesWhile(printer, counter, countFirst, [limit](float c) { return c < limit; });
      };
      const Printed plain = printWith(true, Stop::None, 0, lineByLine);
      ASSERT_EQ(printWith(false, Stop::None, 0, below), plain);
      const std::size_t lines = static_cast<std::size_t>(std::count(plain.bytes.begin(), plain.bytes.end(), '\n'));
      for (const Stop stop : {Stop::Fault, Stop::Break, Stop::Signal}) {
        const std::size_t last = stop == Stop::Fault ? lines : plain.polls;
        for (std::size_t at = 1; at <= last; ++at) {
          SCOPED_TRACE(std::to_string(static_cast<int>(stop)) + " at " + std::to_string(at));
          EXPECT_EQ(printWith(false, stop, at, below), printWith(true, stop, at, lineByLine));
        }
      }
    }
  }
}

}  // namespace
}  // namespace kestran::testing
