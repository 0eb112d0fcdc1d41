#pragma once
// The ways the program ends. Each travels as an exception up to main, which restores the terminal,
// flushes the printer and turns it into the exit status.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace kestran {

class Screen;

// Messages of the faults the program cannot handle.
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kBadFileNumber = "Bad file number";
inline constexpr std::string_view kInputPastEnd = "Input past end";
inline constexpr std::string_view kDiskNotReady = "Disk not Ready";
inline constexpr std::string_view kDiskMediaError = "Disk Media Error";
inline constexpr std::string_view kDeviceTimeout = "Device Timeout";
inline constexpr std::string_view kDeviceFault = "Device Fault";
inline constexpr std::string_view kOutOfPaper = "Out of Paper";
inline constexpr std::string_view kOverflow = "Overflow";
inline constexpr std::string_view kIllegalFunctionCall = "Illegal function call";

// The place every fatal stop reports after " at address ".
inline constexpr std::string_view kFaultAddress = "1C4A:0E37";

// A fault the program cannot handle; `message` is one of the texts above. The screen shows the
// message alone, as it always has; `explanation` is for the user who reads standard error once the
// terminal is given back: plain lines, each ending in a line feed, that name what failed, which file
// or setting, the system's reason and the likely remedy. Empty when there is nothing to add.
struct FatalStop {
  std::string message;
  std::string explanation;
};

// Ctrl-C or Ctrl-Break (or the end of the pipe console's input).
struct Break {};

// The orderly end: the screen has already been cleared and the cursor put on row 12.
struct ProgramEnd {};

// SIGTERM or SIGHUP: the program ends with status 128 + signal.
struct Terminated {
  int signal;
};

[[noreturn]] void fatalStop(std::string_view message, std::string explanation = {});

// What the screen shows when the program stops: the fatal message with its address, or "*Break*".
void showFatal(Screen& screen, std::string_view message);
void showBreak(Screen& screen);

// Terminating signals are noted by a handler and acted on at the next safe point: between printed
// lines, in long loops, and while the keyboard or a printer is waited for.
void noteTerminatingSignal(int signal);
int pendingTerminatingSignal();
void throwIfTerminated();
// Forgets a noted signal: once the program is ending on one, only a further one cuts its last waits
// short; and tests go on after one.
void forgetTerminatingSignal();

// How the terminal tells that the user asked to stop: true when Ctrl-C was typed (or SIGINT received)
// since the last call. It must not wait, and must keep any other key typed for the next answer.
using BreakPoll = bool (*)();
void setBreakPoll(BreakPoll poll);
// Asks the break poll now, however recently it was asked (for waits that are woken by the keyboard).
bool breakRequested();

// For every loop that can run long (list scans, screen fills, printing): ends the program at once on a
// terminating signal (Terminated), and on Ctrl-C or SIGINT (Break). Cheap enough to call per line or
// row: the keyboard is looked at every 25 ms, and the clock that says when is read only every so many
// calls, as many as take about a millisecond, so that a Ctrl-C is heard within some 30 ms.
void checkInterruption();
// As `count` calls of checkInterruption in a row, for lines that are looked at before they go out
// together: `passed` is set to how many of the calls passed, before the stop of the one that did
// not (then thrown). The clock is read, and the keyboard asked, only where one of those calls would.
void checkInterruptions(std::size_t count, std::size_t& passed);
// The same for a loop each round of which may wait (a read from the disk): the clock is read now.
void checkInterruptionNow();

// The clock checkInterruption reads; tests give one of their own (null: the steady clock). Setting it
// starts the counting afresh.
using InterruptionClock = std::chrono::steady_clock::time_point (*)();
void setInterruptionClock(InterruptionClock clock);

}  // namespace kestran
