// The envelope preview and printing pass over a mailing list and envelope settings drawn from the
// input. The run must end, print only line ends, blanks and bytes of the list, and print exactly the
// envelope the counting rules give: the return address lines from column 1, empty lines up to the
// addressee line, the addressee lines at the TAB column, empty lines up to the line spaces; the
// empty-line loops add nothing once the blocks have used up the room, and a line that reaches the
// 80th column takes a further printed line.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "console/answer_prompt.h"
#include "console/fatal.h"
#include "console/kit.h"
#include "console/numbers.h"
#include "console/printer.h"
#include "console/screen.h"
#include "envelopes/envelope_printer.h"
#include "fuzz_support.h"
#include "mailing/mailing_list.h"

using namespace kestran;
using namespace kestran::fuzzing;

namespace {

constexpr const char* kListName = "LIST.WS";

// A line the reader gives back whole and that neither ends a block nor is taken for the addressee.
std::string listLine(FuzzedDataProvider& input, std::size_t maxLength, double addresseeNumber) {
  std::string line;
  for (char c : input.ConsumeRandomLengthString(maxLength)) {
    if (c != '\r' && c != '\n' && c != '\x1a' && c != '\0') line += c;
  }
  if (line == "-" || line == "RET") return "x" + line;
  try {
    if (lineValue(line) == addresseeNumber) line = "x" + line;
  } catch (const FatalStop&) {
    line = "x" + line;  // a leading number beyond single precision stops the search with Overflow
  }
  return line;
}

// What the printer receives for an addressee line put out at a TAB column.
std::string atTab(double column, const std::string& line) {
  int target = std::max(1, roundToWhole(column));
  target = (target - 1) % Printer::kLineWidth + 1;
  std::string blanks(static_cast<std::size_t>(target - 1), ' ');
  // A line that does not fit after the blanks goes whole to the next printed line.
  if (!blanks.empty() && line.size() > Printer::kLineWidth - blanks.size()) {
    return printedForm(blanks) + printedForm(line);
  }
  return printedForm(blanks + line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  EnvelopeSettings settings;
  settings.addresseeTab = static_cast<float>(input.ConsumeIntegralInRange<int>(-40, 200)) +
                          0.25f * static_cast<float>(input.ConsumeIntegralInRange<int>(0, 3));
  settings.lineSpaces = static_cast<float>(input.ConsumeIntegralInRange<int>(13, 60)) +
                        0.25f * static_cast<float>(input.ConsumeIntegralInRange<int>(0, 3));
  settings.addresseeLine = std::floor(settings.lineSpaces * 0.5f);
  bool withReturn = input.ConsumeBool();
  settings.printReturnAddress = withReturn ? "Y" : "N";
  EnvelopeRun run;
  run.addresseeNumber = static_cast<float>(input.ConsumeIntegralInRange<int>(1, 30));
  run.lineCount = input.ConsumeBool() ? 1 : 0;  // 0 in the first run and after CHANGE
  int envelopes = input.ConsumeIntegralInRange<int>(1, 2);

  // Lines before the return address, the return address, lines between, then the addressee.
  std::string list;
  std::string inputs;
  auto put = [&](const std::string& line) {
    list += line + "\r\n";
    inputs += line;
  };
  int before = input.ConsumeIntegralInRange<int>(0, 3);
  for (int i = 0; i < before; ++i) put(listLine(input, 30, run.addresseeNumber));
  std::vector<std::string> returnLines(static_cast<std::size_t>(input.ConsumeIntegralInRange<int>(0, 30)));
  std::vector<std::string> addressLines(static_cast<std::size_t>(input.ConsumeIntegralInRange<int>(0, 30)));
  put("RET");
  for (std::string& line : returnLines) put(line = listLine(input, 120, run.addresseeNumber));
  put("-");
  int between = input.ConsumeIntegralInRange<int>(0, 3);
  for (int i = 0; i < between; ++i) put(listLine(input, 30, run.addresseeNumber));
  put(std::to_string(static_cast<int>(run.addresseeNumber)) + " *");
  for (std::string& line : addressLines) put(line = listLine(input, 120, run.addresseeNumber));
  put("-");
  put(input.ConsumeRemainingBytesAsString().substr(0, 40));  // the salutation, never read here

  MemoryFiles files;
  files.put(kListName, list);
  AnsweringTerminal terminal(64);
  Screen screen(&terminal);
  AnswerPrompt prompt(screen, terminal);
  CapturePort port(std::size_t{1} << 20);
  Printer printer(port);
  Kit kit{screen, prompt, printer, files};

  for (int i = 0; i < envelopes; ++i) {
    try {
      previewEnvelope(kit, kListName, settings, run);
    } catch (const FatalStop& stop) {
      fail(("the preview stops: " + stop.message).c_str());
    }
    run.lineCount = 1;
    try {
      printEnvelope(kit, kListName, settings, run);
    } catch (const FatalStop& stop) {
      fail(("the printing stops: " + stop.message).c_str());
    }
  }
  check(terminal.answers == 0, "the passes ask nothing");
  checkBytesFrom(port.bytes, inputs);

  // The envelope the counting rules give.
  std::string envelope;
  double lineCount = 1;
  std::size_t counted = 0;
  if (withReturn) {
    for (const std::string& line : returnLines) envelope += printedForm(line), ++lineCount, ++counted;
  }
  while (lineCount < settings.addresseeLine) envelope += printedForm(""), ++lineCount, ++counted;
  for (const std::string& line : addressLines) envelope += atTab(settings.addresseeTab, line), ++lineCount, ++counted;
  while (lineCount < settings.lineSpaces) envelope += printedForm(""), ++lineCount, ++counted;

  // The counted lines: lineSpaces - 1 rounded up when the blocks fit, else the blocks themselves.
  std::size_t blocks = (withReturn ? returnLines.size() : 0) + addressLines.size();
  std::size_t upToAddressee = std::max<std::size_t>(withReturn ? returnLines.size() : 0,
                                                    static_cast<std::size_t>(settings.addresseeLine) - 1);
  std::size_t expected = std::max<std::size_t>(static_cast<std::size_t>(std::ceil(settings.lineSpaces)) - 1,
                                               upToAddressee + addressLines.size());
  check(counted == expected, "an envelope has its line spaces less one, or as many lines as its blocks need");
  check(counted >= blocks, "every line of both blocks is printed");

  std::string all;
  for (int i = 0; i < envelopes; ++i) all += envelope;
  check(port.bytes == all, "the envelope is printed as its lines are counted");
  check(run.lineCount >= settings.lineSpaces, "the printing pass counts the whole envelope");
  return 0;
}
