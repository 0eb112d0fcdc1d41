#include "console/printer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

#include "console/fatal.h"
#include "console/numbers.h"
#include "console/printer_port.h"

namespace kestran {

std::string_view faultMessage(PortStatus status) {
  switch (status) {
    case PortStatus::Ready:
      break;
    case PortStatus::TimedOut:
      return kDeviceTimeout;
    case PortStatus::IoError:
      return kDeviceFault;
    case PortStatus::OutOfPaper:
      return kOutOfPaper;
  }
  return {};
}

Printer::Printer(PrinterPort& port) : port_(port) {}

// Every printing loop passes the start of a line once a line, so that is where a long pass can be
// stopped: before the first byte of the next line, not after the last of the one before, so that a
// letter or envelope whose last line has gone out has also been counted as printed whole.
void Printer::put(unsigned char ch) {
  if (line_.empty()) checkInterruption();
  line_ += static_cast<char>(ch);
  if (ch < 32) return;  // control characters take no column
  if (++column_ == kLineWidth) lineEnd();
}

// As put for each character, with the printable runs taken whole.
void Printer::write(std::string_view text) {
  while (!text.empty()) {
    const std::size_t room = static_cast<std::size_t>(kLineWidth - column_);
    const std::size_t run = std::min(room, text.size());
    std::size_t printable = 0;
    while (printable < run && static_cast<unsigned char>(text[printable]) >= 32) ++printable;
    if (printable != 0 && line_.empty()) checkInterruption();
    line_.append(text.data(), printable);
    column_ += static_cast<int>(printable);
    text.remove_prefix(printable);
    if (column_ == kLineWidth) {
      lineEnd();
    } else if (!text.empty()) {
      put(static_cast<unsigned char>(text.front()));
      text.remove_prefix(1);
    }
  }
}

void Printer::blanks(int count) {
  static constexpr std::string_view kBlanks =
      "                                                                                ";
  for (; count > 0; count -= static_cast<int>(kBlanks.size())) {
    write(kBlanks.substr(0, static_cast<std::size_t>(std::min<int>(count, kBlanks.size()))));
  }
}

void Printer::lineEnd() {
  if (line_.empty()) checkInterruption();
  line_ += "\r\n";
  column_ = 0;
  send(line_);
  line_.clear();
}

void Printer::send(std::string_view bytes) {
  PortStatus status = port_.send(bytes);
  if (status != PortStatus::Ready) stop(status);
  sent_ += bytes.size();
  ++linesSent_;
}

void Printer::endJob() {
  PortStatus status = port_.endJob(JobEnd::AtQuestion);
  if (status != PortStatus::Ready) stop(status);
  sentBeforeLastJobEnd_ = sent_;
}

std::uint64_t Printer::bytesOnPaper() const {
  if (const std::optional<std::uint64_t> taken = port_.bytesTaken()) return *taken;
  return sentBeforeLastJobEnd_;
}

void Printer::stop(PortStatus status) {
  // Set before fatalStop, which throws and so never comes back here.
  stopped_ = true;
  fatalStop(faultMessage(status), port_.faultExplanation());
}

void Printer::printLine(std::string_view text) {
  // Text too long for the rest of a started line moves to a fresh one; from column_ 0 it is left
  // to wrap in write.
  if (column_ != 0 && text.size() > static_cast<std::size_t>(kLineWidth - column_)) lineEnd();
  write(text);
  lineEnd();
}

void Printer::printFormatted(const Format& format, std::string_view text) {
  blanks(format.blanks);
  write(text);
  lineEnd();
}

void Printer::printFormatted(const Format& format, double value) {
  for (char c : formatNumber(format, value)) put(static_cast<unsigned char>(c));
  lineEnd();
}

namespace {

constexpr std::size_t kEmptyLinesAtOnce = Printer::kEmptyLinesAtOnce;

constexpr std::array<std::size_t, kEmptyLinesAtOnce> emptyLineEnds() {
  std::array<std::size_t, kEmptyLinesAtOnce> ends{};
  for (std::size_t i = 0; i < ends.size(); ++i) ends[i] = 2 * (i + 1);
  return ends;
}

constexpr std::array<std::size_t, kEmptyLinesAtOnce> kEmptyLineEnds = emptyLineEnds();

}  // namespace

void Printer::printEmptyLines(int count) {
  static const std::string kEmptyLines = [] {
    std::string lines;
    for (std::size_t i = 0; i < kEmptyLinesAtOnce; ++i) lines += "\r\n";
    return lines;
  }();
  // A line already begun, or a test's plain path: one printLine each.
  if (oneByOne_ || column_ != 0 || !line_.empty()) {
    for (; count > 0; --count) printLine("");
    return;
  }
  while (count > 0) {
    const std::size_t lines = std::min<std::size_t>(static_cast<std::size_t>(count), kEmptyLinesAtOnce);
    std::size_t passed = 0;
    std::exception_ptr interruption;
    try {
      checkInterruptions(lines, passed);
    } catch (...) {
      interruption = std::current_exception();
    }
    if (passed > 0) {
      const LinesTaken taken = port_.sendLines(std::string_view(kEmptyLines).substr(0, 2 * passed),
                                               std::span(kEmptyLineEnds).first(passed));
      sent_ += 2 * taken.lines;
      linesSent_ += taken.lines;
      // A printer fault at a line comes before an interruption looked for after it.
      if (taken.status != PortStatus::Ready) stop(taken.status);
    }
    if (interruption) std::rethrow_exception(interruption);
    count -= static_cast<int>(lines);
  }
}

void printEmptyLinesBelow(Printer& printer, float& counter, bool countFirst, float limit) {
  const auto below = [limit](float c) { return c < limit; };
  // Whole counters from -2^24 up to a limit of at most 2^24 step exactly, so the lines below the
  // limit are as many as the distance, rounded up; anything else is counted step by step.
  const float from = counter;
  if (printer.sendsLinesOneByOne() || !(limit <= kCountLimit) || !(from >= -kCountLimit) ||
      from != std::trunc(from)) {
    printEmptyLinesWhile(printer, counter, countFirst, below);
    return;
  }
  if (!(from < limit)) return;
  const auto lines = static_cast<int>(std::ceil(static_cast<double>(limit) - static_cast<double>(from)));
  const std::uint64_t mark = printer.linesSent();
  try {
    printer.printEmptyLines(lines);
  } catch (...) {
    // Counted as far as a loop of single lines had counted when it stopped.
    const std::uint64_t counted = printer.linesSent() - mark + (countFirst ? 1 : 0);
    counter = static_cast<float>(static_cast<double>(from) + static_cast<double>(counted));
    throw;
  }
  counter = static_cast<float>(static_cast<double>(from) + lines);
}

void Printer::printAtTab(double column, std::string_view text) {
  int target = std::max(1, roundToWhole(column));
  // Columns past the width wrap round: 80 stays 80, 81 becomes 1 and 100 becomes 20.
  target = (target - 1) % kLineWidth + 1;
  // A target already passed is reached on the next line, which also keeps the blank count below
  // from going negative.
  if (column_ + 1 > target) lineEnd();
  blanks(target - 1 - column_);
  printLine(text);
}

}  // namespace kestran
