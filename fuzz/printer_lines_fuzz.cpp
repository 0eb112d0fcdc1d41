// Whole lines against one port call a line: the same arbitrary printing (texts, formats, tabs, runs
// of empty lines counted before or after each line, as the letter and envelope fills count them),
// with a printer that fails at an arbitrary line and a Ctrl-C or a terminating signal at an
// arbitrary check, printed both ways. Both must send the same bytes, end in the same stop, count
// the same bytes and lines, and ask the keyboard as often (but after a printer fault, whose run of
// lines was looked at for an interruption before it went out).
#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/fatal.h"
#include "console/formats.h"
#include "console/printer.h"
#include "console/printer_port.h"

using namespace kestran;

namespace {

class LinesPort : public PrinterPort {
 public:
  explicit LinesPort(std::size_t failAt) : failAt_(failAt) {}
  PortStatus send(std::string_view line) override {
    if (++lines_ == failAt_) return PortStatus::OutOfPaper;
    bytes.append(line);
    return PortStatus::Ready;
  }
  std::string bytes;

 private:
  std::size_t failAt_;
  std::size_t lines_ = 0;
};

std::chrono::steady_clock::time_point gNow;
std::size_t gPolls = 0;
std::size_t gStopAt = 0;
bool gSignal = false;

std::chrono::steady_clock::time_point laterEachTime() {
  gNow += std::chrono::milliseconds{30};
  return gNow;
}

bool pollAsked() {
  if (++gPolls != gStopAt) return false;
  if (gSignal) noteTerminatingSignal(SIGTERM);
  return !gSignal;
}

struct Call {
  int kind;
  std::string text;
  double column;
  float counter;
  float limit;
};

struct Result {
  int end = 0;  // 0 returned, 1 fault, 2 Ctrl-C, 3 signal
  std::string bytes;
  std::uint64_t sent = 0;
  std::uint64_t lines = 0;
  std::vector<float> counters;
  std::size_t polls = 0;
};

Result print(const std::vector<Call>& calls, bool oneByOne, std::size_t failAt, std::size_t stopAt,
             bool signal) {
  gNow = std::chrono::steady_clock::time_point{} + std::chrono::hours{1};
  gPolls = 0;
  gStopAt = stopAt;
  gSignal = signal;
  setInterruptionClock(&laterEachTime);
  setBreakPoll(&pollAsked);
  LinesPort port(failAt);
  Printer printer(port);
  printer.sendLinesOneByOne(oneByOne);
  Result result;
  try {
    for (const Call& call : calls) {
      float counter = call.counter;
      const float limit = call.limit;
      try {
        switch (call.kind) {
          case 0:
            printer.printLine(call.text);
            break;
          case 1:
            printer.printFormatted(kIndentFormat, call.text);
            break;
          case 2:
            printer.printAtTab(call.column, call.text);
            break;
          case 3:
            printer.printEmptyLines(static_cast<int>(call.limit));
            break;
          case 4:
          case 5:
            printEmptyLinesWhile(printer, counter, call.kind == 4, [limit](float c) { return c < limit; });
            break;
          default:
            // Counted at once where each step is exact: compared with the line-by-line count of
            // the plain path.
            printEmptyLinesBelow(printer, counter, call.kind == 6, limit);
            break;
        }
      } catch (...) {
        result.counters.push_back(counter);
        throw;
      }
      result.counters.push_back(counter);
    }
  } catch (const FatalStop&) {
    result.end = 1;
  } catch (const Break&) {
    result.end = 2;
  } catch (const Terminated&) {
    result.end = 3;
  }
  forgetTerminatingSignal();
  setBreakPoll(nullptr);
  setInterruptionClock(nullptr);
  result.bytes = port.bytes;
  result.sent = printer.bytesSent();
  result.lines = printer.linesSent();
  result.polls = gPolls;
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::size_t failAt = input.ConsumeIntegralInRange<std::size_t>(0, 400);
  const std::size_t stopAt = input.ConsumeIntegralInRange<std::size_t>(0, 400);
  const bool signal = input.ConsumeBool();
  std::vector<Call> calls;
  while (input.remaining_bytes() > 0 && calls.size() < 40) {
    Call call;
    call.kind = input.ConsumeIntegralInRange(0, 7);
    call.column = input.ConsumeIntegralInRange(-10, 200) + (input.ConsumeBool() ? 0.5 : 0);
    call.counter =
        static_cast<float>(input.ConsumeIntegralInRange(-5, 100)) + (input.ConsumeBool() ? 0.5f : 0);
    call.limit = static_cast<float>(input.ConsumeIntegralInRange(-5, 200)) + (input.ConsumeBool() ? 0.5f : 0);
    call.text = input.ConsumeRandomLengthString(120);
    calls.push_back(std::move(call));
  }
  const Result plain = print(calls, true, failAt, stopAt, signal);
  const Result whole = print(calls, false, failAt, stopAt, signal);
  if (whole.end != plain.end || whole.bytes != plain.bytes || whole.sent != plain.sent ||
      whole.lines != plain.lines || whole.counters != plain.counters ||
      (plain.end != 1 && whole.polls != plain.polls)) {
    std::abort();
  }
  return 0;
}
