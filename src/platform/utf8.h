#pragma once
// The one reading of UTF-8 that the program and its companion share: a character is taken only in
// its shortest form, never a surrogate, never past U+10FFFF, as Unicode defines it (its table 3-7).
#include <cstddef>
#include <optional>
#include <string_view>

namespace kestran {

struct Utf8Character {
  char32_t codePoint = 0;
  std::size_t length = 0;  // its bytes, 1 to 4
};

// How many bytes the sequence a first byte begins must have (1 below 0x80), or 0 for a byte that
// begins none: a continuation byte, 0xC0, 0xC1 and 0xF5 to 0xFF.
std::size_t utf8SequenceLength(unsigned char lead);

// The character `text` starts with, or nothing when its first bytes are none: a stray byte, a form
// longer than needed, a sequence cut off, a surrogate, or a value past U+10FFFF.
std::optional<Utf8Character> decodeUtf8(std::string_view text);

}  // namespace kestran
