#include "files/unws.h"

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
      // A word broken at the end of a line keeps its hyphen; elsewhere the hyphen was only a hint.
      const bool endsLine = i + 1 < document.size() && (plain(document[i + 1]) == kCarriageReturn ||
                                                        plain(document[i + 1]) == kLineFeed);
      if (endsLine) {
        text += '-';
        lineOpen = true;
      }
      continue;
    }
    if (c != '\0' && c <= kLastControl && c != kTab) continue;  // print controls and 0x1E
    text += c;
    lineOpen = true;
  }
  if (lineOpen) text += kLineEnd;
  return text;
}

}  // namespace kestran::files
