#pragma once
// Code page 437: the PC's glyph for each byte, and the byte for a typed character.
#include <optional>
#include <string>

namespace kestran {

// The Unicode code point shown for a screen byte (0 shows as a blank).
char32_t cp437Glyph(unsigned char byte);
// The byte of a typed character, if the PC keyboard has one.
std::optional<unsigned char> cp437Byte(char32_t codePoint);
// A screen byte as UTF-8: bytes 32 to 126 as themselves, all others as their glyph.
std::string cp437Utf8(unsigned char byte);

}  // namespace kestran
