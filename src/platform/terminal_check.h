#pragma once
// Whether the terminal the program was started on can show its screen, asked before anything is
// drawn: a terminal that cannot place the cursor would show the screens as a jumble.
#include <optional>
#include <string>

namespace kestran {

// The exit status when the terminal cannot be used.
inline constexpr int kUnusableTerminal = 3;

// What is wrong with the terminal type `type` (TERM's value; null when TERM is unset), as a line for
// the user; nothing when it can place the cursor.
std::optional<std::string> terminalTypeProblem(const char* type);

// When standard input is a terminal the program cannot use: writes what is wrong and what to try on
// standard error, and gives the exit status. Nothing when the program can start: on a usable
// terminal, or with standard input from a file or pipe, where the pipe console needs no terminal.
std::optional<int> refuseUnusableTerminal();

}  // namespace kestran
