#pragma once
// Between the UTF-8 of today's files and code page 437, the PC's character set that the program
// prints and shows. glibc's iconv does the conversion.
#include <functional>
#include <string>
#include <string_view>

namespace kestran::files {

// A character that code page 437 lacks, and what was written in its place.
struct Transliteration {
  std::string character;  // UTF-8
  std::string written;    // code page 437
};
using TransliterationNote = std::function<void(const Transliteration&)>;

// The text in code page 437; each character without a byte of its own is transliterated ("ł" becomes
// "l") and passed to `note`. Text that is not UTF-8 is a FilesError with `where` in its message.
std::string cp437FromUtf8(std::string_view text, const TransliterationNote& note, std::string_view where);

// Code page 437 bytes as UTF-8.
std::string utf8FromCp437(std::string_view bytes);

}  // namespace kestran::files
