#include "files/pdf/pdf_output.h"

namespace kestran::files {

namespace {

constexpr char kNumberMark = '#';

}  // namespace

std::string deliver(AsideFile& made, const std::string& requested) {
  const std::size_t mark = requested.rfind(kNumberMark);
  if (mark == std::string::npos) {
    made.deliver();
    return requested;
  }
  // Two jobs that end together each take a number of their own: the PDF takes a name only if no
  // file has it yet, and only once it is whole, so that a job stopped before its end leaves no
  // empty file to hold its number.
  for (unsigned number = 1;; ++number) {
    std::string numbered = requested;
    numbered.replace(mark, 1, std::to_string(number));
    if (made.deliverAsNew(numbered)) return numbered;
  }
}

}  // namespace kestran::files
