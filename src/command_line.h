#pragma once
// What the program does before it runs: its command line. Every option of a run is asked on the
// screen, so the only arguments are the ones that ask about the program itself.
#include <optional>

namespace kestran {

// The exit status when the program is not to run (help asked for, or a wrong argument, which is
// reported on standard error); nothing when it runs.
std::optional<int> handleCommandLine(int argc, char** argv);

}  // namespace kestran
