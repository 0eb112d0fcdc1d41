#include "files/labels/label_pages.h"

#include <algorithm>
#include <cmath>

#include "console/message_text.h"
#include "files/labels/label_fit.h"
#include "files/pdf/pdf_document.h"
#include "files/pdf/calibration.h"

namespace kestran::files {

namespace {

constexpr double kLineHeight = 1.15;  // of the font's size
// A size made to fit exactly may come out a hair too large in floating point.
constexpr double kHair = 1e-6;

std::string points(double size) {
  const double tenths = std::round(size * 10) / 10;
  std::string text = std::to_string(tenths);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

// Where a label's text may stand: inside the clearance, and for a round label inside the square the
// circle less its clearance holds; and on a sheet whose labels reach its edges, not in the outer
// 5 mm a printer cannot print.
Rectangle textArea(const LabelSheet& sheet, const Rectangle& label) {
  const double clear = std::max(kLabelClearance, sheet.margin);
  Rectangle area{label.x + clear, label.y + clear, label.width - 2 * clear, label.height - 2 * clear};
  if (sheet.round) {
    const double side = (sheet.width - 2 * clear) / std::sqrt(2.0);
    area = {label.x + (label.width - side) / 2, label.y + (label.height - side) / 2, side, side};
  }
  const double left = std::max(area.x, kPrinterMargin);
  const double top = std::max(area.y, kPrinterMargin);
  const double right = std::min(area.right(), sheet.sheetWidth - kPrinterMargin);
  const double bottom = std::min(area.bottom(), sheet.sheetHeight - kPrinterMargin);
  return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}

// The room every label of the sheet has: the narrowest and the lowest of their text areas.
Rectangle commonArea(const LabelSheet& sheet) {
  Rectangle common = textArea(sheet, labelArea(sheet, 0));
  for (int place = 1; place < sheet.count(); ++place) {
    const Rectangle area = textArea(sheet, labelArea(sheet, place));
    common.width = std::min(common.width, area.width);
    common.height = std::min(common.height, area.height);
  }
  return common;
}

// The height of `lines` lines, as parts of the font's size: from the first line's top to the last
// one's foot, as far as the font's characters reach.
double blockHeight(std::size_t lines, const PdfDocument& document) {
  return static_cast<double>(lines - 1) * kLineHeight + document.ascent() + document.descent();
}

// The lines of a block that fit a height at a size.
std::size_t linesThatFit(double height, double size, const PdfDocument& document) {
  const double room = height / size - (document.ascent() + document.descent());
  return room < -kHair ? 0 : static_cast<std::size_t>(room / kLineHeight + kHair) + 1;
}

// The largest size up to 12 pt at which an address fits its area whole.
double sizeThatFits(const ListAddress& address, const Rectangle& area, const PdfDocument& document) {
  double size = kLargestLabelSize;
  if (address.lines.empty()) return size;
  size = std::min(size, area.height / blockHeight(address.lines.size(), document));
  std::size_t longest = 0;
  for (const std::string& line : address.lines) longest = std::max(longest, printedLength(line));
  if (longest > 0) size = std::min(size, area.width / (static_cast<double>(longest) * document.advance()));
  return size;
}

}  // namespace

struct LabelSheetsPdf::Drawing {
  Drawing(const BytesSink& out, const std::string& title, const LabelSheet& sheet)
      : document(out, title), area(commonArea(sheet)) {}
  PdfDocument document;
  Rectangle area;  // the room of every label of the sheet
};

LabelSheetsPdf::LabelSheetsPdf(const LabelSheet& sheet, int start, double shiftX, double shiftY, BytesSink out,
                               NoteSink note, std::string title)
    : sheet_(sheet),
      place_(start),
      shiftX_(shiftX),
      shiftY_(shiftY),
      out_(std::move(out)),
      note_(std::move(note)),
      title_(std::move(title)) {}

LabelSheetsPdf::~LabelSheetsPdf() = default;

void LabelSheetsPdf::add(const ListAddress& address) {
  if (!drawing_) drawing_ = std::make_unique<Drawing>(out_, title_, sheet_);
  if (filled_ == onSheet_.size()) onSheet_.emplace_back();
  onSheet_[filled_++] = address;
  if (place_ + static_cast<int>(filled_) == sheet_.count()) drawSheet();
}

void LabelSheetsPdf::drawSheet() {
  PdfDocument& document = drawing_->document;
  const Rectangle& area = drawing_->area;
  // The one size every address of this sheet is set at.
  double size = kLargestLabelSize;
  for (std::size_t i = 0; i < filled_; ++i) size = std::min(size, sizeThatFits(onSheet_[i], area, document));
  size = std::max(size, kSmallestLabelSize);
  const double lineStep = size * kLineHeight;
  const std::size_t lines = linesThatFit(area.height, size, document);
  // At least one: no width at all would read as a line of any length.
  const auto columns =
      std::max<std::size_t>(1, static_cast<std::size_t>(area.width / (size * document.advance()) + kHair));
  const std::string at = "at " + points(size) + " pt";
  document.startPage(sheet_.sheetWidth, sheet_.sheetHeight);
  int place = place_;
  for (std::size_t i = 0; i < filled_; ++i, ++place) {
    const FittedLabel fitted = fitLabel(onSheet_[i], lines, columns, at);
    for (const std::string& said : fitted.notes) note_(said);
    const Rectangle text = textArea(sheet_, labelArea(sheet_, place));
    if (fitted.lines.empty()) continue;
    // The block of lines stands in the middle of the label's height.
    const double blockTop = text.y + (text.height - blockHeight(fitted.lines.size(), document) * size) / 2;
    const double baseline = document.ascent() * size;
    for (std::size_t l = 0; l < fitted.lines.size(); ++l) {
      document.showColumns(fitted.lines[l], text.x + shiftX_,
                           blockTop + static_cast<double>(l) * lineStep + baseline + shiftY_, size,
                           size * document.advance());
    }
  }
  filled_ = 0;
  place_ = 0;
}

int LabelSheetsPdf::finish() {
  if (filled_ > 0) drawSheet();
  drawing_->document.finish();
  return drawing_->document.pages();
}

void labelCalibrationPdf(const LabelSheet& sheet, double shiftX, double shiftY, const BytesSink& out) {
  PdfDocument document(out, "calibration");
  document.startPage(sheet.sheetWidth, sheet.sheetHeight);
  drawRulers(document, sheet.sheetWidth, sheet.sheetHeight, shiftX, shiftY);
  for (int place = 0; place < sheet.count(); ++place) {
    Rectangle label = labelArea(sheet, place);
    label.x += shiftX;
    label.y += shiftY;
    document.outline(label, 0.5);
    Rectangle text = textArea(sheet, labelArea(sheet, place));
    text.x += shiftX;
    text.y += shiftY;
    document.outline(text, 0.2);
  }
  document.finish();
}

}  // namespace kestran::files
