#pragma once
// Reading a text file line by line: a line ends at CR (a LF right after it belongs to the line end),
// NUL bytes are dropped, a read returns at most 255 characters, and the file ends at Ctrl-Z or its
// physical end. A read after the last line is a fatal "Input past end".
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "console/dos_files.h"

namespace kestran {

inline constexpr std::size_t kMaxLineLength = 255;

// The bytes a lookup cares about at a line end or a line start: every byte from `first` to `last`,
// and `other` and `another`. A finder marks them in each usual block (bit i for byte i).
struct MarkedBytes {
  unsigned char first;
  unsigned char last;
  unsigned char other;
  unsigned char another;
};

// The usual 64-byte block of a list: its only control characters (codes below 32) are CR LF pairs,
// each LF right after its CR. A finder looks at `blocks` whole blocks from `from` and returns how
// many of them in a row are usual, with the CR mask of each in `carriageReturns` and the mask of
// its `marked` bytes in `marks`. `lineFeedFirst` says the first block starts with the LF of a CR
// before it; a CR at the last byte of a block has its LF at the start of the next, so the last
// usual block may leave one unseen.
using UsualBlockFinder = std::size_t (*)(const char* from, std::size_t blocks, bool lineFeedFirst,
                                         const MarkedBytes& marked, std::uint64_t* carriageReturns,
                                         std::uint64_t* marks);
struct NamedUsualBlockFinder {
  const char* name;
  UsualBlockFinder find;
};
// Every finder this build has, the one the reader uses first; the others are for tests.
std::span<const NamedUsualBlockFinder> usualBlockFinders();

// The lines a lookup can accept at all. Lines outside them may be passed over unseen, so the lookup
// must refuse every one of them; it is still asked about each line it is shown.
enum class LineCandidates {
  AnyLine,
  EndsInStar,  // the last character is "*" (a header of the list)
  // The first character that is not a blank can begin a number, and a line of one character is a
  // digit or "&" (a sign, a point or a blank alone is no number).
  StartsLikeNumber,
};

// The reader's whole state between two lines: where in the file the next line starts, and the two
// things the last line leaves behind. Reading on from the same position of the same bytes gives the
// same lines.
struct TextPosition {
  std::uint64_t offset = 0;
  bool lineFeedEndsLine = false;
  bool afterBareLineFeed = false;
  bool operator==(const TextPosition&) const = default;
};

class TextFile {
 public:
  explicit TextFile(std::unique_ptr<ByteSource> source);

  // The next line; the view stays valid until the next call.
  std::string_view readLine();
  // True when the file holds no further line.
  bool atEnd();

  const ByteSource& source() const { return *source_; }
  // Where the next line starts, settled (any NUL bytes and the LF of a CR LF pair before it passed
  // over), so that the same place in the file always gives the same position; none at the end. A
  // file of which nothing has been read yet is not read: its position is its top, even when it holds
  // no line.
  std::optional<TextPosition> nextLineStart();
  // The position as it stands, without reading anything.
  TextPosition position() const { return {bufferStart_ + begin_, lineFeedEndsLine_, afterBareLineFeed_}; }
  // Goes on reading from a position met earlier in the same bytes; false when the source cannot
  // move there. The first read after it is small: a reader that resumes usually wants a few lines.
  // The bytes the reader last read stay at hand until it reads others: a position among them is
  // read from there again, without asking the source.
  bool resume(const TextPosition& position);
  // Goes back to the top of the file, as if it had just been opened, keeping the bytes at hand for
  // a resume; false when the source cannot move there.
  bool rewind();
  // Inside findLine, where the line handed to `accept` starts.
  TextPosition startOf(std::string_view line) const;
  // Reads lines until `accept(line)` is true and returns that line; exactly what calling readLine
  // until a line is accepted does (same lines, same "Input past end"), only faster on long lists.
  template <typename Accept>
  std::string_view findLine(Accept accept) {
    return findLine<LineCandidates::AnyLine>(accept);
  }
  // The same, for a lookup that refuses every line outside `kCandidates`: the plain lines outside
  // them are found from the block masks and passed over without being looked at one by one.
  template <LineCandidates kCandidates, typename Accept>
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

  template <LineCandidates kCandidates, typename Accept>
  bool findPlainLine(Accept& accept, std::string_view& found);
  bool fill();  // reads the next block; false at the physical end

  // The read buffer starts on a page: the kernel copies a file into a page-aligned buffer several
  // times faster than into one a few bytes past a page boundary. It is the program's, lent to this
  // reader and handed back for the next.
  struct BufferReturn {
    void operator()(char* buffer) const;
  };

  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<char[], BufferReturn> buffer_;
  std::uint64_t bufferStart_ = 0;  // where in the file buffer_ starts
  std::size_t readSize_;           // how much the next read asks for
  std::size_t begin_ = 0;          // next unread byte in buffer_
  std::size_t end_ = 0;            // end of valid bytes in buffer_
  // What buffer_ holds from the reads since it was last started over, also after a resume elsewhere
  // has emptied the window from begin_ to end_.
  std::uint64_t heldStart_ = 0;
  std::size_t held_ = 0;
  // The line findLine hands over by the general rules, and where it started.
  bool slowLine_ = false;
  TextPosition slowLineStart_;
  bool physicalEnd_ = false;
  bool ended_ = false;              // Ctrl-Z met or physical end reached
  bool afterBareLineFeed_ = false;  // a CR right after a lone LF is an ordinary character
  bool lineFeedEndsLine_ = false;   // the last line ended at a CR, so a LF here is part of that end
  char line_[kMaxLineLength];
};

template <LineCandidates kCandidates, typename Accept>
std::string_view TextFile::findLine(Accept accept) {
  slowLine_ = false;
  for (;;) {
    std::string_view line;
    if (findPlainLine<kCandidates>(accept, line)) return line;
    // Anything unusual, and the last bytes of each read, go by the general rules one line at a time.
    if (atEnd()) readLine();  // the fatal stop at the end
    slowLineStart_ = position();
    slowLine_ = true;
    line = readLine();
    const bool accepted = accept(line);
    slowLine_ = false;
    if (accepted) return line;
  }
}

// The fast path. Most lines of a list end in CR LF, hold no NUL, LF or Ctrl-Z and are shorter than
// 255 characters; while no Ctrl-Z has been met and no line end is pending, readLine would return such
// a line as it stands in the buffer and leave nothing behind but the position after its LF. So these
// lines are found 64 bytes at a time, from the CRs of each block, and handed to `accept` straight from
// the buffer. Runs of usual blocks (see UsualBlockFinder) are taken from their masks alone, and of
// their lines only the candidates are handed over; any other block is looked at byte class by byte
// class, and every line of it is handed over. Returns true with the accepted line; false, with the
// position at the start of the line, as soon as that line is anything else or too near the end of
// the buffer to be seen whole.
template <LineCandidates kCandidates, typename Accept>
bool TextFile::findPlainLine(Accept& accept, std::string_view& found) {
  if (ended_ || lineFeedEndsLine_ || afterBareLineFeed_) return false;
  // Short runs keep the overshoot small past a line that turns out too long for this path.
  constexpr std::size_t kRunBlocks = 8;
  // A header ends in "*"; a number begins with a digit, a sign, a point or "&", after blanks (in a
  // usual block only the space is a blank). The range from "+" to "9" holds the digits, the signs
  // and the point (and "," and "/", which are only looked at needlessly).
  constexpr MarkedBytes kMarked = kCandidates == LineCandidates::EndsInStar ? MarkedBytes{'*', '*', '*', '*'}
                                                                            : MarkedBytes{'+', '9', '&', ' '};
  const UsualBlockFinder findUsual = usualBlockFinders()[0].find;
  const char* const data = buffer_.get();
  // begin_ is the start of the line; the bytes from there to `block` have been seen to be plain.
  std::size_t block = begin_;
  // For the number candidates: the line starts at bits 0 and 1 of the block (after a CR at the end
  // of the block before), and whether the line still open at the start of the block is a candidate.
  std::uint64_t startsCarried = 1;
  std::uint64_t openCandidate = 0;
  while (end_ - block >= kBlockBytes) {
    const std::size_t blocks = std::min(kRunBlocks, (end_ - block) / kBlockBytes);
    std::uint64_t carriageReturns[kRunBlocks];
    std::uint64_t marks[kRunBlocks];
    const std::size_t usual =
        findUsual(data + block, blocks, begin_ == block + 1, kMarked, carriageReturns, marks);
    for (std::size_t k = 0; k < usual; ++k, block += kBlockBytes) {
      const std::uint64_t lineEnds = carriageReturns[k];
      std::uint64_t candidates = lineEnds;
      if constexpr (kCandidates == LineCandidates::EndsInStar) {
        // A CR right after a "*"; one at the first byte of the block is always looked at.
        candidates &= (marks[k] << 1) | 1;
      } else if constexpr (kCandidates == LineCandidates::StartsLikeNumber) {
        // Each marked line start is carried up to the CR that ends its line: in the complement of
        // the CRs its line is a run of ones, which adding its bit turns into a one at the CR.
        std::uint64_t markedStarts = ((lineEnds << 2) | startsCarried) & marks[k];
        // A sign, a point or a blank alone on its line is no number; every entry ends in one, "-".
        for (std::uint64_t alone = markedStarts & (lineEnds >> 1); alone != 0; alone &= alone - 1) {
          const auto c =
              static_cast<unsigned char>(data[block + static_cast<std::size_t>(std::countr_zero(alone))]);
          if ((c < '0' || c > '9') && c != '&') markedStarts &= ~(alone & (~alone + 1));
        }
        startsCarried = lineEnds >> 62;
        const std::uint64_t others = ~lineEnds;
        const std::uint64_t sum = others + markedStarts;
        const std::uint64_t carried = sum + openCandidate;
        openCandidate = std::uint64_t{sum < others} | std::uint64_t{carried < sum};
        candidates &= carried;
      }
      std::uint64_t rest = lineEnds;
      // A CR at the very end of the run has its LF still to be seen.
      constexpr std::uint64_t kLastByte = std::uint64_t{1} << 63;
      const bool lineEndOpen = k + 1 == usual && (rest & kLastByte) != 0 &&
                               (block + kBlockBytes == end_ || data[block + kBlockBytes] != '\n');
      if (lineEndOpen) {
        rest &= ~kLastByte;
        candidates &= ~kLastByte;
      }
      if (rest != 0) {
        // Only the first line ending here can have started long before.
        if (block + static_cast<std::size_t>(std::countr_zero(rest)) - begin_ >= kMaxLineLength) return false;
        for (; candidates != 0; candidates &= candidates - 1) {
          const int bit = std::countr_zero(candidates);
          const std::uint64_t before = rest & ((std::uint64_t{1} << bit) - 1);
          const std::size_t start =
              before != 0 ? block + static_cast<std::size_t>(63 - std::countl_zero(before)) + 2 : begin_;
          const std::size_t carriageReturn = block + static_cast<std::size_t>(bit);
          const std::string_view line(data + start, carriageReturn - start);
          if (accept(line)) {
            begin_ = carriageReturn + 2;
            found = line;
            return true;
          }
        }
        begin_ = block + static_cast<std::size_t>(63 - std::countl_zero(rest)) + 2;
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
    // The next block starts a line (at its bit 0 or 1) or goes on with one begun here, which is
    // then looked at whatever it begins with.
    startsCarried = begin_ >= block ? std::uint64_t{1} << (begin_ - block) : 0;
    openCandidate = begin_ >= block ? 0 : 1;
  }
  return false;
}

}  // namespace kestran
