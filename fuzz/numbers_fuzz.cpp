// The lenient number reading, the number text and the numeric answer over arbitrary text.
#include <cmath>

#include "console/answer_prompt.h"
#include "console/numbers.h"
#include "fuzz_support.h"

using namespace kestran;
using namespace kestran::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  NumberReading r = readLeadingNumber(text);
  check(r.used <= text.size(), "a reading never goes past the text");
  if (!r.isNumber) check(r.value == 0 && !r.overflow, "no number reads as 0");

  NumberAnswer answer = parseNumberAnswer(text);
  if (r.overflow) check(answer.kind == NumberAnswer::Kind::Overflow, "overflow reaches the answer");
  try {
    float value = numberFromText(text);
    check(!r.overflow, "an overflow is a fatal stop");
    check(std::isfinite(value) && std::fabs(value) <= 1.70141173e38f, "values stay in single range");
    if (answer.kind == NumberAnswer::Kind::Number) check(answer.value == value, "a numeric answer is its number");
    // The number text reads back to the same value within its seven significant digits (the very
    // largest values round up past the single-precision range and are left out).
    if (std::fabs(value) < 1.7e38f) {
      float back = numberFromText(textFromNumber(value));
      check(std::fabs(back - value) <= std::fabs(value) * 1e-6f, "number text reads back");
    }
  } catch (const FatalStop& stop) {
    check(r.overflow && stop.message == kOverflow, "only overflow stops the reading");
  }
  return 0;
}
