// What each line of a letter file is, decided by its first characters.
#pragma once

#include <string_view>

namespace kestran {

// The kinds of line in a letter file, decided by their first characters in this order.
enum class LineKind {
  DotDot,   // ".." : printed as it stands, dots included
  Marker,   // ".)" : the closing starts after it; printed as an empty line
  Command,  // "."  : an editor's command, neither printed nor given room on the page
  Text,
};

inline LineKind kindOf(std::string_view line) {
  if (line.starts_with("..")) return LineKind::DotDot;
  if (line.starts_with(".)")) return LineKind::Marker;
  if (line.starts_with(".")) return LineKind::Command;
  return LineKind::Text;
}

}  // namespace kestran
