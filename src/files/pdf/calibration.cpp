/*
 * Draws a single page that shows how far a printer moves its output: four rulers and the outlines
 * of the paper's address zones, with a few lines of text. calibrationPdf opens the document and
 * its page, has drawRulers draw the edges, then adds outlines and text, and finish closes the
 * document after the last drawing. Every coordinate carries the shift given, so that a second
 * print with that shift shows whether it puts the page right.
 */
#include "files/pdf/calibration.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "console/message_text.h"
#include "files/pdf/pdf_document.h"

namespace kestran::files {

namespace {

// Slack in points for the last tick: where the edge is a whole number of steps, as 210 mm is,
// rounding could put the product just past the length and lose the tick.
constexpr double kHair = 1e-6;

constexpr std::string_view kCalibrationHeading = "Calibration page for {} paper ({})";
constexpr std::string_view kCalibrationShift = "Moved by --shift {},{} (mm, right and down).";
constexpr std::string_view kCalibrationHow[] = {
    "Each ruler counts from the paper's edge: millimetres along the top and the left,",
    "inches along the foot and the right. Where a ruler starts to print is your",
    "printer's margin. If the 50 mm marks stand at 52 mm from the left edge and at",
    "49 mm from the top, the printer moves the page 2 mm right and 1 mm up: give",
    "--shift -2,1 to pdf and to labels. The boxes are the address zones: the post's",
    "reading zone of an envelope, or a window's zone on a letter sheet.",
};

// Rounded to hundredths, because a shift turned into points and back may come out a little off:
// 2.504 prints as 2.5, and %g leaves no trailing zeros.
std::string millimetres(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", std::round(value * 100) / 100);
  return text;
}

// Ticks from the paper's edge every `step` points, a long one every `longEvery`, numbered every
// `numberEvery` steps with `unit` steps a unit.
struct Ruler {
  double step;
  int longEvery;
  int numberEvery;
  int stepsPerUnit;
};

std::string number(int n) {
  return std::to_string(n);
}

}  // namespace

// The document must have an open page. The rulers keep their zero at the page's corner and move as
// a whole with the shift.
void drawRulers(PdfDocument& document, double width, double height, double shiftX, double shiftY) {
  // Dividing by the font's advance makes the pitch the same in whatever font was found: 7.2 * 0.8
  // = 5.76 points a character.
  const double size = kColumnPoints / document.advance() * 0.8;
  const double pitch = size * document.advance();
  const Ruler mm{kPointsPerMillimetre, 5, 10, 1};
  const Ruler inch{kPointsPerInch / 10, 5, 10, 10};
  const auto ticks = [&](const Ruler& ruler, double length, const auto& draw) {
    // Each place is worked out from i, not summed step by step, so that rounding does not grow
    // along the ruler.
    for (int i = 0; i * ruler.step <= length + kHair; ++i) {
      // The numbered ticks are tested first, since 10 is a multiple of 5 too and would otherwise
      // get the shorter tick.
      const double tick = i % ruler.numberEvery == 0 ? 6 * kPointsPerMillimetre
                          : i % ruler.longEvery == 0 ? 4 * kPointsPerMillimetre
                                                     : 2 * kPointsPerMillimetre;
      // Tick 20 reads "20" on the millimetre ruler and 20 / 10 = "2" on the inch ruler. The zero
      // in the corner has no number.
      const std::string label = i % ruler.numberEvery == 0 && i > 0 ? number(i / ruler.stepsPerUnit) : "";
      draw(i * ruler.step, tick, label);
    }
  };
  const double line = 0.3;
  // Millimetres along the top and left edges, inches along the foot and the right edge.
  ticks(mm, width, [&](double at, double tick, const std::string& label) {
    document.rule(at + shiftX, shiftY, at + shiftX, shiftY + tick, line);
    if (!label.empty()) document.showColumns(label, at + shiftX + 1, shiftY + tick + size, size, pitch);
  });
  ticks(mm, height, [&](double at, double tick, const std::string& label) {
    document.rule(shiftX, at + shiftY, shiftX + tick, at + shiftY, line);
    // A third of the size below the tick puts the digits about level with it, as y is their
    // baseline.
    if (!label.empty()) document.showColumns(label, shiftX + tick + 1, at + shiftY + size / 3, size, pitch);
  });
  ticks(inch, width, [&](double at, double tick, const std::string& label) {
    document.rule(at + shiftX, height + shiftY, at + shiftX, height + shiftY - tick, line);
    if (!label.empty()) document.showColumns(label, at + shiftX + 1, height + shiftY - tick - 2, size, pitch);
  });
  ticks(inch, height, [&](double at, double tick, const std::string& label) {
    document.rule(width + shiftX, at + shiftY, width + shiftX - tick, at + shiftY, line);
    if (!label.empty()) {
      // Text is placed by its left edge, so the label's own width is taken off to end it 2 points
      // before the tick: "10" starts 2 + 2 * 5.76 = 13.52 points left of the tick's end.
      document.showColumns(label, width + shiftX - tick - 2 - pitch * static_cast<double>(label.size()),
                           at + shiftY + size / 3, size, pitch);
    }
  });
}

void calibrationPdf(const Paper& paper, double shiftX, double shiftY, const BytesSink& out) {
  PdfDocument document(out, "calibration");
  document.startPage(paper.width, paper.height);
  drawRulers(document, paper.width, paper.height, shiftX, shiftY);
  // The box is taken by value, so the paper's and the window's own zones stay as they are.
  const auto moved = [&](Rectangle box) {
    box.x += shiftX;
    box.y += shiftY;
    return box;
  };
  const double size = kColumnPoints / document.advance();
  // y is kept without the shift, which say adds for each line. A letter sheet's text starts at 792
  // / 2 - 36 = 360 points.
  double y = paper.height / 2 - 3 * kLinePoints;
  if (paper.readingZone) {
    document.outline(moved(*paper.readingZone), 0.5);
    y = paper.readingZone->y + kLinePoints;
  }
  for (const Window& window : windows()) {
    if (window.paper != paper.name) continue;
    document.outline(moved(window.zone), 0.5);
    document.showColumns(std::string(window.name), window.zone.x + shiftX + 2, window.zone.y + shiftY + size,
                         size, kColumnPoints);
  }
  // 18 mm clears the left ruler, whose numbered ticks and three-digit labels end before 13 mm.
  // Unlike y, x holds the shift already.
  const double x = 18 * kPointsPerMillimetre + shiftX;
  // Each call moves y down a line, so the order of the calls is the order on the page.
  const auto say = [&](const std::string& text) {
    document.showColumns(text, x, y + shiftY, size, kColumnPoints);
    y += kLinePoints;
  };
  say(filledInOrder(kCalibrationHeading, {std::string(paper.name), std::string(paper.size)}));
  say(filledInOrder(kCalibrationShift, {millimetres(shiftX / kPointsPerMillimetre),
                                        millimetres(shiftY / kPointsPerMillimetre)}));
  // An envelope gets only the two lines above.
  if (!paper.readingZone) {
    for (std::string_view how : kCalibrationHow) say(std::string(how));
  }
  document.finish();
}

}  // namespace kestran::files
