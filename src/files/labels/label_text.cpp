#include "files/labels/label_pages.h"

#include "files/labels/label_fit.h"

namespace kestran::files {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void labelToText(const ListAddress& address, int linesPerLabel, const BytesSink& out, const NoteSink& note) {
  const auto perLabel = static_cast<std::size_t>(linesPerLabel);
  // Continuous stock is as wide as the printer's line: only the lines count.
  const FittedLabel fitted = fitLabel(address, perLabel, 0, "");
  for (const std::string& said : fitted.notes) note(said);
  std::string label;
  for (std::size_t i = 0; i < perLabel; ++i) {
    if (i < fitted.lines.size()) label += fitted.lines[i];
    label += kLineEnd;
  }
  out(label);
}

}  // namespace kestran::files
