/*
 * Drives a Printer over an in-memory port and compares the exact bytes that reach the port with
 * expected ones. Fixed cases cover wrapping, tabs and formats; seeded random sequences are run
 * through both the printer and a second statement of the rules, whose outputs must agree. The last
 * two tests make the port report a failure or note a signal, and check through the dialog outcome
 * how printing stops and which bytes got out before it did.
 */
#include "console/printer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <random>

#include "console/fatal.h"
#include "support/printing_rules.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::CapturePort;
using testing::Outcome;
using testing::runDialog;

// Builds a new port and printer for each call, so a case starts at the first column whatever the
// case before it printed. The bytes are copied while the printer still exists, so output held back
// until its destruction would be missed.
std::string printed(const std::function<void(Printer&)>& print) {
  CapturePort port;
  Printer printer(port);
  print(printer);
  return port.bytes;
}

// The break comes as soon as column 80 is filled, not when an 81st character arrives: 80
// characters give a full line, the break, and then the line's own CR LF, which leaves an empty
// line. At tab 36 there are 35 blanks first, so 45 characters just fit (35 + 45 = 80), while 46
// would make 81 and the whole text moves to the next line.
TEST(Printer, LinesWrapAfterEightyPrintableCharacters) {
  struct Case {
    const char* name;
    std::function<void(Printer&)> print;
    // Expected output, line ends included. Columns past 80 count round again (100 - 80 = 20). The
    // page number is right-aligned in three places, so 1 prints as two blanks and the digit, while
    // 1000 does not fit and prints whole behind a percent sign.
    std::string bytes;
  } cases[] = {
      {"empty line", [](Printer& p) { p.printLine(""); }, "\r\n"},
      {"short line", [](Printer& p) { p.printLine("Dear Sir:"); }, "Dear Sir:\r\n"},
      {"80 characters", [](Printer& p) { p.printLine(std::string(80, 'a')); },
       std::string(80, 'a') + "\r\n\r\n"},
      {"81 characters", [](Printer& p) { p.printLine(std::string(81, 'a')); },
       std::string(80, 'a') + "\r\na\r\n"},
      {"161 characters", [](Printer& p) { p.printLine(std::string(161, 'a')); },
       std::string(80, 'a') + "\r\n" + std::string(80, 'a') + "\r\na\r\n"},
      {"control characters take no column", [](Printer& p) { p.printLine("\t" + std::string(80, 'a')); },
       "\t" + std::string(80, 'a') + "\r\n\r\n"},
      {"tab 36 with 46 characters moves the text whole",
       [](Printer& p) { p.printAtTab(36, std::string(46, 't')); },
       std::string(35, ' ') + "\r\n" + std::string(46, 't') + "\r\n"},
      {"tab 36 with 45 characters fills the line", [](Printer& p) { p.printAtTab(36, std::string(45, 't')); },
       std::string(35, ' ') + std::string(45, 't') + "\r\n\r\n"},
      {"tab 1", [](Printer& p) { p.printAtTab(1, "x"); }, "x\r\n"},
      {"tab 0 and below is column 1", [](Printer& p) { p.printAtTab(-4, "x"); }, "x\r\n"},
      {"tab 81 is column 1", [](Printer& p) { p.printAtTab(81, "x"); }, "x\r\n"},
      {"tab 100 is column 20", [](Printer& p) { p.printAtTab(100, "x"); }, std::string(19, ' ') + "x\r\n"},
      {"date format", [](Printer& p) { p.printFormatted(kDateFormat, "May 4"); },
       std::string(49, ' ') + "May 4\r\n"},
      {"indent format", [](Printer& p) { p.printFormatted(kIndentFormat, "Body"); }, "     Body\r\n"},
      {"page number", [](Printer& p) { p.printFormatted(kPageNumberFormat, 1); },
       std::string(36, ' ') + "  1\r\n"},
      {"page number 1000", [](Printer& p) { p.printFormatted(kPageNumberFormat, 1000); },
       std::string(36, ' ') + "%1000\r\n"},
      // A formatted line gets no fit test: 49 blanks and a 40-character date run on past column 80.
      {"long date wraps", [](Printer& p) { p.printFormatted(kDateFormat, std::string(40, 'd')); },
       std::string(49, ' ') + std::string(31, 'd') + "\r\n" + std::string(9, 'd') + "\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(printed(c.print), c.bytes) << c.name;
}

// The printer takes runs of printable characters whole; the bytes are those of the rules taken a
// character at a time, for texts of every length with control characters anywhere and every way of
// printing a line, one after another.
TEST(Printer, RunsOfCharactersPrintAsTheRulesDoCharacterByCharacter) {
  // A fixed seed repeats the same sequence on each run with the same standard library, so a
  // failing round can be reproduced.
  std::mt19937 random(80);
  const char alphabet[] = {'a', 'b', ' ', '\t', '\0', '\x1a', '\n', '\x7f', '\xe9', '\x1b'};
  // Lengths up to 200 cover texts that wrap twice. About a third of the texts draw on the whole
  // alphabet and the rest on its first four entries, tab included, so the order of the array
  // matters.
  const auto text = [&] {
    std::string out(std::uniform_int_distribution<std::size_t>(0, 200)(random), 'x');
    const bool controls = random() % 3 == 0;
    for (char& c : out) c = alphabet[random() % (controls ? std::size(alphabet) : 4)];
    return out;
  };
  // The twelve calls of a round share one printer, so a column wrongly left over from one line
  // shows up in the next.
  for (int round = 0; round < 300; ++round) {
    CapturePort port;
    Printer printer(port);
    testing::PrintingRules rules;
    std::string calls;
    for (int call = 0; call < 12; ++call) {
      const std::string t = text();
      switch (random() % 4) {
        case 0:
          printer.printLine(t);
          rules.printLine(t);
          calls += "line ";
          break;
        case 1:
          printer.printFormatted(kIndentFormat, t);
          rules.printFormatted(kIndentFormat, t);
          calls += "indent ";
          break;
        case 2:
          printer.printFormatted(kDateFormat, t);
          rules.printFormatted(kDateFormat, t);
          calls += "date ";
          break;
        default: {
          // Fractional columns from below 1 to beyond 160 exercise rounding, the lower limit and
          // more than one turn past column 80.
          const double column = std::uniform_real_distribution<double>(-5, 170)(random);
          printer.printAtTab(column, t);
          rules.printAtTab(column, t);
          calls += "tab ";
          break;
        }
      }
    }
    ASSERT_EQ(port.bytes, rules.bytes()) << "round " << round << ": " << calls;
  }
}

// The port fails only after one line has gone through, so the captured bytes show that the earlier
// line stays and that nothing of the failed one is recorded.
TEST(Printer, PortFaultsAreFatalStops) {
  struct Case {
    PortStatus status;
    const char* message;
  } cases[] = {{PortStatus::TimedOut, "Device Timeout"},
               {PortStatus::IoError, "Device Fault"},
               {PortStatus::OutOfPaper, "Out of Paper"}};
  for (const Case& c : cases) {
    CapturePort port;
    Printer printer(port);
    printer.printLine("before");
    port.failWith = c.status;
    Outcome outcome = runDialog([&] { printer.printLine("after"); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::Fatal);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(port.bytes, "before\r\n");
  }
}

// A signal that comes while a line goes out is taken before the next line's first byte: the line it
// came during, perhaps the last of a letter or an envelope, returns as printed, and so is counted as
// printed by the run that printed it; nothing of the next line is printed.
TEST(Printer, ASignalIsTakenBeforeTheNextLineNotAfterTheOneItCameDuring) {
  struct SignalledPort : testing::CapturePort {
    PortStatus send(std::string_view sent) override {
      // Noted before the bytes are passed on, so the signal is already pending while this send
      // still succeeds.
      noteTerminatingSignal(SIGTERM);
      return CapturePort::send(sent);
    }
  };
  const struct {
    const char* what;
    // The empty line matters here: it has no text, so the signal must be looked for before its CR
    // LF too.
    std::function<void(Printer&)> next;
  } cases[] = {
      {"a line of text", [](Printer& p) { p.printLine("Next"); }},
      {"an empty line", [](Printer& p) { p.printLine(""); }},
      {"a line at a tab", [](Printer& p) { p.printAtTab(36, "Next"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SignalledPort port;
    Printer printer(port);
    // Set only if the first call returns, which tells a stop at the next line from one inside the
    // line the signal came during.
    bool lastLineReturned = false;
    const Outcome outcome = runDialog([&] {
      printer.printLine("The Club");
      lastLineReturned = true;
      c.next(printer);
    });
    // The noted signal lives outside the printer and the port. Left pending, it could stop the
    // following case at its first line.
    forgetTerminatingSignal();
    EXPECT_TRUE(lastLineReturned);
    EXPECT_EQ(outcome.kind, Outcome::Kind::Terminated);
    EXPECT_EQ(port.bytes, "The Club\r\n");
  }
}

}  // namespace
}  // namespace kestran
