#include "platform/printer_wait.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "console/fatal.h"
#include "platform/signals.h"

namespace kestran {

namespace {

// A keyboard that stays readable although the break poll takes nothing from it (a terminal that has
// hung up) is no longer watched in this wait, rather than woken on again and again.
constexpr int kIdleKeyboardWakes = 100;

}  // namespace

bool waitForPrinter(std::span<pollfd> fds, PrinterClock::time_point deadline) {
  std::vector<pollfd> all(fds.begin(), fds.end());
  const std::size_t wakeAt = all.size();
  all.push_back({signalWakeDescriptor(), POLLIN, 0});
  const std::size_t keyboardAt = all.size();
  all.push_back({watchedKeyboard(), POLLIN, 0});
  int idleKeyboardWakes = 0;
  for (;;) {
    throwIfTerminated();
    if (breakRequested()) throw Break{};
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - PrinterClock::now()).count();
    const int timeout = static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
    for (pollfd& p : all) p.revents = 0;
    const int ready = ::poll(all.data(), all.size(), timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (all[wakeAt].revents != 0) drainSignalWake();
    if (all[keyboardAt].revents != 0 && ++idleKeyboardWakes >= kIdleKeyboardWakes) all[keyboardAt].fd = -1;
    bool any = false;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      fds[i].revents = all[i].revents;
      any = any || all[i].revents != 0;
    }
    if (any) {
      throwIfTerminated();
      return true;
    }
    if (ready == 0) return false;
  }
}

void pauseForPrinter(std::chrono::milliseconds pause, PrinterClock::time_point deadline) {
  waitForPrinter({}, std::min(deadline, PrinterClock::now() + pause));
}

}  // namespace kestran
