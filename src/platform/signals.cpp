#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "console/fatal.h"

namespace kestran {

namespace {

volatile std::sig_atomic_t gInterrupted = 0;
// The self-pipe the handlers write to, so that a wait in poll hears a signal that arrives just before
// it starts as well as one that arrives during it.
int gWake[2] = {-1, -1};
int gKeyboard = -1;

void wake() {
  if (gWake[1] < 0) return;
  int saved = errno;
  char byte = 0;
  (void)!::write(gWake[1], &byte, 1);  // a full pipe already wakes the wait
  errno = saved;
}

extern "C" void onTerminate(int signal) {
  noteTerminatingSignal(signal);
  wake();
}
extern "C" void onInterrupt(int) {
  gInterrupted = 1;
  wake();
}

void install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns so the signal is acted on
  sigaction(signal, &action, nullptr);
}

}  // namespace

void installSignalHandlers() {
  if (gWake[0] < 0 && ::pipe2(gWake, O_NONBLOCK | O_CLOEXEC) != 0) gWake[0] = gWake[1] = -1;
  install(SIGTERM, onTerminate);
  install(SIGHUP, onTerminate);
  install(SIGQUIT, onTerminate);
  install(SIGINT, onInterrupt);
  std::signal(SIGPIPE, SIG_IGN);
  // A file size limit makes the write fail instead, which the file printer handles as a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
}

bool takeInterrupt() {
  if (gInterrupted == 0) return false;
  gInterrupted = 0;
  return true;
}

int signalWakeDescriptor() {
  return gWake[0];
}

void drainSignalWake() {
  if (gWake[0] < 0) return;
  char buffer[64];
  while (::read(gWake[0], buffer, sizeof buffer) > 0) {
  }
}

void watchKeyboard(int fd) {
  gKeyboard = fd;
}

int watchedKeyboard() {
  return gKeyboard;
}

}  // namespace kestran
