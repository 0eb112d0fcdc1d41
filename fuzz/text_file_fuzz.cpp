// The line reader over arbitrary bytes, delivered in blocks of varying size.
#include <string>
#include <vector>

#include "console/text_file.h"
#include "fuzz_support.h"

using namespace kestran;
using namespace kestran::fuzzing;


namespace {

// The bulk search must leave exactly what the plain line-by-line loop leaves: the same line found,
// the same lines after it, the same end.
std::vector<std::string> linesByFindLine(std::string_view bytes, std::size_t step, char wanted) {
  std::vector<std::string> seen;
  TextFile file(std::make_unique<MemorySource>(bytes, step));
  try {
    for (;;) {
      seen.emplace_back(file.findLine([&](std::string_view line) { return !line.empty() && line.back() == wanted; }));
      seen.emplace_back(file.readLine());
    }
  } catch (const FatalStop& stop) {
    seen.push_back(stop.message);
  }
  return seen;
}

std::vector<std::string> linesByReadLine(std::string_view bytes, std::size_t step, char wanted) {
  std::vector<std::string> seen;
  TextFile file(std::make_unique<MemorySource>(bytes, step));
  try {
    for (;;) {
      std::string_view line;
      do {
        line = file.readLine();
      } while (line.empty() || line.back() != wanted);
      seen.emplace_back(line);
      seen.emplace_back(file.readLine());
    }
  } catch (const FatalStop& stop) {
    seen.push_back(stop.message);
  }
  return seen;
}

}  // namespace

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
  char wanted = static_cast<char>(data[0] % 3 == 0 ? '*' : data[0] % 3 == 1 ? '-' : 'x');
  check(linesByFindLine(bytes, step, wanted) == linesByReadLine(bytes, step, wanted),
        "the bulk line search finds what reading line by line finds");
  return 0;
}
