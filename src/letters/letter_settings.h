#pragma once
// The letter options, filled by the set-up chain and kept for the whole run of the program.
#include <string>

namespace kestran {

struct LetterSettings {
  std::string mailingListFile;  // as typed; the one mailing list name of letters and envelopes
  std::string letterFile;       // as typed
  float reloadingPaper = 0;     // 1 when the paper is reloaded by hand after each page
  std::string indexText;        // "NONE", "none", "0" or a number, as typed
  float indexNumber = 0;        // sheet lines above the print head on a freshly loaded sheet
  std::string standardAnswer;   // last answer to the standard paper questions, empty until asked
  std::string paperSize;        // "LETTER", "letter", "LEGAL", "legal" or "NONSTD"
  std::string spacingAnswer;    // "Y" for 6 lines per inch, "N" or "n" otherwise
  std::string linesText;        // line spaces on a sheet, as typed
  float pageLength = 0;         // printer lines from the top edge to the bottom edge of a sheet
  std::string marginsWord;      // "STD"/"std" or "NONSTD"/"nonstd"
  std::string topMarginText;
  float topMargin = 0;
  std::string bottomMarginText;
  float bottomMargin = 0;
  std::string pageOneText;      // extra top lines on page one, as typed
  float pageOneExtra = 0;
  std::string numberingAnswer;  // "Y"/"y" when pages are numbered, "N"/"n" when not
};

}  // namespace kestran
