#include "files/text/unws.h"

namespace kestran::files {

namespace {

constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfText = '\x1a';
constexpr char kSoftHyphen = '\x1f';
constexpr char kLastControl = '\x1f';
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kBlock = 1 << 16;

char plain(char byte) {
  return static_cast<char>(static_cast<unsigned char>(byte) & 0x7F);
}

// A print control, a soft hyphen or 0x1E: bytes that leave nothing in the text.
bool isDropped(char plainByte) {
  return plainByte != '\0' && plainByte <= kLastControl && plainByte != kTab && plainByte != kLineFeed &&
         plainByte != kCarriageReturn && plainByte != kEndOfText;
}

}  // namespace

void Unws::write(std::string_view bytes) {
  for (const char byte : bytes) {
    if (ended_) break;
    // A soft line end (0x8D 0x0A), a soft space (0xA0) and soft letters are their plain selves once
    // the high bit is cleared.
    take(plain(byte));
  }
  if (text_.size() >= kBlock) flush();
}

void Unws::take(char c) {
  if (afterCarriageReturn_) {
    afterCarriageReturn_ = false;
    if (c == kLineFeed) return;  // CR LF is one line end
  }
  if (hyphenWaits_) {
    // A word broken at the end of a line keeps its hyphen, even with print controls between it and
    // the line end; elsewhere the hyphen was only a hint.
    if (isDropped(c) && c != kSoftHyphen) return;
    hyphenWaits_ = false;
    if (c == kCarriageReturn || c == kLineFeed) text_ += '-';
  }
  if (c == kEndOfText) {
    ended_ = true;
  } else if (c == kCarriageReturn || c == kLineFeed) {
    // CR LF, a lone CR and a lone LF all end a line.
    text_ += kLineEnd;
    lineOpen_ = false;
    afterCarriageReturn_ = c == kCarriageReturn;
  } else if (c == kSoftHyphen) {
    hyphenWaits_ = true;
  } else if (!isDropped(c)) {
    text_ += c;
    lineOpen_ = true;
  }
}

void Unws::finish() {
  // A soft hyphen at the very end has no line end after it.
  if (lineOpen_) text_ += kLineEnd;
  flush();
}

void Unws::flush() {
  if (!text_.empty()) out_(text_);
  text_.clear();
}

std::string unws(std::string_view document) {
  std::string text;
  text.reserve(document.size());
  Unws cleaning([&](std::string_view bytes) { text += bytes; });
  cleaning.write(document);
  cleaning.finish();
  return text;
}

}  // namespace kestran::files
