#include "files/paper/paper.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kestran::files {

namespace {

constexpr double kInch = kPointsPerInch;
constexpr double kMillimetre = kPointsPerMillimetre;

// The post's reading zones, on an envelope lying across. Deutsche Post reads an address from 15 mm
// of the left and right edges, below the 40 mm of stamp and sender at the top and above the 15 mm
// of its code strip at the foot; the US Postal Service from 1/2 inch of the left and right edges,
// within 2 3/4 inches of the foot and above the 5/8 inch of its bar code strip.
constexpr Rectangle europeanZone(double width, double height) {
  return {15 * kMillimetre, 40 * kMillimetre, (width - 30) * kMillimetre, (height - 55) * kMillimetre};
}
constexpr Rectangle americanZone(double width, double height) {
  return {0.5 * kInch, (height - 2.75) * kInch, (width - 1) * kInch, (2.75 - 0.625) * kInch};
}

constexpr Paper kPapers[] = {
    {"letter", "8.5 x 11 in", 8.5 * kInch, 11 * kInch},
    {"legal", "8.5 x 14 in", 8.5 * kInch, 14 * kInch},
    {"a4", "210 x 297 mm", 210 * kMillimetre, 297 * kMillimetre},
    {"env10", "9.5 x 4.125 in envelope", 9.5 * kInch, 4.125 * kInch, americanZone(9.5, 4.125),
     EnvelopeAnswers{36, 25}},
    {"env6", "6.5 x 3.625 in envelope", 6.5 * kInch, 3.625 * kInch, americanZone(6.5, 3.625),
     EnvelopeAnswers{22, 22}},
    {"dl", "220 x 110 mm envelope", 220 * kMillimetre, 110 * kMillimetre, europeanZone(220, 110),
     EnvelopeAnswers{10, 26}},
    {"c6", "162 x 114 mm envelope", 162 * kMillimetre, 114 * kMillimetre, europeanZone(162, 114),
     EnvelopeAnswers{33, 27}},
    {"c5", "229 x 162 mm envelope", 229 * kMillimetre, 162 * kMillimetre, europeanZone(229, 162),
     EnvelopeAnswers{46, 39}},
};

// The address of a letter printed with the guide's answers, and the clearance kept from a window's
// left edge.
constexpr double kAddressLeft = (kAddressColumn - 1) * kColumnPoints;
constexpr double kAddressTop = (kAddressLine - 1) * kLinePoints;
constexpr double kWindowClearance = 1 * kMillimetre;

// The DIN 5008 address zone, 85 mm wide from 20 mm of the left edge: its six lines below the
// 17.7 mm of return address and notes that open the field (at 27 mm for form A, 45 mm for form B).
// The DIN 680 window of a DL envelope, 20 mm from its left edge, shows it as the letter rests folded.
constexpr Rectangle dinZone(double fieldTop) {
  return {20 * kMillimetre, (fieldTop + 17.7) * kMillimetre, 85 * kMillimetre, 27.3 * kMillimetre};
}

// A #10 window envelope's window: 7/8 inch from the left, 1/2 inch from the foot, 4 1/2 by 1 1/8
// inches. A US letter folded in thirds is 3 2/3 inches high and rests at the envelope's foot,
// centred across its 9 1/2 inches: on the letter the window spans from 3/8 inch of the left and
// from 2 1/24 inches of the top. The postal service asks 1/8 inch clear of the window's edges.
constexpr Rectangle us10Zone() {
  const double letterTop = 4.125 - 11.0 / 3;  // the envelope's top edge above the letter's
  const double windowTop = 4.125 - 0.5 - 1.125 - letterTop;
  const double windowLeft = 0.875 - 0.5;
  return {(windowLeft + 0.125) * kInch, (windowTop + 0.125) * kInch, (4.5 - 0.25) * kInch,
          (1.125 - 0.25) * kInch};
}

// The move that sets the address's first column a millimetre inside the zone's left edge and its
// block of `lines` lines in the middle of the zone's height.
constexpr Window window(std::string_view name, std::string_view paper, std::string_view meaning,
                        Rectangle zone, int lines) {
  return {name,
          paper,
          meaning,
          zone,
          lines,
          zone.x + kWindowClearance - kAddressLeft,
          zone.y + (zone.height - lines * kLinePoints) / 2 - kAddressTop};
}

const Window kWindows[] = {
    window("din5008-a", "a4", "DIN 5008 form A, in a DL or C6/5 window envelope", dinZone(27), 6),
    window("din5008-b", "a4", "DIN 5008 form B, in a DL or C6/5 window envelope", dinZone(45), 6),
    window("us10", "letter", "a US letter folded in thirds, in a #10 window envelope", us10Zone(), 5),
};

// A size given in millimetres is not a whole number of points: a hair below a line's edge still
// counts as reaching it.
int wholeSteps(double length, double step) {
  return static_cast<int>(std::floor(length / step + 1e-9));
}

}  // namespace

std::span<const Paper> papers() {
  return kPapers;
}

std::optional<Paper> paperNamed(std::string_view name) {
  for (const Paper& paper : kPapers) {
    if (paper.name == name) return paper;
  }
  return std::nullopt;
}

std::string paperNames() {
  std::string names;
  for (const Paper& paper : kPapers) {
    if (!names.empty()) names += ", ";
    names += paper.name;
  }
  return names;
}

int linesOf(const Paper& paper) {
  return wholeSteps(paper.height, kLinePoints);
}

int columnsOf(const Paper& paper) {
  return wholeSteps(paper.width, kColumnPoints);
}

std::span<const Window> windows() {
  return kWindows;
}

std::optional<Window> windowNamed(std::string_view name) {
  for (const Window& w : kWindows) {
    if (w.name == name) return w;
  }
  return std::nullopt;
}

std::string windowNames() {
  std::string names;
  for (const Window& w : kWindows) {
    if (!names.empty()) names += ", ";
    names += w.name;
  }
  return names;
}

AddressRoom addressRoom(const Paper& envelope, int tabSpaces, int lineSpaces) {
  AddressRoom room{tabSpaces, lineSpaces / 2, 0, 0};
  const Rectangle zone = envelope.readingZone.value_or(Rectangle{0, 0, envelope.width, envelope.height});
  // A character fits when its right edge is inside the zone; a line, when its foot is.
  const int zoneColumns = wholeSteps(zone.right() - kEnvelopeShift, kColumnPoints);
  const int lastColumn = std::min(zoneColumns, kLastAddressColumn);
  room.characters = std::max(0, lastColumn - tabSpaces + 1);
  const int zoneLines = wholeSteps(zone.bottom() - kEnvelopeShift, kLinePoints);
  const int lastLine = std::min(zoneLines, lineSpaces - 1);
  room.lines = std::max(0, lastLine - room.firstLine + 1);
  return room;
}

std::optional<AddressRoom> addressRoom(const Paper& envelope) {
  if (!envelope.answers) return std::nullopt;
  return addressRoom(envelope, envelope.answers->tabSpaces, envelope.answers->lineSpaces);
}

std::optional<std::pair<double, double>> shiftGiven(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto read = [](std::string_view part) -> std::optional<double> {
    double value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // A printer's offset is a few millimetres; a page's width of it would move nothing onto the page.
    if (part.empty() || error != std::errc{} || end != part.data() + part.size() || !std::isfinite(value) ||
        std::abs(value) > 100)
      return std::nullopt;
    return value * kPointsPerMillimetre;
  };
  const std::optional<double> x = read(text.substr(0, comma));
  const std::optional<double> y = read(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return std::pair{*x, *y};
}

}  // namespace kestran::files
