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

char plain(char byte) {
  return static_cast<char>(static_cast<unsigned char>(byte) & 0x7F);
}

// A print control, a soft hyphen or 0x1E: bytes that leave nothing in the text.
bool isDropped(char plainByte) {
  return plainByte != '\0' && plainByte <= kLastControl && plainByte != kTab && plainByte != kLineFeed &&
         plainByte != kCarriageReturn && plainByte != kEndOfText;
}

// Whether the line ends at `from` once the print controls are gone. A soft hyphen there is no print
// control: it is the one that may end the line.
bool lineEndsAt(std::string_view document, std::size_t from) {
  while (from < document.size() && isDropped(plain(document[from])) && plain(document[from]) != kSoftHyphen) {
    ++from;
  }
  if (from == document.size()) return false;
  const char c = plain(document[from]);
  return c == kCarriageReturn || c == kLineFeed;
}

}  // namespace

std::string unws(std::string_view document) {
  std::string text;
  text.reserve(document.size());
  bool lineOpen = false;  // characters stand on the current line
  for (std::size_t i = 0; i < document.size(); ++i) {
    // A soft line end (0x8D 0x0A), a soft space (0xA0) and soft letters are their plain selves once
    // the high bit is cleared.
    const char c = plain(document[i]);
    if (c == kEndOfText) break;
    if (c == kCarriageReturn || c == kLineFeed) {
      // CR LF, a lone CR and a lone LF all end a line.
      if (c == kCarriageReturn && i + 1 < document.size() && plain(document[i + 1]) == kLineFeed) ++i;
      text += kLineEnd;
      lineOpen = false;
      continue;
    }
    if (c == kSoftHyphen) {
      // A word broken at the end of a line keeps its hyphen, even with print controls between it and
      // the line end; elsewhere the hyphen was only a hint.
      if (lineEndsAt(document, i + 1)) {
        text += '-';
        lineOpen = true;
      }
      continue;
    }
    if (isDropped(c)) continue;
    text += c;
    lineOpen = true;
  }
  if (lineOpen) text += kLineEnd;
  return text;
}

}  // namespace kestran::files
