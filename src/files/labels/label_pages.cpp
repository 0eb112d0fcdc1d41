#include "files/labels/label_pages.h"

#include <algorithm>
#include <cmath>

#include "console/message_text.h"
#include "files/pdf/pdf_document.h"

namespace kestran::files {

namespace {

constexpr double kInnerAcross = 7.2;  // a tenth of an inch from the label's left and right edges
constexpr double kInnerDown = 4.5;
constexpr double kLineHeight = 1.15;  // of the font's size
constexpr std::string_view kDoesNotFit =
    "{}: its address of {} lines, the longest {} characters, does not fit a label of {} at {} pt: it is "
    "printed cut";
constexpr std::string_view kTooManyLines =
    "{}: its address of {} lines does not fit a label of {} lines: it is printed cut";
constexpr std::string_view kLineEnd = "\r\n";

std::string points(double size) {
  const double tenths = std::round(size * 10) / 10;
  std::string text = std::to_string(tenths);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

int labelSheetsToPdf(const std::vector<const ListAddress*>& addresses, const LabelSheet& sheet, int start,
                     const BytesSink& out, const NoteSink& note, const std::string& title) {
  PdfDocument document(out, title);
  const int perSheet = sheet.across * sheet.down;
  const double innerWidth = sheet.width - 2 * kInnerAcross;
  const double innerHeight = sheet.height - 2 * kInnerDown;
  int place = start;
  for (const ListAddress* address : addresses) {
    if (place % perSheet == 0 || document.pages() == 0)
      document.startPage(sheet.sheetWidth, sheet.sheetHeight);
    const Rectangle area = labelArea(sheet, place % perSheet);
    ++place;
    const auto lineCount = static_cast<double>(address->lines.size());
    std::size_t longest = 0;
    for (const std::string& line : address->lines) {
      longest = std::max(
          longest, line.find_last_not_of(' ') == std::string::npos ? 0 : line.find_last_not_of(' ') + 1);
    }
    if (address->lines.empty()) continue;
    double size = kLargestLabelSize;
    size = std::min(size, innerHeight / (lineCount * kLineHeight));
    if (longest > 0) size = std::min(size, innerWidth / (static_cast<double>(longest) * document.advance()));
    if (size < kSmallestLabelSize) {
      size = kSmallestLabelSize;
      note(filledInOrder(kDoesNotFit, {address->name, std::to_string(address->lines.size()),
                                       std::to_string(longest), std::string(sheet.label), points(size)}));
    }
    // What does not fit is left out, not drawn past the label's edge.
    const double lineStep = size * kLineHeight;
    // A size made to fit exactly may come out a hair too large in floating point.
    constexpr double kHair = 1e-6;
    const auto lines =
        std::min(address->lines.size(), static_cast<std::size_t>(innerHeight / lineStep + kHair));
    const auto columns = static_cast<std::size_t>(innerWidth / (size * document.advance()) + kHair);
    // The block of lines stands in the middle of the label's height.
    const double blockTop = area.y + (sheet.height - static_cast<double>(lines) * lineStep) / 2;
    const double baseline = (lineStep + (document.ascent() - document.descent()) * size) / 2;
    for (std::size_t i = 0; i < lines; ++i) {
      const std::string_view text = std::string_view(address->lines[i]).substr(0, columns);
      document.showColumns(text, area.x + kInnerAcross,
                           blockTop + static_cast<double>(i) * lineStep + baseline, size,
                           size * document.advance());
    }
  }
  document.finish();
  return document.pages();
}

void labelsToText(const std::vector<const ListAddress*>& addresses, int linesPerLabel, const BytesSink& out,
                  const NoteSink& note) {
  const auto perLabel = static_cast<std::size_t>(linesPerLabel);
  std::string label;
  for (const ListAddress* address : addresses) {
    if (address->lines.size() > perLabel) {
      note(filledInOrder(kTooManyLines, {address->name, std::to_string(address->lines.size()),
                                         std::to_string(linesPerLabel)}));
    }
    label.clear();
    for (std::size_t i = 0; i < perLabel; ++i) {
      if (i < address->lines.size()) label += address->lines[i];
      label += kLineEnd;
    }
    out(label);
  }
}

}  // namespace kestran::files
