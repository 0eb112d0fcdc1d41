#include "files/paper/paper.h"

#include <cmath>

namespace kestran::files {

namespace {

constexpr double kInch = 72;
constexpr double kMillimetre = kInch / 25.4;

constexpr Paper kPapers[] = {
    {"letter", "8.5 x 11 in", 8.5 * kInch, 11 * kInch},
    {"legal", "8.5 x 14 in", 8.5 * kInch, 14 * kInch},
    {"a4", "210 x 297 mm", 210 * kMillimetre, 297 * kMillimetre},
    {"env10", "9.5 x 4.125 in envelope", 9.5 * kInch, 4.125 * kInch},
    {"env6", "6.5 x 3.625 in envelope", 6.5 * kInch, 3.625 * kInch},
    {"dl", "220 x 110 mm envelope", 220 * kMillimetre, 110 * kMillimetre},
    {"c6", "162 x 114 mm envelope", 162 * kMillimetre, 114 * kMillimetre},
    {"c5", "229 x 162 mm envelope", 229 * kMillimetre, 162 * kMillimetre},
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

}  // namespace kestran::files
