/*
 * Translates between screen bytes, Unicode code points and UTF-8 through one constant table
 * indexed by byte. The locale-dependent path copies that table and replaces what the current
 * character set cannot show in one column; the other conversions read the table directly and
 * ignore the locale. Typed characters go the opposite way, by a search of the table's upper half.
 */
#include "platform/cp437.h"

#include <langinfo.h>

#include <array>
#include <climits>
#include <cwchar>
#include <string_view>

namespace kestran {

namespace {

// The glyphs of the PC's text display, byte by byte.
// clang-format off
constexpr std::array<char32_t, 256> kGlyphs = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};
// clang-format on

bool isUtf8Locale() {
  const std::string_view codeset = nl_langinfo(CODESET);
  return codeset == "UTF-8" || codeset == "utf8";
}

// Whether the locale's character set holds the glyph as one character of one column, so that the
// terminal shows it where the PC would.
bool localeShows(char32_t glyph) {
  // A fresh conversion state makes each test independent of the one before. The width test also
  // drops glyphs that the locale encodes but shows two columns wide, which would shift the rest of
  // a row.
  const wchar_t wide = static_cast<wchar_t>(glyph);
  std::mbstate_t state{};
  char bytes[MB_LEN_MAX];
  return std::wcrtomb(bytes, wide, &state) != static_cast<std::size_t>(-1) && wcwidth(wide) == 1;
}

// An ASCII character that looks enough like the glyph to keep a screen readable.
char32_t standIn(char32_t glyph) {
  switch (glyph) {
    case U'\u00A0':  // the PC's blank that is not a word break
      return U' ';
    case U'\u2500':
    case U'\u2550':
      return U'-';
    case U'\u2502':
    case U'\u2551':
      return U'|';
    default:
      break;
  }
  // The other box lines are corners, junctions and crossings.
  if (glyph >= U'\u2500' && glyph <= U'\u257F') return U'+';
  // Blocks and shades start at U+2580, just past the box range, so they end here with the accented
  // and Greek letters.
  return U'?';
}

}  // namespace

// Reads the locale in force at the call, so setlocale must come first, as it does in the curses
// terminal's start; a later change of locale needs a new table.
std::array<char32_t, 256> cp437GlyphsForLocale() {
  std::array<char32_t, 256> glyphs = kGlyphs;
  if (isUtf8Locale()) return glyphs;
  for (char32_t& glyph : glyphs) {
    // The test is on the code point, not the byte: byte 1 holds U+263A and is checked too, while
    // ASCII passes untouched.
    if (glyph >= 0x80 && !localeShows(glyph)) glyph = standIn(glyph);
  }
  return glyphs;
}

char32_t cp437Glyph(unsigned char byte) {
  return kGlyphs[byte];
}

std::optional<unsigned char> cp437Byte(char32_t codePoint) {
  if (codePoint >= 32 && codePoint < 127) return static_cast<unsigned char>(codePoint);
  // The search starts at 128, so the symbols of bytes 1 to 31 and 127 give no byte and cannot be
  // mistaken for control codes. U+00E9 is found at 130.
  for (int b = 128; b < 256; ++b) {
    if (kGlyphs[b] == codePoint) return static_cast<unsigned char>(b);
  }
  return std::nullopt;
}

std::string utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Three bytes are the longest form made: U+2500 becomes E2 94 80. A code point above U+FFFF
    // would spoil the lead byte.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Control bytes become pictures as well: 10 gives U+25D9, not a line feed, so a caller that needs
// its line ends must pass them around this call.
std::string cp437Utf8(unsigned char byte) {
  return utf8Of(kGlyphs[byte]);
}

}  // namespace kestran
