#pragma once
// SIGTERM, SIGHUP and SIGQUIT are noted and acted on at the next safe point; SIGINT counts as
// Ctrl-Break; SIGPIPE and SIGXFSZ never kill the program (the write they stand for fails instead).
// The four that are heard also wake a wait on a printer (see printer_wait.h).
namespace kestran {

void installSignalHandlers();
// True once SIGINT has been received (cleared by the call).
bool takeInterrupt();

// A descriptor that becomes readable each time SIGTERM, SIGHUP, SIGQUIT or SIGINT arrives (-1 before the
// handlers are installed). Whoever wakes on it calls drainSignalWake().
int signalWakeDescriptor();
void drainSignalWake();

// The keyboard a printer wait watches for Ctrl-C (-1: none, as in the pipe console, whose bytes are
// answers and are read only at answers).
void watchKeyboard(int fd);
int watchedKeyboard();

}  // namespace kestran
