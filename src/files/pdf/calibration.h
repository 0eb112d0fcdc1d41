#pragma once
// The pages that measure a printer's offset: rulers from the paper's edges, in millimetres along the
// top and left and in inches along the foot and the right, and the outlines of what is to be printed
// there. Printed on the user's printer, they tell the --shift to give pdf and labels.
#include "files/io/output.h"
#include "files/paper/paper.h"

namespace kestran::files {

class PdfDocument;

// A page of the paper, its rulers and the outlines of its address zones (the post's reading zone of
// an envelope, the windows of a letter sheet), all moved by the shift given, in points.
void calibrationPdf(const Paper& paper, double shiftX, double shiftY, const BytesSink& out);

// The rulers of a calibration page, on a page `width` by `height` points.
void drawRulers(PdfDocument& document, double width, double height, double shiftX, double shiftY);

}  // namespace kestran::files
