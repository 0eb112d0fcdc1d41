#pragma once
// The rooms of the envelopes as docs/printers.md's table gives them, for the tests of check and
// import --envelope and of what KESTRAN prints on each envelope.
#include <map>
#include <string>

namespace kestran::testing {

// "| #10 (`env10`) | `#10` | column 36, line 12 | 44 | 8 |", and the zone's right edge and foot from
// the table of zones, in points.
struct Room {
  int column, line, characters, lines;
  double right, bottom;
};

std::map<std::string, Room> documentedRooms();

}  // namespace kestran::testing
