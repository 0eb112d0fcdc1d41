#pragma once
// Reading a text file line by line: a line ends at CR (a LF right after it belongs to the line end),
// NUL bytes are dropped, a read returns at most 255 characters, and the file ends at Ctrl-Z or its
// physical end. A read after the last line is a fatal "Input past end".
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "console/dos_files.h"

namespace kestran {

inline constexpr std::size_t kMaxLineLength = 255;

class TextFile {
 public:
  explicit TextFile(std::unique_ptr<ByteSource> source);

  // The next line; the view stays valid until the next call.
  std::string_view readLine();
  // True when the file holds no further line.
  bool atEnd();

 private:
  bool fill();  // reads the next block; false at the physical end

  std::unique_ptr<ByteSource> source_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // next unread byte in buffer_
  std::size_t end_ = 0;    // end of valid bytes in buffer_
  bool physicalEnd_ = false;
  bool ended_ = false;              // Ctrl-Z met or physical end reached
  bool afterBareLineFeed_ = false;  // a CR right after a lone LF is an ordinary character
  bool lineFeedEndsLine_ = false;   // the last line ended at a CR, so a LF here is part of that end
  char line_[kMaxLineLength];
};

}  // namespace kestran
