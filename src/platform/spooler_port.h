#pragma once
// The printer as a print spooler command (such as "lp -d office"): started through the shell when the
// first character is printed, fed the printed stream on its standard input, and given the end of its
// input when the program ends, which completes the job.
#include <sys/types.h>

#include <chrono>
#include <string>

#include "console/printer_port.h"

namespace kestran {

class SpoolerPort : public PrinterPort {
 public:
  // `timeout`: how long the command may leave a byte untaken. `shell` runs the command as `shell -c`.
  SpoolerPort(std::string command, std::chrono::milliseconds timeout, std::string shell = "/bin/sh");
  ~SpoolerPort() override;
  PortStatus send(std::string_view bytes) override;
  // Closes the command's input and waits until it has ended. Safe to call more than once.
  void finish() override;
  // A fault when the command ended, or took nothing for the whole time-out, while part of the job
  // was still waiting in its input.
  PortStatus endStatus() const override { return lost_ ? PortStatus::IoError : PortStatus::Ready; }

  const std::string& command() const { return command_; }
  std::chrono::milliseconds timeout() const { return timeout_; }

 private:
  bool start();
  PortStatus write(std::string_view bytes);
  bool jobTaken();

  std::string command_;
  std::chrono::milliseconds timeout_;
  std::string shell_;
  int fd_ = -1;
  pid_t child_ = -1;
  bool failed_ = false;  // the command could not be started or stopped taking input
  bool lost_ = false;    // the command ended without taking the whole job
};

}  // namespace kestran
