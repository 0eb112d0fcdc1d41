// The line reader over arbitrary bytes, delivered in blocks of varying size.
#include "console/text_file.h"
#include "fuzz_support.h"

using namespace kestran;
using namespace kestran::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t step = data[0] % 7 == 0 ? 1 : (data[0] * 37u) % 5000 + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  TextFile file(std::make_unique<MemorySource>(bytes, step));
  std::size_t delivered = 0;
  std::size_t reads = 0;
  while (!file.atEnd()) {
    std::string_view line = file.readLine();
    check(line.size() <= kMaxLineLength, "a line holds at most 255 characters");
    check(line.find('\0') == std::string_view::npos, "NUL bytes are dropped");
    check(line.find('\x1a') == std::string_view::npos, "the file ends at Ctrl-Z");
    delivered += line.size();
    check(++reads <= bytes.size() + 1, "every read consumes input");
  }
  check(delivered <= bytes.size(), "no byte is delivered twice");
  try {
    file.readLine();
    fail("a read after the last line must stop the program");
  } catch (const FatalStop& stop) {
    check(stop.message == kInputPastEnd, "a read after the last line is Input past end");
  }
  return 0;
}
