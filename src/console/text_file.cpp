#include "console/text_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "console/fatal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestran {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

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

}  // namespace

TextFile::TextFile(std::unique_ptr<ByteSource> source) : source_(std::move(source)), buffer_(kBufferSize) {}

bool TextFile::fill() {
  if (physicalEnd_) return false;
  begin_ = 0;
  end_ = source_->read(buffer_.data(), buffer_.size());
  if (end_ == 0) physicalEnd_ = true;
  return end_ != 0;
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
    const char* from = buffer_.data() + begin_;
    if (spanLength == 0) span = from;
    const char* limit = from + std::min(end_ - begin_, kMaxLineLength - length);
    const char* hit = findByteThatMatters(from, limit);
    if (hit != from) afterBareLineFeed_ = false;
    spanLength += static_cast<std::size_t>(hit - from);
    begin_ = static_cast<std::size_t>(hit - buffer_.data());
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
