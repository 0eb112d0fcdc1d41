#pragma once
// The addresses the program's envelope lookups print for a list, read through the program's own
// list reader and lookups: for an entry numbered N, what an envelope for N prints (the lines after
// the first line of the list whose value is N, up to the "-"), and for the return address, what
// follows the first line that is exactly "RET". The list is read in one pass and each address handed
// on as it is read, so that a list of millions of entries is read in memory that grows only with the
// numbers it holds.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/io/byte_sources.h"

namespace kestran::files {

struct EnvelopeAddress {
  std::string_view header;  // the entry's header line as the program reads it; "RET" for RET
  double number = 0;
  std::vector<std::string> lines;          // code page 437
  std::vector<std::uint64_t> lineNumbers;  // each line's, as an editor counts them
  std::uint64_t headerLine = 0;            // the header's, as an editor counts it
  bool cutShort = false;                   // the list ends before its "-"
};

// Every header of the list in file order (a number above 0 and "*", perhaps with blanks after it),
// with the address an envelope for its number prints. A number that overflows stops the reading with
// the program's "Overflow", as it stops the lookups.
void forEachEnvelopeAddress(const SourceOpener& open,
                            const std::function<void(const EnvelopeAddress&)>& visit);

// The return address an envelope prints above the address; none when no line is exactly "RET".
std::optional<EnvelopeAddress> envelopeReturnAddress(const SourceOpener& open);

}  // namespace kestran::files
