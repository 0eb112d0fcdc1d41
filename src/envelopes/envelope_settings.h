#pragma once
// The envelope options, filled by the envelope dialog.
#include <string>

namespace kestran {

struct EnvelopeSettings {
  std::string envelopeSize;      // "#6", "#10" or "NONSTD"
  float addresseeTab = 0;        // column of every addressee line, used as a TAB position
  float lineSpaces = 0;          // printer lines of one envelope
  float addresseeLine = 0;       // floor(lineSpaces * 0.5): where the addressee block starts
  std::string addresseeTabText;  // for the summary, set by the NONSTD answer
  std::string lineSpacesText;    // for the summary, set by the NONSTD answer
  std::string printReturnAddress;  // "Y" or "N"
};

}  // namespace kestran
