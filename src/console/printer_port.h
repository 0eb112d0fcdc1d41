#pragma once
// What stands for the PC's printer service: initialise, take bytes, report status.
#include <string_view>

namespace kestran {

enum class PortStatus { Ready, TimedOut, IoError, OutOfPaper };

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // At start-up, before the first screen.
  virtual void initialise() {}
  // Hands bytes to the printer and waits until they are taken: the printer stream sends every
  // completed line (with its CR LF) at once.
  virtual PortStatus send(std::string_view bytes) = 0;
  // At every end of the program: whatever was handed over reaches the printer.
  virtual void finish() {}
  // After `finish`: whether the printer failed to take what had been handed over by then.
  virtual PortStatus endStatus() const { return PortStatus::Ready; }
};

}  // namespace kestran
