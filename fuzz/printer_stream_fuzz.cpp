// The printer stream over arbitrary texts and calls: the bytes it sends must be those of the
// printing rules taken one character at a time (tests/support/printing_rules.h), however the
// printable runs and the control characters fall.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "../tests/support/printing_rules.h"
#include "console/printer.h"
#include "console/printer_port.h"

using namespace kestran;

namespace {

class Capture : public PrinterPort {
 public:
  PortStatus send(std::string_view bytes) override {
    bytes_.append(bytes);
    return PortStatus::Ready;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Capture port;
  Printer printer(port);
  testing::PrintingRules rules;
  while (input.remaining_bytes() > 0) {
    const int call = input.ConsumeIntegralInRange(0, 3);
    const double column = input.ConsumeIntegralInRange(-10, 200) + (input.ConsumeBool() ? 0.5 : 0);
    const std::string text = input.ConsumeRandomLengthString(300);
    switch (call) {
      case 0:
        printer.printLine(text);
        rules.printLine(text);
        break;
      case 1:
        printer.printFormatted(kIndentFormat, text);
        rules.printFormatted(kIndentFormat, text);
        break;
      case 2:
        printer.printFormatted(kDateFormat, text);
        rules.printFormatted(kDateFormat, text);
        break;
      default:
        printer.printAtTab(column, text);
        rules.printAtTab(column, text);
        break;
    }
  }
  if (port.bytes() != rules.bytes()) std::abort();
  return 0;
}
