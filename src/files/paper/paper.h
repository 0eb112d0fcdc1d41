#pragma once
// The sheets and envelopes printed output is laid on, by the names the pdf command takes. Envelopes
// go through a printer across, so their width is their long side.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestran::files {

struct Paper {
  std::string_view name;
  std::string_view size;  // as the user knows it: "8.5 x 11 in", "220 x 110 mm"
  double width;           // in points, 72 to the inch
  double height;
};

// Ten characters to the inch and six lines to the inch, as a line printer prints.
inline constexpr double kColumnPoints = 7.2;
inline constexpr double kLinePoints = 12;

std::span<const Paper> papers();
std::optional<Paper> paperNamed(std::string_view name);
// "letter, legal, a4, env10, env6, dl, c6, c5".
std::string paperNames();

// The lines of a page at six to the inch, and the columns of a line at ten to the inch, whole ones.
int linesOf(const Paper& paper);
int columnsOf(const Paper& paper);

}  // namespace kestran::files
