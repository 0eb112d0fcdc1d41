#pragma once
// Every wait on a printer device or print command: it ends when one of its descriptors is ready or its
// deadline passes, and at once on SIGTERM, SIGHUP or SIGQUIT (Terminated) or on Ctrl-C or SIGINT (Break), so
// that no printer can hold the program against its user.
#include <poll.h>

#include <chrono>
#include <span>

namespace kestran {

using PrinterClock = std::chrono::steady_clock;

// Polls `fds` (their revents filled in) until one is ready or `deadline` has passed; true when one is
// ready. With no descriptors it is a sleep that signals and Ctrl-C cut short.
bool waitForPrinter(std::span<pollfd> fds, PrinterClock::time_point deadline);

// A sleep of `pause` (or until `deadline`, if sooner) that signals and Ctrl-C cut short.
void pauseForPrinter(std::chrono::milliseconds pause, PrinterClock::time_point deadline);

}  // namespace kestran
