#pragma once
// The line printer stream: lines end in CR LF, an automatic line end after 80 printable characters,
// the fit rule, TAB and the three formats. No form feed or control code is ever sent.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/formats.h"

namespace kestran {

class PrinterPort;
enum class PortStatus;

// The fatal message of a printer that did not take its job: Device Timeout, Device Fault or Out of
// Paper; empty for a printer that is ready.
std::string_view faultMessage(PortStatus status);

class Printer {
 public:
  static constexpr int kLineWidth = 80;

  explicit Printer(PrinterPort& port);

  void printLine(std::string_view text);
  void printFormatted(const Format& format, std::string_view text);
  void printFormatted(const Format& format, double value);
  void printAtTab(double column, std::string_view text);

  // Ends the print job before the program waits for an answer: a job that was not delivered is the
  // printer's fatal stop.
  void endJob();

  // True once a printer fault has stopped the program: the port's own report of that job at the
  // program's end is the same fault, told already.
  bool stoppedTheProgram() const { return stopped_; }

  // The bytes sent to the printer so far, and how many of them are known to be on paper: those the
  // port says it took, or else those of the jobs it took whole at the program's questions.
  std::uint64_t bytesSent() const { return sent_; }
  std::uint64_t bytesOnPaper() const;

  // Number of printable characters already sent on the current line (0 to 80).
  int column() const { return column_; }

 private:
  void put(unsigned char ch);
  void write(std::string_view text);
  void blanks(int count);
  void lineEnd();
  void send(std::string_view bytes);
  [[noreturn]] void stop(PortStatus status);

  PrinterPort& port_;
  std::string line_;  // the bytes of the line being printed
  int column_ = 0;
  bool stopped_ = false;
  std::uint64_t sent_ = 0;
  std::uint64_t sentBeforeLastJobEnd_ = 0;
};

}  // namespace kestran
