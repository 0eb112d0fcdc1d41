#include "console/fatal.h"

#include <csignal>
#include <string>

#include "console/screen.h"

namespace kestran {

namespace {
volatile std::sig_atomic_t gTerminatingSignal = 0;
}

void fatalStop(std::string_view message) { throw FatalStop{std::string(message)}; }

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

void throwIfTerminated() {
  if (gTerminatingSignal != 0) throw Terminated{gTerminatingSignal};
}

}  // namespace kestran
