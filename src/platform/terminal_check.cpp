#include "platform/terminal_check.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// term.h names every capability as a macro (lines, columns, ...): it comes last, and only here.
#include <curses.h>
#include <term.h>

namespace kestran {

namespace {

constexpr const char* kRemedy =
    "KESTRAN needs a terminal that can place the cursor: try TERM=xterm-256color,\n"
    "or give it standard input from a file or a pipe to run the pipe console.\n";

}  // namespace

std::optional<std::string> terminalTypeProblem(const char* type) {
  if (type == nullptr || *type == '\0') return "TERM is not set, so the type of this terminal is not known.";
  const std::string named = std::string("TERM=") + type;
  int found = 0;
  // Looks the type up without taking the terminal: the screen is started later, on its own.
  if (setupterm(type, STDIN_FILENO, &found) != OK) {
    if (found < 0) return "no terminfo database was found to look up " + named + " in.";
    return named + " is not a terminal type that the terminfo database describes.";
  }
  const char* cursorAddress = tigetstr("cup");
  const bool placesCursor = cursorAddress != nullptr && cursorAddress != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  if (!placesCursor) return named + " is a terminal that cannot place the cursor.";
  return std::nullopt;
}

std::optional<int> refuseUnusableTerminal() {
  if (!isatty(STDIN_FILENO)) return std::nullopt;
  const std::optional<std::string> problem = terminalTypeProblem(std::getenv("TERM"));
  if (!problem) return std::nullopt;
  std::fprintf(stderr, "kestran: %s\n%s", problem->c_str(), kRemedy);
  return kUnusableTerminal;
}

}  // namespace kestran
