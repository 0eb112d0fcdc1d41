// The one-item answer and the DOS file-name form over arbitrary typed text.
#include "console/answer_prompt.h"
#include "console/dos_files.h"
#include "fuzz_support.h"

using namespace kestran;
using namespace kestran::fuzzing;

// Passes the same bytes first to parseItem, then to dosFileName, whatever the first returned; a
// failed check aborts the process, which the fuzzer records as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (std::optional<std::string> item = parseItem(text)) {
    check(item->size() <= text.size(), "an item is part of the answer");
    check(text.find(*item) != std::string_view::npos, "an item is taken from the answer");
    // front() and back() need a non-empty string, and a quote anywhere in the text skips both
    // checks.
    if (!item->empty() && text.find('"') == std::string_view::npos) {
      check(item->front() != ' ' && item->back() != ' ', "blanks around an unquoted item do not count");
      check(item->find(',') == std::string::npos, "an unquoted item ends at a comma");
    }
  } else {
    check(text.find(',') != std::string_view::npos || text.find('"') != std::string_view::npos,
          "only a comma or text after a quote asks for the answer again");
  }

  try {
    DosFileName name = dosFileName(text);
    check(name.name.size() <= 8 && name.extension.size() <= 3, "8.3 form");
    for (char c : name.text()) {
      // Where char is signed, bytes from 128 up are negative and would fail this test without the
      // cast.
      check(static_cast<unsigned char>(c) >= 32, "no control characters in a name");
      check(!(c >= 'a' && c <= 'z'), "names are capitals");
    }
  } catch (const FatalStop& stop) {
    // A FatalStop with another message aborts here; other exception types are not caught.
    check(stop.message == kBadFileNumber, "a malformed name is Bad file number");
  }
  return 0;
}
