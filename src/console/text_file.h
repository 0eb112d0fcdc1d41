#pragma once
// Reading a text file line by line: a line ends at CR (a LF right after it belongs to the line end),
// NUL bytes are dropped, a read returns at most 255 characters, and the file ends at Ctrl-Z or its
// physical end. A read after the last line is a fatal "Input past end".
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "console/dos_files.h"

namespace kestran {

inline constexpr std::size_t kMaxLineLength = 255;

// The usual 64-byte block of a list: its only control characters (codes below 32) are CR LF pairs,
// each LF right after its CR. A finder looks at `blocks` whole blocks from `from` and returns how
// many of them in a row are usual, with the CR mask of each (bit i for byte i) in `carriageReturns`.
// `lineFeedFirst` says the first block starts with the LF of a CR before it; a CR at the last byte
// of a block has its LF at the start of the next, so the last usual block may leave one unseen.
using UsualBlockFinder = std::size_t (*)(const char* from, std::size_t blocks, bool lineFeedFirst,
                                         std::uint64_t* carriageReturns);
struct NamedUsualBlockFinder {
  const char* name;
  UsualBlockFinder find;
};
// Every finder this build has, the one the reader uses first; the others are for tests.
std::span<const NamedUsualBlockFinder> usualBlockFinders();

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
  static BlockMasks maskBlock(const char* from);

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
    // Anything unusual, and the last bytes of each read, go by the general rules one line at a time.
    line = readLine();
    if (accept(line)) return line;
  }
}

// The fast path. Most lines of a list end in CR LF, hold no NUL, LF or Ctrl-Z and are shorter than
// 255 characters; while no Ctrl-Z has been met and no line end is pending, readLine would return such
// a line as it stands in the buffer and leave nothing behind but the position after its LF. So these
// lines are found 64 bytes at a time, from the CRs of each block, and handed to `accept` straight from
// the buffer. Runs of usual blocks (see UsualBlockFinder) are taken from their CR masks alone; any
// other block is looked at byte class by byte class. Returns true with the accepted line; false, with
// the position at the start of the line, as soon as that line is anything else or too near the end
// of the buffer to be seen whole.
template <typename Accept>
bool TextFile::findPlainLine(Accept& accept, std::string_view& found) {
  if (ended_ || lineFeedEndsLine_ || afterBareLineFeed_) return false;
  // Short runs keep the overshoot small past a line that turns out too long for this path.
  constexpr std::size_t kRunBlocks = 8;
  const UsualBlockFinder findUsual = usualBlockFinders()[0].find;
  const char* const data = buffer_.data();
  // begin_ is the start of the line; the bytes from there to `block` have been seen to be plain.
  std::size_t block = begin_;
  while (end_ - block >= kBlockBytes) {
    const std::size_t blocks = std::min(kRunBlocks, (end_ - block) / kBlockBytes);
    std::uint64_t carriageReturns[kRunBlocks];
    const std::size_t usual = findUsual(data + block, blocks, begin_ == block + 1, carriageReturns);
    for (std::size_t k = 0; k < usual; ++k, block += kBlockBytes) {
      std::uint64_t rest = carriageReturns[k];
      // A CR at the very end of the run has its LF still to be seen.
      constexpr std::uint64_t kLastByte = std::uint64_t{1} << 63;
      const bool lineEndOpen = k + 1 == usual && (rest & kLastByte) != 0 &&
                               (block + kBlockBytes == end_ || data[block + kBlockBytes] != '\n');
      if (lineEndOpen) rest &= ~kLastByte;
      for (; rest != 0; rest &= rest - 1) {
        const std::size_t carriageReturn = block + static_cast<std::size_t>(std::countr_zero(rest));
        if (carriageReturn - begin_ >= kMaxLineLength) return false;
        const std::string_view line(data + begin_, carriageReturn - begin_);
        begin_ = carriageReturn + 2;
        if (accept(line)) {
          found = line;
          return true;
        }
      }
      if (lineEndOpen) return false;
    }
    if (begin_ < block && block - begin_ >= kMaxLineLength) return false;  // a long line
    if (usual == blocks) continue;

    // A block with some other control character: its lines are plain up to the first NUL, LF,
    // Ctrl-Z or odd CR. The line may start just past the block, after a CR LF at its end.
    const BlockMasks masks = maskBlock(data + block);
    while (begin_ < block + kBlockBytes) {
      const std::uint64_t fromStart =
          begin_ > block ? ~std::uint64_t{0} << (begin_ - block) : ~std::uint64_t{0};
      const std::uint64_t lineEnds = masks.carriageReturns & fromStart;
      const std::uint64_t others = (masks.others | masks.lineFeeds) & fromStart;  // NUL, LF or Ctrl-Z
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
    block += kBlockBytes;
  }
  return false;
}

}  // namespace kestran
