// The mailing list lookups over arbitrary bytes: each ends in a found entry or "Input past end", and
// each finds what reading the list line by line and judging every line finds.
#include <functional>
#include <iterator>
#include <string>

#include "console/fatal.h"
#include "fuzz_support.h"
#include "mailing/mailing_list.h"

using namespace kestran;
using namespace kestran::fuzzing;

namespace {

template <class Lookup>
void lookUp(MemoryFiles& files, Lookup&& lookup) {
  MailingList list(files, "LIST.WS");
  try {
    list.open();
    lookup(list);
  } catch (const FatalStop& stop) {
    // A line whose leading number is too large for single precision stops the reading with Overflow.
    check(stop.message == kInputPastEnd || stop.message == kOverflow,
          "a lookup ends in an entry, Input past end or Overflow");
  }
}

// Where a lookup leaves the list: the line read right after it, or how the reading ended.
std::string after(MailingList& list) {
  try {
    return "then " + std::string(list.readLine());
  } catch (const FatalStop& stop) {
    return stop.message;
  }
}

std::string endOf(const std::function<std::string(MailingList&)>& lookup, MemoryFiles& files) {
  MailingList list(files, "LIST.WS");
  list.open();
  try {
    std::string found = lookup(list);
    return found + " " + after(list);
  } catch (const FatalStop& stop) {
    return stop.message;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // Mostly small numbers, which the lines of arbitrary bytes often hold; now and then one of up to
  // eight digits (or a fraction), which the envelope lookup compares with a line's digits at once.
  const double kLonger[] = {118, 1000, 12345, 1000000, 1234567, 9999999, 10000000, 2.5};
  const double wanted = data[0] < 200 ? data[0] % 20 : kLonger[data[0] % std::size(kLonger)];
  MemoryFiles files;
  files.put("LIST.WS", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

  lookUp(files, [&](MailingList& list) {
    double number = list.findEntryAbove(wanted - 1);
    check(number > wanted - 1, "the letter lookup finds a number above its limit");
    list.readAddressLines(
        [](std::string_view line) { check(line != "-", "the terminator is no address line"); });
    list.readSalutation();
  });
  lookUp(files, [&](MailingList& list) {
    list.skipToReturnAddress();
    list.readAddressLines([](std::string_view) {});
    list.findNumberedLine(wanted);
    list.readAddressLines(
        [](std::string_view line) { check(line.size() <= 255, "lines hold 255 characters"); });
  });

  // The lookups that pass over lines unseen against reading every line and asking lineValue.
  const std::string letter =
      endOf([&](MailingList& list) { return std::to_string(list.findEntryAbove(wanted - 1)); }, files);
  const std::string letterByLines = endOf(
      [&](MailingList& list) {
        for (;;) {
          const std::string_view line = list.readLine();
          if (!line.empty() && line.back() == '*' && lineValue(line) > wanted - 1)
            return std::to_string(lineValue(line));
        }
      },
      files);
  check(letter == letterByLines, "the letter lookup finds what reading line by line finds");
  const std::string envelope = endOf(
      [&](MailingList& list) {
        list.findNumberedLine(wanted);
        return std::string("found");
      },
      files);
  const std::string envelopeByLines = endOf(
      [&](MailingList& list) {
        while (lineValue(list.readLine()) != wanted) {
        }
        return std::string("found");
      },
      files);
  check(envelope == envelopeByLines, "the envelope lookup finds what reading line by line finds");
  return 0;
}
