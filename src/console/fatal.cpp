#include "console/fatal.h"

#include <chrono>
#include <csignal>
#include <string>
#include <utility>

#include "console/screen.h"

namespace kestran {

namespace {
volatile std::sig_atomic_t gTerminatingSignal = 0;
BreakPoll gBreakPoll = nullptr;

// The keyboard is looked at when this much time has passed since the last look.
constexpr auto kBreakPollInterval = std::chrono::milliseconds{25};
}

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

void noteTerminatingSignal(int signal) { gTerminatingSignal = signal; }

int pendingTerminatingSignal() { return gTerminatingSignal; }

void forgetTerminatingSignal() { gTerminatingSignal = 0; }

void throwIfTerminated() {
  if (gTerminatingSignal != 0) throw Terminated{gTerminatingSignal};
}

void setBreakPoll(BreakPoll poll) { gBreakPoll = poll; }

bool breakRequested() { return gBreakPoll != nullptr && gBreakPoll(); }

void checkInterruption() {
  throwIfTerminated();
  static std::chrono::steady_clock::time_point lastPoll{};
  if (gBreakPoll == nullptr) return;
  auto now = std::chrono::steady_clock::now();
  if (now - lastPoll < kBreakPollInterval) return;
  lastPoll = now;
  if (gBreakPoll()) throw Break{};
}

}  // namespace kestran
