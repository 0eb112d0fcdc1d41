#pragma once
// Letter lines wrapped at blanks to a width, so that none prints past column 80: the letter's text
// starts in column 6, and a line that reaches column 80 is followed by an empty printed line.
#include <cstddef>
#include <string>
#include <string_view>

#include "files/io/output.h"

namespace kestran::files {

// The width a letter's line may have: from column 6 to column 79.
inline constexpr std::size_t kLetterWidth = 74;

// Takes a letter as the program reads it (code page 437, lines ended by CR LF) and writes it with
// every line that is longer than `width` broken at blanks into lines of at most `width` characters;
// the blanks at a break are left out. Empty lines, command lines (those that begin with "."), and
// every line after the first ".)" marker, where the closing begins, are written as they are. A word
// longer than the width stands whole on a line of its own, noted with its line.
class LetterWrap {
 public:
  LetterWrap(std::size_t width, BytesSink out, NoteSink note);
  void write(std::string_view bytes);
  // The end of the text: a last line without its line end is written too.
  void finish();

 private:
  void line(std::string_view text);

  std::size_t width_;
  BytesSink out_;
  NoteSink note_;
  std::string pending_;  // the bytes of the line not yet ended
  std::size_t lineNumber_ = 0;
  bool inClosing_ = false;
};

}  // namespace kestran::files
