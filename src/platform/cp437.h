#pragma once
// Code page 437: the PC's glyph for each byte, and the byte for a typed character.
#include <array>
#include <optional>
#include <string>

namespace kestran {

// The Unicode code point shown for a screen byte (0 shows as a blank).
char32_t cp437Glyph(unsigned char byte);
// The byte of a typed character, if the PC keyboard has one.
std::optional<unsigned char> cp437Byte(char32_t codePoint);
// The glyph shown for each screen byte in the current locale (LC_CTYPE), one column each: the PC's
// glyph where the locale's character set has it as a single-column character, else a plain ASCII
// stand-in ("+", "-" and "|" for box lines, "?" for the rest). In a UTF-8 locale every glyph is the
// PC's own.
std::array<char32_t, 256> cp437GlyphsForLocale();
// A screen byte as UTF-8: bytes 32 to 126 as themselves, all others as their glyph.
std::string cp437Utf8(unsigned char byte);
// A code point of up to U+FFFF (every glyph is one) as UTF-8.
std::string utf8Of(char32_t codePoint);

}  // namespace kestran
