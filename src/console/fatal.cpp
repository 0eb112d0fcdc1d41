#include "console/fatal.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>
#include <utility>

#include "console/screen.h"

namespace kestran {

namespace {
volatile std::sig_atomic_t gTerminatingSignal = 0;
BreakPoll gBreakPoll = nullptr;

// The keyboard is looked at when this much time has passed since the last look.
constexpr auto kBreakPollInterval = std::chrono::milliseconds{25};

// The clock is read every `stride` calls. The stride doubles while that many calls take less than
// half the interval, and shrinks at once in proportion when they take more than twice it; so a loop
// whose rounds grow slow is heard again within about as many rounds as took a millisecond before.
// It never exceeds the longest stride: a loop that goes from rounds of 50 ns to rounds of 300 us is
// still heard within 40 ms.
constexpr auto kClockInterval = std::chrono::microseconds{1000};
constexpr std::int64_t kLongestStride = 128;

struct InterruptionCount {
  InterruptionClock clock = &std::chrono::steady_clock::now;
  std::int64_t stride = 1;
  std::int64_t countdown = 1;
  std::chrono::steady_clock::time_point lastClock{};
  std::chrono::steady_clock::time_point lastPoll{};
};
InterruptionCount gCount;
}  // namespace

void fatalStop(std::string_view message, std::string explanation) {
  throw FatalStop{std::string(message), std::move(explanation)};
}

void showFatal(Screen& screen, std::string_view message) {
  screen.lineEnd();
  screen.write(message);
  screen.write(" at address ");
  screen.write(kFaultAddress);
  screen.lineEnd();
  screen.lineEnd();
}

void showBreak(Screen& screen) {
  screen.lineEnd();
  screen.write("*Break*");
  screen.lineEnd();
}

void noteTerminatingSignal(int signal) {
  gTerminatingSignal = signal;
}

int pendingTerminatingSignal() {
  return gTerminatingSignal;
}

void forgetTerminatingSignal() {
  gTerminatingSignal = 0;
}

void throwIfTerminated() {
  if (gTerminatingSignal != 0) throw Terminated{gTerminatingSignal};
}

void setBreakPoll(BreakPoll poll) {
  gBreakPoll = poll;
}

bool breakRequested() {
  return gBreakPoll != nullptr && gBreakPoll();
}

void checkInterruption() {
  throwIfTerminated();
  if (gBreakPoll == nullptr || --gCount.countdown > 0) return;
  const auto now = gCount.clock();
  const auto elapsed = now - gCount.lastClock;
  gCount.lastClock = now;
  if (elapsed < kClockInterval / 2) {
    gCount.stride = std::min(2 * gCount.stride, kLongestStride);
  } else if (elapsed > 2 * kClockInterval) {
    const double share =
        std::chrono::duration<double>(kClockInterval) / std::chrono::duration<double>(elapsed);
    gCount.stride =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(static_cast<double>(gCount.stride) * share));
  }
  gCount.countdown = gCount.stride;
  if (now - gCount.lastPoll < kBreakPollInterval) return;
  gCount.lastPoll = now;
  if (gBreakPoll()) throw Break{};
}

void checkInterruptions(std::size_t count, std::size_t& passed) {
  passed = 0;
  while (passed < count) {
    throwIfTerminated();
    const std::size_t left = count - passed;
    if (gBreakPoll == nullptr) {
      passed = count;
      return;
    }
    // The calls before the one that reads the clock only count down.
    if (gCount.countdown > static_cast<std::int64_t>(left)) {
      gCount.countdown -= static_cast<std::int64_t>(left);
      passed = count;
      return;
    }
    passed += static_cast<std::size_t>(gCount.countdown - 1);
    gCount.countdown = 1;
    checkInterruption();
    ++passed;
  }
}

void checkInterruptionNow() {
  gCount.countdown = 1;
  checkInterruption();
}

void setInterruptionClock(InterruptionClock clock) {
  gCount = InterruptionCount{};
  if (clock != nullptr) gCount.clock = clock;
}

}  // namespace kestran
