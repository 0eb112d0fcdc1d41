// Picks the terminal and the printer port, runs the program, turns its end into an exit status.
#include <unistd.h>

#include <cstdio>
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
  std::string message;
  std::string explanation;  // for standard error, below the message
  // After a signal or a Break, the last job gets only a short wait for progress.
  JobEnd lastJob = JobEnd::Patient;
  try {
    startUp(kit, *state);
  } catch (const ProgramEnd&) {
    screen.lineEnd();
    status = 0;
  } catch (const FatalStop& stop) {
    showFatal(screen, stop.message);
    message = stop.message + std::string(" at address ") + std::string(kFaultAddress);
    explanation = stop.explanation;
    status = 1;
  } catch (const Break&) {
    showBreak(screen);
    message = "*Break*";
    status = 130;
    lastJob = JobEnd::Hurried;
  } catch (const Terminated& t) {
    status = 128 + t.signal;
    lastJob = JobEnd::Hurried;
    forgetTerminatingSignal();
  } catch (const std::exception& e) {
    // Not a fault of the user's files or answers; still leave the terminal as it was found.
    message = std::string("Internal error: ") + e.what();
    status = 70;
  }

  // The last job ends here, on every way out; a signal or Ctrl-C during this wait ends it at once,
  // the job given up as not delivered.
  PortStatus job = PortStatus::Ready;
  try {
    job = port->endJob(lastJob);
  } catch (const Terminated& t) {
    status = 128 + t.signal;
    message.clear();
  } catch (const Break&) {
    if (status != 130) {
      showBreak(screen);
      message = "*Break*";
      status = 130;
    }
  }
  // A job that the printer did not take whole is a printer fault, even after an orderly end or a
  // Break (a print command that failed, say).
  if ((status == 0 || status == 130) && job != PortStatus::Ready) {
    std::string_view fault = faultMessage(job);
    showFatal(screen, fault);
    message = std::string(fault) + " at address " + std::string(kFaultAddress);
    status = 1;
  }
  port->finish();
  terminal->programEnds(screen, message);
  if (!explanation.empty()) {
    std::fputs(explanation.c_str(), stderr);
    std::fflush(stderr);
  }
  // What a failed print command said, now that the terminal is given back.
  const std::string report = port->failureReport();
  if (!report.empty()) {
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
  }
  return status;
}
