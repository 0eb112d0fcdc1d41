// The mailing list lookups over arbitrary bytes: each ends in a found entry or "Input past end".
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  double wanted = data[0] % 20;
  MemoryFiles files;
  files.put("LIST.WS", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

  lookUp(files, [&](MailingList& list) {
    double number = list.findEntryAbove(wanted - 1);
    check(number > wanted - 1, "the letter lookup finds a number above its limit");
    list.readAddressLines([](std::string_view line) { check(line != "-", "the terminator is no address line"); });
    list.readSalutation();
  });
  lookUp(files, [&](MailingList& list) {
    list.skipToReturnAddress();
    list.readAddressLines([](std::string_view) {});
    list.findNumberedLine(wanted);
    list.readAddressLines([](std::string_view line) { check(line.size() <= 255, "lines hold 255 characters"); });
  });
  return 0;
}
