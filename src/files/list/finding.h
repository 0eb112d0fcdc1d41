#pragma once
// One thing check has to say about a list or a letter, on the line where the user can mend it.
#include <cstdint>
#include <string>

namespace kestran::files {

struct Finding {
  std::uint64_t line;  // as an editor counts lines: each CR LF, lone CR or lone LF ends one
  std::string message;
  // A note says what the user may want to know; nothing misprints because of it, so it does not
  // make check's exit status 1.
  bool note = false;
};

}  // namespace kestran::files
