#pragma once
// The addresses of a mailing list as KESTRAN's envelope lookup reads them, one for each entry: for
// an entry numbered N, the lines after the first line of the list whose value is N, up to the "-"
// (which is the entry's own header unless a line above it holds the same number); for the return
// address, the lines after the first line that is exactly "RET".
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/io/byte_sources.h"

namespace kestran::files {

struct ListAddress {
  std::string name;  // "entry 12", as check names it
  double number = 0;
  std::vector<std::string> lines;          // code page 437
  std::vector<std::uint64_t> lineNumbers;  // each line's, as an editor counts them
  std::uint64_t headerLine = 0;            // the entry's header's, for check --envelope
  bool cutShort = false;                   // the list ends before its "-"
};

struct ListAddresses {
  std::vector<ListAddress> entries;  // in the order of their headers
  std::optional<ListAddress> returnAddress;
};

// Each entry's address in the order of their headers, handed on as it is read: a list of millions
// of entries is labelled without holding it. The address is used again for the next entry.
void forEachListAddress(const SourceOpener& open, const std::function<void(const ListAddress&)>& visit);

// The return address; none when the list has no line that is exactly "RET".
std::optional<ListAddress> readReturnAddress(const SourceOpener& open);

// All of them at once.
ListAddresses readListAddresses(const SourceOpener& open);

}  // namespace kestran::files
