/*
 * Turns the command line into either an exit status or leave to run. getopt_long matches the
 * arguments against one option table, and the first result it yields settles the outcome: help and
 * version go to standard output with status 0, while a wrong argument is named on standard error,
 * followed by the short usage. The caller gets an empty optional only when no option and no
 * operand is found. The scan works through getopt's global variables, so calls must not overlap
 * between threads.
 */
#include "command_line.h"

#include <getopt.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "version.h"

namespace kestran {

namespace {

// Every line at most 80 columns, so that it reads whole in the smallest terminal the program runs in.
constexpr std::string_view kHelp =
    "usage: kestran [-h | --help | --version]\n"
    "\n"
    "KESTRAN is a full-screen mail-merge program. It takes no other arguments: every\n"
    "option of a run is asked on the screen. It reads its mailing lists and letters\n"
    "from the current directory.\n"
    "\n"
    "  -h, --help  print this help and exit\n"
    "  --version   print the program's name and version and exit\n"
    "\n"
    "Printed output goes where KESTRAN_PRINTER says:\n"
    "  unset or empty      the file printer.txt in the current directory (appended)\n"
    "  a file path         that file (appended)\n"
    "  a character device  that printer, e.g. /dev/usb/lp0 or /dev/lp0\n"
    "  |command            a print command fed each job on its standard input,\n"
    "                      e.g. '|lp -d office'\n"
    "KESTRAN_PRINTER_TIMEOUT sets the seconds a printer may go without taking a byte\n"
    "(default 20).\n"
    "\n"
    "On a terminal, TERM must name one that can place the cursor. When standard\n"
    "input is not a terminal, KESTRAN runs as a pipe console: keys are read from\n"
    "standard input (as UTF-8 text under a UTF-8 locale, each character taken as\n"
    "the terminal takes it), and each screen is written to standard output after a\n"
    "line holding a form feed.\n"
    "\n"
    "Exit status:\n"
    "  0      the orderly end\n"
    "  1      a fatal stop: its message is shown, and written to standard error\n"
    "  2      a wrong command-line argument\n"
    "  3      a terminal that cannot be used: TERM unset, unknown, or one that\n"
    "         cannot place the cursor\n"
    "  70     an internal error of the program\n"
    "  130    Ctrl-C or Ctrl-Break, SIGINT, or the end of the pipe console's input\n"
    "  128+N  signal N, such as SIGHUP (129) or SIGTERM (143)\n";

constexpr const char* kUsage =
    "usage: kestran [-h | --help | --version]\n"
    "kestran --help says more.\n";

// 256 lies above every character code, so the long-only version option cannot collide with a short
// option's letter.
enum Option { kHelpOption = 'h', kVersionOption = 256 };

// With a null flag pointer getopt_long returns the row's last value, so --help and -h reach the
// same case. The row of zeros ends the table.
constexpr option kOptions[] = {
    {"help", no_argument, nullptr, kHelpOption},
    {"version", no_argument, nullptr, kVersionOption},
    {nullptr, 0, nullptr, 0},
};

int wrongArgument(const std::string& why) {
  std::fprintf(stderr, "kestran: %s\n%s", why.c_str(), kUsage);
  return kWrongArgument;
}

}  // namespace

std::optional<int> handleCommandLine(int argc, char** argv) {
  opterr = 0;  // the wrong argument is named below, in the program's own words
  optind = 0;  // start afresh, should the line be read again
  for (;;) {
    const int option = getopt_long(argc, argv, "h", kOptions, nullptr);
    switch (option) {
      case -1:
        // GNU getopt ordinarily moves operands behind the options, so "foo --help" still prints
        // the help. A lone "--" is skipped and leaves no operand.
        if (optind < argc) {
          return wrongArgument(std::string("unexpected argument ") + argv[optind] +
                               " (KESTRAN asks for its files on the screen)");
        }
        return std::nullopt;
      case kHelpOption:
        std::fwrite(kHelp.data(), 1, kHelp.size(), stdout);
        return 0;
      case kVersionOption:
        std::printf("kestran %s\n", kVersion);
        return 0;
      default: {
        // A long option is a whole argument, which getopt has moved past; a short one may stand in
        // a cluster ("-xh") and is named by its letter.
        const std::string_view given = argv[optind - 1];
        // Within "-xh" optind has not yet moved on, so `given` is the argument before the cluster;
        // the letter must come from optopt.
        if (given.rfind("--", 0) != 0) return wrongArgument(std::string("unknown option -") + char(optopt));
        // optopt is 0 for an unmatched long name, but holds the option's value when a known one
        // was given an argument: "--help=3" sets it to 'h' and is reported as "--help".
        if (optopt != 0) {
          return wrongArgument("option " + std::string(given.substr(0, given.find('='))) + " takes no value");
        }
        return wrongArgument("unknown option " + std::string(given));
      }
    }
  }
}

}  // namespace kestran
