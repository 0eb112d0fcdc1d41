#pragma once
// Reading a text file line by line: a line ends at CR (a LF right after it belongs to the line end),
// NUL bytes are dropped, a read returns at most 255 characters, and the file ends at Ctrl-Z or its
// physical end. A read after the last line is a fatal "Input past end".
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "console/dos_files.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestran {

inline constexpr std::size_t kMaxLineLength = 255;

class TextFile {
 public:
  explicit TextFile(std::unique_ptr<ByteSource> source);

  // The next line; the view stays valid until the next call.
  std::string_view readLine();
  // True when the file holds no further line.
  bool atEnd();
  // Reads lines until `accept(line)` is true and returns that line; exactly what calling readLine
  // until a line is accepted does (same lines, same "Input past end"), only faster on long lists.
  template <typename Accept>
  std::string_view findLine(Accept accept);

 private:
  // Bit i stands for byte i of a 64-byte block.
  struct BlockMasks {
    std::uint64_t carriageReturns = 0;
    std::uint64_t lineFeeds = 0;
    std::uint64_t others = 0;  // NUL and Ctrl-Z
  };
  static constexpr std::size_t kBlockBytes = 64;
  static BlockMasks maskBlock(const char* from) {
    BlockMasks masks;
#if defined(__SSE2__)
    for (int part = 0; part < 4; ++part) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * part));
      const __m128i others =
          _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(0)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\x1a')));
      const __m128i lineFeeds = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
      const __m128i carriageReturns = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'));
      const int shift = 16 * part;
      masks.carriageReturns |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(carriageReturns))}
                               << shift;
      masks.lineFeeds |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(lineFeeds))} << shift;
      masks.others |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(others))} << shift;
    }
#else
    for (std::size_t i = 0; i < kBlockBytes; ++i) {
      const char c = from[i];
      if (c == '\r') masks.carriageReturns |= std::uint64_t{1} << i;
      if (c == '\n') masks.lineFeeds |= std::uint64_t{1} << i;
      if (c == '\0' || c == '\x1a') masks.others |= std::uint64_t{1} << i;
    }
#endif
    return masks;
  }

  template <typename Accept>
  bool findPlainLine(Accept& accept, std::string_view& found);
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

template <typename Accept>
std::string_view TextFile::findLine(Accept accept) {
  for (;;) {
    std::string_view line;
    if (findPlainLine(accept, line)) return line;
    // Anything unusual, and the last bytes of each block, go by the general rules one line at a time.
    line = readLine();
    if (accept(line)) return line;
  }
}

// The fast path. Most lines of a list end in CR LF, hold no NUL, LF or Ctrl-Z and are shorter than
// 255 characters; while no Ctrl-Z has been met and no line end is pending, readLine would return such
// a line as it stands in the buffer and leave nothing behind but the position after its LF. So these
// lines are found 64 bytes at a time, from the CRs of each block, and handed to `accept` straight from
// the buffer. Returns true with the accepted line; false, with the position at the start of the line,
// as soon as that line is anything else or too near the end of the buffer to be seen whole.
template <typename Accept>
bool TextFile::findPlainLine(Accept& accept, std::string_view& found) {
  if (ended_ || lineFeedEndsLine_ || afterBareLineFeed_) return false;
  const char* const data = buffer_.data();
  for (std::size_t block = begin_; end_ - block >= kBlockBytes; block += kBlockBytes) {
    const BlockMasks masks = maskBlock(data + block);
    // The line starts at begin_, in this block or (for a line running on) an earlier one whose bytes
    // have been seen to be plain; it may also start just past this block, after a CR LF at its end.
    while (begin_ < block + kBlockBytes) {
      const std::uint64_t fromStart =
          begin_ > block ? ~std::uint64_t{0} << (begin_ - block) : ~std::uint64_t{0};
      const std::uint64_t lineEnds = masks.carriageReturns & fromStart;
      const std::uint64_t lineFeeds = masks.lineFeeds & fromStart;
      const std::uint64_t others = (masks.others & fromStart) | lineFeeds;  // NUL, LF or Ctrl-Z
      // The usual block: every CR from here on has its LF right after it within the block, there is
      // no other NUL, LF or Ctrl-Z, and the first line is short; then all its lines are plain.
      if (lineEnds != 0 && lineFeeds == lineEnds << 1 && (masks.others & fromStart) == 0 &&
          (lineEnds >> 63) == 0 &&
          block + static_cast<std::size_t>(std::countr_zero(lineEnds)) - begin_ < kMaxLineLength) {
        for (std::uint64_t rest = lineEnds; rest != 0; rest &= rest - 1) {
          const std::size_t carriageReturn = block + static_cast<std::size_t>(std::countr_zero(rest));
          const std::string_view line(data + begin_, carriageReturn - begin_);
          begin_ = carriageReturn + 2;
          if (accept(line)) {
            found = line;
            return true;
          }
        }
        break;  // what follows the last LF runs on into the next block, plain so far
      }
      if (lineEnds == 0) {
        // The line runs on into the next block: only if it is plain so far and can still be short.
        if (others != 0 || block + kBlockBytes - begin_ >= kMaxLineLength) return false;
        break;
      }
      const int bit = std::countr_zero(lineEnds);
      const std::size_t carriageReturn = block + static_cast<std::size_t>(bit);
      const bool plain = (others & ((std::uint64_t{1} << bit) - 1)) == 0 &&
                         carriageReturn - begin_ < kMaxLineLength && carriageReturn + 1 != end_ &&
                         data[carriageReturn + 1] == '\n';
      if (!plain) return false;
      const std::string_view line(data + begin_, carriageReturn - begin_);
      begin_ = carriageReturn + 2;
      if (accept(line)) {
        found = line;
        return true;
      }
    }
  }
  return false;
}

}  // namespace kestran
