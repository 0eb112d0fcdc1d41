#pragma once
// What stands for the PC's printer service: initialise, take bytes, end a job, report status.
#include <string>
#include <string_view>

namespace kestran {

enum class PortStatus { Ready, TimedOut, IoError, OutOfPaper };

// How patient the end of a job is: fully at a question or an orderly end; only briefly when the
// program is ending on a signal or a Break, so that a command that makes no progress is given up soon.
enum class JobEnd { Patient, Hurried };

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // At start-up, before the first screen.
  virtual void initialise() {}
  // Hands bytes to the printer and waits until they are taken: the printer stream sends every
  // completed line (with its CR LF) at once.
  virtual PortStatus send(std::string_view bytes) = 0;
  // The program is about to wait for an answer, or is ending: what was printed since the last end is
  // one job, and is now on its way. Returns whether the job was delivered.
  virtual PortStatus endJob(JobEnd) { return PortStatus::Ready; }
  // At every end of the program, after the last job's end: the printer is let go.
  virtual void finish() {}
  // What the printer itself said about a job that failed, as lines for the user to read once the
  // terminal is given back; empty when it said nothing.
  virtual std::string failureReport() const { return {}; }
};

}  // namespace kestran
