// The line reader over arbitrary bytes, delivered in blocks of varying size.
#include <string>
#include <vector>

#include "console/text_file.h"
#include "fuzz_support.h"

using namespace kestran;
using namespace kestran::fuzzing;

namespace {

// What a lookup accepts: a line ending in `wanted`, or (for the number candidates) a line whose first
// character past the blanks can begin a number and whose length is odd, or a lone digit or "&";
// each refuses every line outside the candidates it names.
bool endsIn(std::string_view line, char wanted) {
  return !line.empty() && line.back() == wanted;
}

bool numberLike(std::string_view line) {
  // A line of one character that is no digit and no "&" is none of the number candidates.
  if (line.size() == 1) return std::string_view("0123456789&").find(line[0]) != std::string_view::npos;
  const std::size_t first = line.find_first_not_of(" \t\n");
  return first != std::string_view::npos &&
         std::string_view("0123456789+-.&").find(line[first]) != std::string_view::npos &&
         line.size() % 2 == 1;
}

enum class Kind { AnyLine, Headers, Numbers };

bool accepts(Kind kind, std::string_view line, char wanted) {
  return kind == Kind::Numbers ? numberLike(line) : endsIn(line, kind == Kind::Headers ? '*' : wanted);
}

std::string_view find(TextFile& file, Kind kind, char wanted) {
  const auto accept = [&](std::string_view line) { return accepts(kind, line, wanted); };
  switch (kind) {
    case Kind::Headers:
      return file.findLine<LineCandidates::EndsInStar>(accept);
    case Kind::Numbers:
      return file.findLine<LineCandidates::StartsLikeNumber>(accept);
    case Kind::AnyLine:
      break;
  }
  return file.findLine(accept);
}

// The bulk search, over any of its candidates, must leave exactly what the plain line-by-line loop
// leaves: the same line found, the same lines after it, the same end.
std::vector<std::string> linesByFindLine(std::string_view bytes, std::size_t step, Kind kind, char wanted) {
  std::vector<std::string> seen;
  TextFile file(std::make_unique<MemorySource>(bytes, step));
  try {
    for (;;) {
      seen.emplace_back(find(file, kind, wanted));
      seen.emplace_back(file.readLine());
    }
  } catch (const FatalStop& stop) {
    seen.push_back(stop.message);
  }
  return seen;
}

std::vector<std::string> linesByReadLine(std::string_view bytes, std::size_t step, Kind kind, char wanted) {
  std::vector<std::string> seen;
  TextFile file(std::make_unique<MemorySource>(bytes, step));
  try {
    for (;;) {
      std::string_view line;
      do {
        line = file.readLine();
      } while (!accepts(kind, line, wanted));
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
  for (const Kind kind : {Kind::AnyLine, Kind::Headers, Kind::Numbers}) {
    check(linesByFindLine(bytes, step, kind, wanted) == linesByReadLine(bytes, step, kind, wanted),
          "the bulk line search finds what reading line by line finds");
  }
  return 0;
}
