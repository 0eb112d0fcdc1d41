#pragma once
// One thing check has to say about a list or a letter, on the line where the user can mend it.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kestran::files {

struct Finding {
  std::uint64_t line;  // as an editor counts lines: each CR LF, lone CR or lone LF ends one
  std::string message;
  // A note says what the user may want to know; nothing misprints because of it, so it does not
  // make check's exit status 1.
  bool note = false;
  // The last line the finding covers, when it covers more than its own: the lines bare LFs join
  // into one, or kToTheEnd for one whose lookups stop every reading on from there.
  std::uint64_t lastLine = 0;
  // The other lines it names ("the address of entry 3 on line 9").
  std::vector<std::uint64_t> namedLines = {};

  static constexpr std::uint64_t kToTheEnd = std::numeric_limits<std::uint64_t>::max();
};

}  // namespace kestran::files
