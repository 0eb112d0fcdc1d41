#pragma once
// The printer as a character device: a parallel port (/dev/lp0), a USB printer (/dev/usb/lp0), or
// anything else that takes bytes, such as a serial line or a pseudo-terminal used as a test printer.
#include <chrono>
#include <string>

#include "console/printer_port.h"

namespace kestran {

// What a printer status byte of the lp driver family says: Ready when it reports no error, else the
// fault (out of paper together with an error, or an error alone).
PortStatus faultFromStatus(int lpStatus);

class DevicePort : public PrinterPort {
 public:
  // `timeout`: how long one byte may wait to be accepted before the printer counts as timed out.
  // `setting` names the printer in the explanation of a fault; empty, KESTRAN_PRINTER=path.
  DevicePort(std::string path, std::chrono::milliseconds timeout, std::string setting = {});
  ~DevicePort() override;
  void initialise() override;
  PortStatus send(std::string_view bytes) override;
  void finish() override;
  std::string faultExplanation() const override { return explanation_; }
  std::optional<std::uint64_t> bytesTaken() const override { return taken_; }

  const std::string& path() const { return path_; }
  std::chrono::milliseconds timeout() const { return timeout_; }

 private:
  bool open();
  // The fault the device reports now; Ready when it reports none or has no status.
  PortStatus reportedFault() const;
  // Bytes written but not yet taken by a FIFO's reader or a terminal's line; -1 when the device
  // cannot tell.
  int untakenBytes() const;
  PortStatus fail(PortStatus fault, const std::string& reason);
  PortStatus failOnStatus(PortStatus fault);

  std::string path_;
  std::chrono::milliseconds timeout_;
  std::string setting_;
  int fd_ = -1;
  bool hasStatus_ = false;
  bool fifo_ = false;
  bool terminal_ = false;
  int openError_ = 0;  // why the last open failed
  std::string explanation_;
  std::uint64_t taken_ = 0;  // bytes of the sends the device took whole
};

}  // namespace kestran
