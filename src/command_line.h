#pragma once
// What the program does before it runs: its command line. Every option of a run is asked on the
// screen, so the only options are the ones that ask about the program itself.
#include <optional>

namespace kestran {

// The exit status of a wrong argument.
inline constexpr int kWrongArgument = 2;

// The exit status when the program is not to run: help or the version asked for (printed on standard
// output), or a wrong argument (named on standard error, then the usage); nothing when it runs.
std::optional<int> handleCommandLine(int argc, char** argv);

}  // namespace kestran
