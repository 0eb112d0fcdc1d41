#include "platform/signals.h"

#include <csignal>

#include "console/fatal.h"

namespace kestran {

namespace {

volatile std::sig_atomic_t gInterrupted = 0;

extern "C" void onTerminate(int signal) { noteTerminatingSignal(signal); }
extern "C" void onInterrupt(int) { gInterrupted = 1; }

void install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns so the signal is acted on
  sigaction(signal, &action, nullptr);
}

}  // namespace

void installSignalHandlers() {
  install(SIGTERM, onTerminate);
  install(SIGHUP, onTerminate);
  install(SIGINT, onInterrupt);
  std::signal(SIGPIPE, SIG_IGN);
}

bool takeInterrupt() {
  if (gInterrupted == 0) return false;
  gInterrupted = 0;
  return true;
}

}  // namespace kestran
