#pragma once
// Address labels laid out: on sheets of labels in a PDF, or one across as printed lines.
#include <memory>
#include <string>
#include <vector>

#include "files/labels/label_sheets.h"
#include "files/labels/list_addresses.h"
#include "files/io/output.h"

namespace kestran::files {

// Sheets of labels in a PDF, each address on a label of its own as it comes, from place `start` (from
// 0) of the first sheet on, across and then down, every page moved by the shift given (in points).
// All the labels of a sheet are set at one size: the largest up to 12 pt at which every address of
// the sheet fits, and not below 8 pt, the least the post reads; the text keeps 3 mm from its label's
// edge, or the maker's margin where that is larger, and 5 mm from the sheet's edge, which a printer
// cannot print. What still does not fit is wrapped, left out or cut as fitLabel does, with a note for
// each to `note`. Only the addresses of the sheet being filled are kept, so a list of any length is
// labelled in the memory of one sheet; the PDF is begun with the first address.
class LabelSheetsPdf {
 public:
  LabelSheetsPdf(const LabelSheet& sheet, int start, double shiftX, double shiftY, BytesSink out,
                 NoteSink note, std::string title);
  ~LabelSheetsPdf();
  LabelSheetsPdf(const LabelSheetsPdf&) = delete;
  LabelSheetsPdf& operator=(const LabelSheetsPdf&) = delete;

  void add(const ListAddress& address);
  // Draws the last sheet and ends the PDF, which must have had an address; the sheets made.
  int finish();

 private:
  struct Drawing;
  void drawSheet();

  LabelSheet sheet_;
  int place_;  // of the next sheet's first label
  double shiftX_, shiftY_;
  BytesSink out_;
  NoteSink note_;
  std::string title_;
  std::unique_ptr<Drawing> drawing_;
  std::vector<ListAddress> onSheet_;  // kept for their capacity; the first `filled_` are this sheet's
  std::size_t filled_ = 0;
};

// A sheet to measure a printer's offset with: rulers along its edges and each label's outline.
void labelCalibrationPdf(const LabelSheet& sheet, double shiftX, double shiftY, const BytesSink& out);

// An address as `linesPerLabel` printed lines (code page 437, CR LF), fitted to that many with a note
// for each line left out.
void labelToText(const ListAddress& address, int linesPerLabel, const BytesSink& out, const NoteSink& note);

inline constexpr double kLargestLabelSize = 12;
inline constexpr double kSmallestLabelSize = 8;
// The text's least distance from its label's edge, as Deutsche Post asks.
inline constexpr double kLabelClearance = 3 * kPointsPerMillimetre;

}  // namespace kestran::files
