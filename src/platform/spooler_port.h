#pragma once
// The printer as a print command (such as "lp -d office"): started through the shell when the first
// character of a job is printed, fed the printed stream on its standard input, and given the end of
// its input at the job's end (before each question and at the program's end), which completes the
// job. Its exit status says whether the job was delivered. The lines of a job are gathered and
// written to the pipe a block at a time, each block whole lines that the pipe takes whole.
#include <limits.h>
#include <sys/types.h>

#include <chrono>
#include <string>

#include "console/printer_port.h"

namespace kestran {

class SpoolerPort : public PrinterPort {
 public:
  // Lines are written to the pipe in blocks of at most this many bytes, which a pipe takes in one
  // piece or not at all: whatever ends the program, the command has been given whole lines only.
  // (A longer line is written alone, as the pipe takes it.)
  static constexpr std::size_t kPipeBlock = PIPE_BUF;

  // `timeout`: how long the command may go without progress (taking bytes, or ending) before it is
  // given up. `shell` runs the command as `shell -c`. `setting` names the printer in the explanation
  // of a fault; empty, KESTRAN_PRINTER=|command.
  SpoolerPort(std::string command, std::chrono::milliseconds timeout, std::string shell = "/bin/sh",
              std::string setting = {});
  ~SpoolerPort() override;
  PortStatus send(std::string_view bytes) override;
  // Closes the command's input and waits until it has taken everything and ended. Ready when it
  // exited with status 0 having taken the whole job; Device Timeout when it made no progress for the
  // time-out (it is then ended); Device Fault otherwise.
  PortStatus endJob(JobEnd how) override;
  // Ends a job still running, as its end would (given up at once if a signal or Ctrl-C cuts the
  // wait short); safe to call more than once.
  void finish() override;
  // Why the last failed job failed, then the last lines the command wrote to its standard error.
  std::string faultExplanation() const override;
  // Those lines alone, each prefixed "printer command: ".
  const std::string& failureReport() const { return report_; }
  // How many writes to the command's input have handed bytes over, for tests.
  std::size_t writes() const { return writes_; }

  const std::string& command() const { return command_; }
  std::chrono::milliseconds timeout() const { return timeout_; }

 private:
  // What the user can do about a failed job.
  enum class Remedy { FixTheCommand, LookAtTheQueue, LookAfterGivingUp };

  bool start();
  PortStatus writeHeld(std::chrono::milliseconds patience, std::string_view whileEnding);
  PortStatus write(std::string_view bytes, std::chrono::milliseconds patience, std::string_view whileEnding);
  PortStatus deliver(std::chrono::milliseconds patience, JobEnd how);
  PortStatus stoppedReading(std::string_view when);
  PortStatus failJob(PortStatus fault);
  bool awaitEnd(std::chrono::milliseconds patience);
  void waitBriefly(std::chrono::steady_clock::time_point deadline);
  bool reaped();
  bool readerGone() const;
  void readMessages();
  void giveUp();
  void closeInput();
  void closeJob(PortStatus result);
  void noteFailure(std::string reason, Remedy remedy);
  std::string howItEnded() const;

  std::string command_;
  std::chrono::milliseconds timeout_;
  std::string setting_;
  std::string shell_;
  int fd_ = -1;        // the command's standard input
  int messages_ = -1;  // the command's standard error
  pid_t child_ = -1;   // also its process group
  bool exited_ = false;
  int exitStatus_ = 0;
  PortStatus failure_ = PortStatus::Ready;  // the job failed while printing; reported again at its end
  std::string held_;                        // the job's lines not written to the pipe yet
  std::size_t writes_ = 0;
  std::string messageTail_;
  std::string report_;
  std::string reason_;  // why the last failed job failed
  Remedy remedy_ = Remedy::FixTheCommand;
};

}  // namespace kestran
