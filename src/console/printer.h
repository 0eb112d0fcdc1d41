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
  // `count` empty lines, as as many printLine("") would print them: each is looked at for an
  // interruption before its first byte, and those that passed go to the port together, before the
  // interruption is taken.
  void printEmptyLines(int count);
  static constexpr int kEmptyLinesAtOnce = 64;

  // For tests: every line through the plain path, one port call for each, which the whole lines
  // are compared with.
  void sendLinesOneByOne(bool oneByOne) { oneByOne_ = oneByOne; }
  bool sendsLinesOneByOne() const { return oneByOne_; }

  // Ends the print job before the program waits for an answer: a job that was not delivered is the
  // printer's fatal stop.
  void endJob();

  // True once a printer fault has stopped the program: the port's own report of that job at the
  // program's end is the same fault, told already.
  bool stoppedTheProgram() const { return stopped_; }

  // The bytes sent to the printer so far, and how many of them are known to be on paper: those the
  // port says it took, or else those of the jobs it took whole at the program's questions.
  std::uint64_t bytesSent() const { return sent_; }
  std::uint64_t linesSent() const { return linesSent_; }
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
  bool oneByOne_ = false;
  std::uint64_t sent_ = 0;
  std::uint64_t linesSent_ = 0;
  std::uint64_t sentBeforeLastJobEnd_ = 0;
};

// Empty lines while `more(counter)` holds, the counter going up by one for each line, before the
// line is printed (`countFirst`) or after it: what a loop of printLine("") prints and counts, stops
// included, with the lines handed over in runs.
template <class More>
void printEmptyLinesWhile(Printer& printer, float& counter, bool countFirst, More more) {
  if (printer.sendsLinesOneByOne()) {
    while (more(counter)) {
      if (countFirst) ++counter;
      printer.printLine("");
      if (!countFirst) ++counter;
    }
    return;
  }
  while (more(counter)) {
    const float from = counter;
    float to = from;
    int lines = 0;
    while (lines < Printer::kEmptyLinesAtOnce && more(to)) {
      ++to;
      ++lines;
    }
    const std::uint64_t mark = printer.linesSent();
    try {
      printer.printEmptyLines(lines);
    } catch (...) {
      // Counted as far as a loop of single lines had counted when it stopped.
      counter = from;
      const std::uint64_t counted = printer.linesSent() - mark + (countFirst ? 1 : 0);
      for (std::uint64_t i = 0; i < counted; ++i) ++counter;
      throw;
    }
    counter = to;
  }
}

// The same as printEmptyLinesWhile with `counter < limit`: where each step of a whole counter is
// exact (below 2^24), the lines are counted at once instead of one by one.
void printEmptyLinesBelow(Printer& printer, float& counter, bool countFirst, float limit);

}  // namespace kestran
