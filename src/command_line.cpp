#include "command_line.h"

#include <cstdio>
#include <cstring>

namespace kestran {

namespace {

constexpr const char* kUsage =
    "usage: kestran\n"
    "\n"
    "KESTRAN takes no arguments: every option is asked on the screen.\n"
    "It reads its mailing lists and letters from the current directory.\n"
    "\n"
    "Printed output goes where KESTRAN_PRINTER says:\n"
    "  unset or empty      the file printer.txt in the current directory (appended)\n"
    "  a file path         that file (appended)\n"
    "  a character device  that printer, e.g. /dev/usb/lp0 or /dev/lp0\n"
    "  |command            a print command fed each job on its standard input, e.g. '|lp -d office'\n"
    "KESTRAN_PRINTER_TIMEOUT sets the seconds a printer may go without taking a byte (default 20).\n"
    "\n"
    "When standard input is not a terminal, KESTRAN runs as a pipe console: keys are read\n"
    "from standard input, each screen is written to standard output after a form feed line.\n"
    "\n"
    "Exit status: 0 orderly end, 1 fatal stop, 130 Ctrl-Break, 128+N after signal N.\n";

}  // namespace

std::optional<int> handleCommandLine(int argc, char** argv) {
  if (argc <= 1) return std::nullopt;
  bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
  std::fputs(kUsage, help ? stdout : stderr);
  return help ? 0 : 2;
}

}  // namespace kestran
