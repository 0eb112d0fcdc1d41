// Picks the terminal and the printer port, runs the program, turns its end into an exit status.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "command_line.h"
#include "console/answer_prompt.h"
#include "console/fatal.h"
#include "console/kit.h"
#include "console/printer.h"
#include "console/printer_port.h"
#include "console/screen.h"
#include "flow/program_state.h"
#include "flow/startup.h"
#include "flow/where_to_go_on.h"
#include "platform/cp437.h"
#include "platform/curses_terminal.h"
#include "platform/host_directory.h"
#include "platform/pipe_console.h"
#include "platform/printer_setting.h"
#include "platform/signals.h"
#include "platform/terminal_check.h"

int main(int argc, char** argv) {
  using namespace kestran;
  if (std::optional<int> status = handleCommandLine(argc, argv)) return *status;
  if (std::optional<int> status = refuseUnusableTerminal()) return *status;

  installSignalHandlers();
  // Until the terminal offers its keyboard, SIGINT alone asks for the Break.
  setBreakPoll(&takeInterrupt);
  std::unique_ptr<PrinterPort> port = printerFromEnvironment();
  port->initialise();

  std::unique_ptr<Terminal> terminal;
  const bool fullScreen = isatty(STDIN_FILENO);
  if (fullScreen) {
    terminal = std::make_unique<CursesTerminal>();
  } else {
    terminal = std::make_unique<PipeConsole>();
  }

  Screen screen(terminal.get());
  AnswerPrompt prompt(screen, *terminal);
  Printer printer(*port);
  HostDirectory files(".");
  Kit kit{screen, prompt, printer, files};
  auto state = std::make_unique<ProgramState>();

  prompt.endPrintJobsAtAnswers(printer);

  int status = 0;
  // What the screen shows at the end, and the message repeated on standard error: the fatal text
  // with its address, "*Break*", or nothing.
  enum class Shown { Nothing, Fatal, Break } shown = Shown::Nothing;
  std::string fatal;
  std::string message;
  std::string explanation;  // for standard error, below the message
  int endingSignal = 0;     // the terminating signal that ended the program
  // After a signal or a Break, the last job gets only a short wait for progress.
  JobEnd lastJob = JobEnd::Patient;
  try {
    startUp(kit, *state);
  } catch (const ProgramEnd&) {
    screen.lineEnd();
    status = 0;
  } catch (const FatalStop& stop) {
    shown = Shown::Fatal;
    fatal = stop.message;
    explanation = stop.explanation;
    status = 1;
  } catch (const Break&) {
    shown = Shown::Break;
    status = 130;
    lastJob = JobEnd::Hurried;
  } catch (const Terminated& t) {
    endingSignal = t.signal;
    status = 128 + t.signal;
    lastJob = JobEnd::Hurried;
    forgetTerminatingSignal();
  } catch (const std::exception& e) {
    // Not a fault of the user's files or answers; still leave the terminal as it was found.
    message = std::string("Internal error: ") + e.what();
    status = 70;
  }
  if (shown == Shown::Fatal) message = fatal + " at address " + std::string(kFaultAddress);
  if (shown == Shown::Break) message = "*Break*";

  // The last job ends here, on every way out. A signal or Ctrl-C during this wait ends it at once,
  // the job given up as not delivered, and the program ends as that signal or Ctrl-C ends it.
  PortStatus job = PortStatus::Ready;
  bool givenUp = false;
  bool breakDuringTheWait = false;
  try {
    job = port->endJob(lastJob);
  } catch (const Terminated& t) {
    givenUp = true;
    status = 128 + t.signal;
  } catch (const Break&) {
    givenUp = true;
    breakDuringTheWait = shown != Shown::Break;
    status = 130;
  }
  // What had ended the program, for standard error when the job's end changes the ending.
  std::string before;
  if (!message.empty()) {
    before = "The program had stopped with: " + message + "\n" + explanation;
  } else if (endingSignal != 0) {
    before = "The program had been ended by signal " + std::to_string(endingSignal) + " (" +
             strsignal(endingSignal) + ").\n";
  }
  if (job != PortStatus::Ready && !printer.stoppedTheProgram()) {
    // A job that the printer did not take whole is the printer's fault, whatever ended the program
    // (a print command that failed after an orderly end, a Break, a signal or another fault): it is
    // shown in place of the other message, and both are told on standard error.
    shown = Shown::Fatal;
    fatal = faultMessage(job);
    message = fatal + " at address " + std::string(kFaultAddress);
    explanation = port->faultExplanation() + before;
    status = 1;
  } else if (givenUp) {
    if (breakDuringTheWait) {
      // On the screen, after the message of what had ended the program.
      message = "*Break*";
      explanation = before;
    }
    explanation += port->faultExplanation();
  }
  // A run of letters or envelopes that did not end in order says where to go on.
  if (status != 0) {
    const bool allDelivered = job == PortStatus::Ready && !givenUp && !printer.stoppedTheProgram();
    // Its lines quote the list, in code page 437: standard error gets them in UTF-8, as the pipe
    // console's screens.
    for (const char c : whereToGoOn(files, *state, allDelivered, printer.bytesOnPaper())) {
      const auto byte = static_cast<unsigned char>(c);
      explanation += byte < 128 ? std::string(1, c) : cp437Utf8(byte);
    }
  }
  if (shown == Shown::Fatal) showFatal(screen, fatal);
  if (shown == Shown::Break || breakDuringTheWait) showBreak(screen);
  port->finish();
  terminal->programEnds(screen, message);
  if (!explanation.empty()) {
    std::fwrite(explanation.data(), 1, explanation.size(), stderr);
    std::fflush(stderr);
  }
  return status;
}
