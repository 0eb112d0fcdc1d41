#pragma once
// The columns kestran-files export writes, "number,line 1,...,line K,salutation": import knows a CSV
// with them as a list written out, and reads each row back as the entry it was.
#include <cstddef>
#include <string>
#include <string_view>

namespace kestran::files {

inline constexpr std::string_view kNumberColumn = "number";
inline constexpr std::string_view kSalutationColumn = "salutation";

// The column of the address line `line`, counted from 1: "line 1".
inline std::string lineColumn(std::size_t line) {
  return "line " + std::to_string(line);
}

}  // namespace kestran::files
