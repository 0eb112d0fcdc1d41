#pragma once
// What stands for the PC's printer service: initialise, take bytes, end a job, report status.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestran {

enum class PortStatus { Ready, TimedOut, IoError, OutOfPaper };

// How a run of whole lines went: the status of the first line not taken (Ready when all were), and
// how many lines were taken before it.
struct LinesTaken {
  PortStatus status = PortStatus::Ready;
  std::size_t lines = 0;
};

// How a job ends, and how patiently.
enum class JobEnd {
  // Before a question: fully patient. A signal or Ctrl-C during the wait leaves the job going, for
  // the program's end to finish.
  AtQuestion,
  // At the program's end after an orderly end or a fault: fully patient. A signal or Ctrl-C during
  // the wait gives the job up.
  Patient,
  // At the program's end after a signal or a Break: only a short wait for each step of progress, so
  // that a command that makes none is given up soon. A further signal or Ctrl-C gives the job up.
  Hurried,
};

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // At start-up, before the first screen.
  virtual void initialise() {}
  // Hands whole lines to the printer: the printer stream sends every completed line (with its CR LF)
  // at once. A device takes them before this returns; a file or a print command may gather them
  // and hand them over a block at a time, the rest at the job's end.
  virtual PortStatus send(std::string_view bytes) = 0;
  // Several whole lines at once, ending at the offsets `lineEnds` of `bytes` (ascending, the last at
  // its end), taken exactly as a send of each line in turn would take them: up to the first that
  // is not. A port that gathers lines anyway takes them in one call.
  virtual LinesTaken sendLines(std::string_view bytes, std::span<const std::size_t> lineEnds) {
    LinesTaken taken;
    std::size_t start = 0;
    for (const std::size_t end : lineEnds) {
      taken.status = send(bytes.substr(start, end - start));
      if (taken.status != PortStatus::Ready) break;
      ++taken.lines;
      start = end;
    }
    return taken;
  }
  // The program is about to wait for an answer, or is ending: what was printed since the last end is
  // one job, and is now handed over and on its way. Returns whether the job was delivered. Every way
  // the program ends passes here (main), so no line that was sent is left behind.
  virtual PortStatus endJob(JobEnd) { return PortStatus::Ready; }
  // At every end of the program, after the last job's end: the printer is let go.
  virtual void finish() {}
  // Why the last failed job failed, for the user who reads standard error once the terminal is
  // given back: plain lines, each ending in a line feed, that name the printer setting, the system's
  // reason and the likely remedy, followed by anything a print command said. Empty when no job
  // has failed.
  virtual std::string faultExplanation() const { return {}; }
  // How many of the bytes sent so far the printer has taken, in whole lines, as far as it can tell
  // before the job's end; none when only the job's end tells (a print command).
  virtual std::optional<std::uint64_t> bytesTaken() const { return std::nullopt; }
};

}  // namespace kestran
