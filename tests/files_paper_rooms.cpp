/*
 * Scans the printer notes twice: the first pass makes a room from each matching table row, the
 * second adds the zone's right edge and foot, turned from millimetres into points.
 */
#include "files_paper_rooms.h"

#include <filesystem>
#include <regex>

#include "support/test_kit.h"

namespace kestran::testing {

namespace {

namespace fs = std::filesystem;
constexpr double kMillimetre = 72 / 25.4;

}  // namespace

std::map<std::string, Room> documentedRooms() {
  const std::string notes = fileBytes(fs::path(KESTRAN_SOURCE_DIR) / "docs/printers.md");
  std::map<std::string, Room> rooms;
  // The match stops at the last bar, leaving the newline that the next row's match must begin
  // with.
  const std::regex room(R"(\n\| [^|]*\(`([a-z0-9]+)`\) \| [^|]* \| column (\d+), line (\d+) \| (\d+) \| (\d+) \|)");
  for (auto it = std::sregex_iterator(notes.begin(), notes.end(), room); it != std::sregex_iterator(); ++it) {
    rooms[(*it)[1]] = {std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]), std::stoi((*it)[5]), 0, 0};
  }
  const std::regex zone(R"(\n\| `([a-z0-9]+)` \| `[a-z0-9]+` \| [0-9.]+ \| ([0-9.]+) \| [0-9.]+ \| ([0-9.]+) \|)");
  for (auto it = std::sregex_iterator(notes.begin(), notes.end(), zone); it != std::sregex_iterator(); ++it) {
    // A zone without a room is skipped; a room without a zone keeps 0 for both edges.
    if (rooms.contains((*it)[1])) {
      rooms[(*it)[1]].right = std::stod((*it)[2]) * kMillimetre;
      rooms[(*it)[1]].bottom = std::stod((*it)[3]) * kMillimetre;
    }
  }
  return rooms;
}

}  // namespace kestran::testing
