#pragma once
// SIGTERM and SIGHUP are noted and acted on at the next safe point; SIGINT counts as Ctrl-Break at the
// next answer; SIGPIPE never kills the program.
namespace kestran {

void installSignalHandlers();
// True once SIGINT has been received (cleared by the call).
bool takeInterrupt();

}  // namespace kestran
