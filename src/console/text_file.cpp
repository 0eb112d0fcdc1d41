#include "console/text_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "console/fatal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kestran {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
// The first read after a reader resumes somewhere in a file; each further read asks for twice as much.
// A lookup resumes at most a segment of some 2 KiB before its entry (see ListMemory), and a batch
// resumes twice for every envelope: what it reads beyond the entry is copied for nothing.
constexpr std::size_t kResumedReadSize = 4 * 1024;
// What a read that starts the buffer over keeps of the bytes before it.
constexpr std::size_t kKeptPage = 4 * 1024;
constexpr std::align_val_t kBufferAlignment{4096};

constexpr char kNul = 0;
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
constexpr char kCtrlZ = 26;

// True for the bytes that end or change a line: NUL, LF, CR and Ctrl-Z.
bool matters(char c) {
  constexpr std::uint32_t kMask = (1u << kNul) | (1u << kLineFeed) | (1u << kCarriageReturn) | (1u << kCtrlZ);
  const auto code = static_cast<unsigned char>(c);
  return code < 32 && ((kMask >> code) & 1u) != 0;
}

// The first byte in [from, limit) that matters, or limit. Lines are mostly plain text, so the
// search runs 16 bytes at a time where the processor allows it.
const char* findByteThatMatters(const char* from, const char* limit) {
#if defined(__SSE2__)
  const __m128i nul = _mm_set1_epi8(kNul);
  const __m128i lineFeed = _mm_set1_epi8(kLineFeed);
  const __m128i carriageReturn = _mm_set1_epi8(kCarriageReturn);
  const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
  while (limit - from >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, nul), _mm_cmpeq_epi8(bytes, lineFeed)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, ctrlZ)));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return from + std::countr_zero(mask);
    from += 16;
  }
#endif
  while (from != limit && !matters(*from)) ++from;
  return from;
}

// Whether a block with these masks is usual, and the LF it leaves to the next block.
bool isUsual(std::uint64_t controls, std::uint64_t carriageReturns, std::uint64_t lineFeeds,
             bool& lineFeedFirst) {
  const bool usual = controls == (carriageReturns | lineFeeds) &&
                     lineFeeds == ((carriageReturns << 1) | std::uint64_t{lineFeedFirst});
  lineFeedFirst = (carriageReturns >> 63) != 0;
  return usual;
}

bool isMarked(unsigned char code, const MarkedBytes& marked) {
  return (code >= marked.first && code <= marked.last) || code == marked.other || code == marked.another;
}

std::size_t findUsualBlocksBytewise(const char* from, std::size_t blocks, bool lineFeedFirst,
                                    const MarkedBytes& marked, std::uint64_t* carriageReturns,
                                    std::uint64_t* marks) {
  for (std::size_t k = 0; k < blocks; ++k) {
    std::uint64_t controls = 0;
    std::uint64_t lineEnds = 0;
    std::uint64_t lineFeeds = 0;
    std::uint64_t hits = 0;
    for (std::size_t i = 0; i < 64; ++i) {
      const auto code = static_cast<unsigned char>(from[64 * k + i]);
      controls |= std::uint64_t{code < 32} << i;
      lineEnds |= std::uint64_t{code == kCarriageReturn} << i;
      lineFeeds |= std::uint64_t{code == kLineFeed} << i;
      hits |= std::uint64_t{isMarked(code, marked)} << i;
    }
    if (!isUsual(controls, lineEnds, lineFeeds, lineFeedFirst)) return k;
    carriageReturns[k] = lineEnds;
    marks[k] = hits;
  }
  return blocks;
}

#if defined(__SSE2__)
// Bytes from `first` to `last`: moved down by `first`, they are at most last - first (unsigned).
__m128i markedSse2(__m128i bytes, const MarkedBytes& marked) {
  const __m128i moved = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>(marked.first)));
  const __m128i span = _mm_set1_epi8(static_cast<char>(marked.last - marked.first));
  const __m128i inRange = _mm_cmpeq_epi8(_mm_min_epu8(moved, span), moved);
  return _mm_or_si128(inRange,
                      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(marked.other))),
                                   _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(marked.another)))));
}

std::size_t findUsualBlocksSse2(const char* from, std::size_t blocks, bool lineFeedFirst,
                                const MarkedBytes& marked, std::uint64_t* carriageReturns,
                                std::uint64_t* marks) {
  const __m128i lastControl = _mm_set1_epi8(31);
  const __m128i carriageReturn = _mm_set1_epi8(kCarriageReturn);
  const __m128i lineFeed = _mm_set1_epi8(kLineFeed);
  for (std::size_t k = 0; k < blocks; ++k) {
    std::uint64_t lineEnds = 0;
    std::uint64_t lineFeeds = 0;
    std::uint64_t hits = 0;
    __m128i odd = _mm_setzero_si128();  // control characters other than CR and LF
    for (int part = 0; part < 4; ++part) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 64 * k + 16 * part));
      const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
      const __m128i ends = _mm_cmpeq_epi8(bytes, carriageReturn);
      const __m128i feeds = _mm_cmpeq_epi8(bytes, lineFeed);
      odd = _mm_or_si128(odd, _mm_andnot_si128(_mm_or_si128(ends, feeds), controls));
      lineEnds |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(ends))} << (16 * part);
      lineFeeds |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(feeds))} << (16 * part);
      hits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(markedSse2(bytes, marked)))}
              << (16 * part);
    }
    const bool noOdd = _mm_movemask_epi8(odd) == 0;
    if (!isUsual(noOdd ? lineEnds | lineFeeds : ~std::uint64_t{0}, lineEnds, lineFeeds, lineFeedFirst))
      return k;
    carriageReturns[k] = lineEnds;
    marks[k] = hits;
  }
  return blocks;
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// As markedSse2, 32 bytes at a time; `first` to `another` stand for the MarkedBytes, each byte alike.
__attribute__((target("avx2"))) inline std::uint32_t markedAvx2(__m256i bytes, __m256i first, __m256i span,
                                                                __m256i other, __m256i another) {
  const __m256i moved = _mm256_sub_epi8(bytes, first);
  const __m256i inRange = _mm256_cmpeq_epi8(_mm256_min_epu8(moved, span), moved);
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(
      inRange, _mm256_or_si256(_mm256_cmpeq_epi8(bytes, other), _mm256_cmpeq_epi8(bytes, another)))));
}

// Not inlined into the SSE2 code around it, so a whole run of blocks is looked at in one call.
__attribute__((target("avx2"))) std::size_t findUsualBlocksAvx2(const char* from, std::size_t blocks,
                                                                bool lineFeedFirst, const MarkedBytes& marked,
                                                                std::uint64_t* carriageReturns,
                                                                std::uint64_t* marks) {
  const __m256i lastControl = _mm256_set1_epi8(31);
  const __m256i carriageReturn = _mm256_set1_epi8(kCarriageReturn);
  const __m256i lineFeed = _mm256_set1_epi8(kLineFeed);
  const __m256i first = _mm256_set1_epi8(static_cast<char>(marked.first));
  const __m256i span = _mm256_set1_epi8(static_cast<char>(marked.last - marked.first));
  const __m256i other = _mm256_set1_epi8(static_cast<char>(marked.other));
  const __m256i another = _mm256_set1_epi8(static_cast<char>(marked.another));
  for (std::size_t k = 0; k < blocks; ++k) {
    const char* const block = from + 64 * k;
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
    const __m256i lowEnds = _mm256_cmpeq_epi8(low, carriageReturn);
    const __m256i highEnds = _mm256_cmpeq_epi8(high, carriageReturn);
    const __m256i lowFeeds = _mm256_cmpeq_epi8(low, lineFeed);
    const __m256i highFeeds = _mm256_cmpeq_epi8(high, lineFeed);
    const __m256i lowOdd = _mm256_andnot_si256(_mm256_or_si256(lowEnds, lowFeeds),
                                               _mm256_cmpeq_epi8(_mm256_min_epu8(low, lastControl), low));
    const __m256i highOdd = _mm256_andnot_si256(_mm256_or_si256(highEnds, highFeeds),
                                                _mm256_cmpeq_epi8(_mm256_min_epu8(high, lastControl), high));
    const std::uint64_t lineEnds = std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(lowEnds))} |
                                   std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(highEnds))}
                                       << 32;
    const std::uint64_t lineFeeds =
        std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(lowFeeds))} |
        std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(highFeeds))} << 32;
    const bool noOdd = _mm256_testz_si256(_mm256_or_si256(lowOdd, highOdd), _mm256_or_si256(lowOdd, highOdd));
    if (!isUsual(noOdd ? lineEnds | lineFeeds : ~std::uint64_t{0}, lineEnds, lineFeeds, lineFeedFirst))
      return k;
    carriageReturns[k] = lineEnds;
    marks[k] = std::uint64_t{markedAvx2(low, first, span, other, another)} |
               std::uint64_t{markedAvx2(high, first, span, other, another)} << 32;
  }
  return blocks;
}
#endif

#if defined(__x86_64__)
// A whole block in one register, and each comparison gives its 64-bit mask at once: about a third of
// the instructions of the AVX2 finder for a block, which a first scan of a long list spends a good
// part of its time in.
__attribute__((target("avx512f,avx512bw"))) std::size_t findUsualBlocksAvx512(
    const char* from, std::size_t blocks, bool lineFeedFirst, const MarkedBytes& marked,
    std::uint64_t* carriageReturns, std::uint64_t* marks) {
  const __m512i lastControl = _mm512_set1_epi8(31);
  const __m512i carriageReturn = _mm512_set1_epi8(kCarriageReturn);
  const __m512i lineFeed = _mm512_set1_epi8(kLineFeed);
  const __m512i first = _mm512_set1_epi8(static_cast<char>(marked.first));
  const __m512i span = _mm512_set1_epi8(static_cast<char>(marked.last - marked.first));
  const __m512i other = _mm512_set1_epi8(static_cast<char>(marked.other));
  const __m512i another = _mm512_set1_epi8(static_cast<char>(marked.another));
  for (std::size_t k = 0; k < blocks; ++k) {
    const __m512i bytes = _mm512_loadu_si512(from + 64 * k);
    const std::uint64_t controls = _mm512_cmple_epu8_mask(bytes, lastControl);
    const std::uint64_t lineEnds = _mm512_cmpeq_epi8_mask(bytes, carriageReturn);
    const std::uint64_t lineFeeds = _mm512_cmpeq_epi8_mask(bytes, lineFeed);
    if (!isUsual(controls, lineEnds, lineFeeds, lineFeedFirst)) return k;
    carriageReturns[k] = lineEnds;
    marks[k] = _mm512_cmple_epu8_mask(_mm512_sub_epi8(bytes, first), span) |
               _mm512_cmpeq_epi8_mask(bytes, other) | _mm512_cmpeq_epi8_mask(bytes, another);
  }
  return blocks;
}
#endif

std::vector<NamedUsualBlockFinder> chooseUsualBlockFinders() {
  std::vector<NamedUsualBlockFinder> finders;
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
    finders.push_back({"AVX-512", findUsualBlocksAvx512});
  }
#endif
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("avx2")) finders.push_back({"AVX2", findUsualBlocksAvx2});
#endif
#if defined(__SSE2__)
  finders.push_back({"SSE2", findUsualBlocksSse2});
#endif
  finders.push_back({"bytewise", findUsualBlocksBytewise});
  return finders;
}

}  // namespace

std::span<const NamedUsualBlockFinder> usualBlockFinders() {
  static const std::vector<NamedUsualBlockFinder> finders = chooseUsualBlockFinders();
  return finders;
}

TextFile::BlockMasks TextFile::maskBlock(const char* from) {
  BlockMasks masks;
#if defined(__SSE2__)
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * part));
    const __m128i others = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kNul)),
                                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kCtrlZ)));
    const __m128i lineFeeds = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kLineFeed));
    const __m128i carriageReturns = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kCarriageReturn));
    const int shift = 16 * part;
    masks.carriageReturns |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(carriageReturns))}
                             << shift;
    masks.lineFeeds |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(lineFeeds))} << shift;
    masks.others |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(others))} << shift;
  }
#else
  for (std::size_t i = 0; i < kBlockBytes; ++i) {
    const char c = from[i];
    if (c == kCarriageReturn) masks.carriageReturns |= std::uint64_t{1} << i;
    if (c == kLineFeed) masks.lineFeeds |= std::uint64_t{1} << i;
    if (c == kNul || c == kCtrlZ) masks.others |= std::uint64_t{1} << i;
  }
#endif
  return masks;
}

namespace {

// The read buffers of the program. A reader hands its buffer back when it is done, and the next
// reader takes it: a batch opens the list twice for every envelope, and a buffer this large would
// otherwise be mapped afresh, page-faulted in and unmapped each time. No more are kept than were in
// use at once (the list and the letter file).
class ReadBuffers {
 public:
  ~ReadBuffers() {
    for (char* buffer : spare_) ::operator delete[](buffer, kBufferAlignment);
  }
  char* take() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (spare_.empty()) return static_cast<char*>(::operator new[](kBufferSize, kBufferAlignment));
    char* buffer = spare_.back();
    spare_.pop_back();
    return buffer;
  }
  void giveBack(char* buffer) {
    const std::lock_guard<std::mutex> lock(mutex_);
    spare_.push_back(buffer);
  }

 private:
  std::mutex mutex_;
  std::vector<char*> spare_;
};

ReadBuffers& readBuffers() {
  static ReadBuffers buffers;
  return buffers;
}

}  // namespace

void TextFile::BufferReturn::operator()(char* buffer) const {
  readBuffers().giveBack(buffer);
}

TextFile::TextFile(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)), buffer_(readBuffers().take()), readSize_(kBufferSize) {}

bool TextFile::fill() {
  if (physicalEnd_) return false;
  // A scan of a long list reads block after block: a signal or Ctrl-C is heard between them, and
  // any read may wait for the disk, so the keyboard is asked now if the time has come. Bytes kept in
  // memory (the letter of each letter of a batch) are checked as a line is.
  if (source_->readsFromMemory()) {
    checkInterruption();
  } else {
    checkInterruptionNow();
  }
  // The small reads after a resume go on after the bytes at hand while the buffer has room, so that
  // a resume a few lines back finds them still there. A read that does not fit starts the buffer
  // over with the last page of those bytes, where the entry a lookup stopped in usually begins, so
  // that its next resume need not read them again; the read then stays on a page boundary.
  if (end_ + readSize_ > kBufferSize) {
    const std::size_t kept = end_ >= kKeptPage ? kKeptPage : 0;
    std::memmove(buffer_.get(), buffer_.get() + end_ - kept, kept);
    bufferStart_ += end_ - kept;
    end_ = kept;
  }
  begin_ = end_;
  const std::size_t got = source_->read(buffer_.get() + end_, std::min(readSize_, kBufferSize - end_));
  readSize_ = std::min(kBufferSize, 2 * readSize_);
  if (got == 0) {
    physicalEnd_ = true;
    return false;
  }
  end_ += got;
  heldStart_ = bufferStart_;
  held_ = end_;
  return true;
}

std::optional<TextPosition> TextFile::nextLineStart() {
  // Nothing read yet, or nothing since a rewind: NUL bytes at the top are not passed over until a
  // line is read.
  if (!ended_ && position() == TextPosition{}) return TextPosition{};
  if (atEnd()) return std::nullopt;
  return position();
}

bool TextFile::rewind() {
  return resume(TextPosition{});
}

bool TextFile::resume(const TextPosition& at) {
  if (at.offset >= bufferStart_ && at.offset - bufferStart_ <= end_) {
    // Still in the buffer: no need to read it again.
    begin_ = static_cast<std::size_t>(at.offset - bufferStart_);
  } else if (held_ != 0 && at.offset >= heldStart_ && at.offset - heldStart_ < held_) {
    // Still among the bytes last read: the window is put back over them, and the source where their
    // read left it.
    if (!source_->seek(heldStart_ + held_)) return false;
    bufferStart_ = heldStart_;
    end_ = held_;
    begin_ = static_cast<std::size_t>(at.offset - heldStart_);
    physicalEnd_ = false;
    readSize_ = std::min(kBufferSize, 2 * std::max(held_, kResumedReadSize));
  } else {
    if (!source_->seek(at.offset)) return false;
    bufferStart_ = at.offset;
    begin_ = end_ = 0;
    physicalEnd_ = false;
    readSize_ = kResumedReadSize;
  }
  ended_ = false;
  lineFeedEndsLine_ = at.lineFeedEndsLine;
  afterBareLineFeed_ = at.afterBareLineFeed;
  return true;
}

TextPosition TextFile::startOf(std::string_view line) const {
  if (slowLine_) return slowLineStart_;
  // A line found in the buffer from its block masks starts right after a CR LF pair, or where the
  // reader stood with nothing pending.
  return {bufferStart_ + static_cast<std::uint64_t>(line.data() - buffer_.get()), false, false};
}

bool TextFile::atEnd() {
  // Most lines begin with an ordinary character right in the buffer.
  if (begin_ != end_ && !ended_ && !lineFeedEndsLine_ && !matters(buffer_[begin_])) return false;
  for (;;) {
    if (ended_) return true;
    if (begin_ == end_ && !fill()) {
      ended_ = true;
      return true;
    }
    const char c = buffer_[begin_];
    if (c == kNul) {
      ++begin_;
      continue;
    }
    if (c == kLineFeed && lineFeedEndsLine_) {
      lineFeedEndsLine_ = false;
      ++begin_;
      continue;
    }
    lineFeedEndsLine_ = false;
    if (c == kCtrlZ) {
      ended_ = true;
      return true;
    }
    return false;
  }
}

std::string_view TextFile::readLine() {
  if (atEnd()) fatalStop(kInputPastEnd);

  // The line is returned straight from the buffer while it lies there in one piece; a dropped NUL
  // or the end of the buffer moves what has been read so far into line_.
  std::size_t copied = 0;
  const char* span = nullptr;
  std::size_t spanLength = 0;
  const auto keepSpan = [&] {
    if (spanLength != 0) std::memcpy(line_ + copied, span, spanLength);
    copied += spanLength;
    spanLength = 0;
  };

  for (;;) {
    const std::size_t length = copied + spanLength;
    if (length == kMaxLineLength) break;  // the rest of the physical line comes with the next read
    if (begin_ == end_) {
      keepSpan();
      if (!fill()) {
        ended_ = true;
        break;
      }
    }
    const char* from = buffer_.get() + begin_;
    if (spanLength == 0) span = from;
    const char* limit = from + std::min(end_ - begin_, kMaxLineLength - length);
    const char* hit = findByteThatMatters(from, limit);
    if (hit != from) afterBareLineFeed_ = false;
    spanLength += static_cast<std::size_t>(hit - from);
    begin_ = static_cast<std::size_t>(hit - buffer_.get());
    if (hit == limit) continue;

    const char c = *hit;
    if (c == kCtrlZ) {
      ended_ = true;
      break;
    }
    ++begin_;
    if (c == kNul) {
      keepSpan();
    } else if (c == kLineFeed) {
      ++spanLength;
      afterBareLineFeed_ = true;
    } else if (afterBareLineFeed_) {  // a CR right after a lone LF
      ++spanLength;
      afterBareLineFeed_ = false;
    } else {
      // Take the LF of a CR LF pair at once when it is at hand; across a block edge it waits.
      if (begin_ != end_ && buffer_[begin_] == kLineFeed) {
        ++begin_;
      } else {
        lineFeedEndsLine_ = true;
      }
      break;
    }
  }

  if (copied == 0) return {span, spanLength};
  keepSpan();
  return {line_, copied};
}

}  // namespace kestran
