#pragma once
// The words of the mailing list format, defined once for the program and for kestran-files: an
// entry starts at a header line ending in "*", its address ends at a line that is exactly "-", the
// salutation is the line after that, and the return address follows a line that is exactly "RET".
#include <string_view>

namespace kestran {

inline constexpr std::string_view kTerminatorLine = "-";
inline constexpr std::string_view kReturnAddressLine = "RET";
inline constexpr char kHeaderMark = '*';

// A header for the letter lookup: its last character is the "*", with nothing after it.
inline bool isHeaderLine(std::string_view line) {
  return !line.empty() && line.back() == kHeaderMark;
}

}  // namespace kestran
