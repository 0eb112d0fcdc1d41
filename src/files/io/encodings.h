#pragma once
// The character sets of the files users bring: UTF-8 as today's tools write it, UTF-16 as some
// spreadsheets save it, and any other set iconv knows, named by the user.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/dos_files.h"
#include "files/io/control_characters.h"  // what a reader of the text leaves out

namespace kestran::files {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// How many bytes the UTF-8 character at `at` takes (1 for a byte below 128), or 0 when the bytes
// there are not one: a stray byte, an overlong or cut-off form, a surrogate, or past U+10FFFF.
std::size_t utf8CharacterLength(std::string_view text, std::size_t at);

// Where the first byte that breaks UTF-8 stands (an overlong form, a surrogate or a stray byte
// included), or npos when the text is UTF-8 throughout.
std::size_t firstNonUtf8(std::string_view text);

// "UTF-16LE" or "UTF-16BE" when the first bytes of a file are UTF-16: a byte-order mark, or text
// whose every second byte is NUL; nothing otherwise.
std::optional<std::string_view> utf16Form(std::string_view start);

// How long a start of the text holds whole UTF-8 characters only: where a piece of it can be cut.
std::size_t wholeUtf8Prefix(std::string_view text);

// "0x1A".
std::string hexByte(unsigned char byte);

// Why the text at `place` ("row 3", "line 2") is not UTF-8, naming the bad byte and the text
// before it, and what to do about it.
std::string notUtf8Message(std::string_view place, std::string_view text, std::size_t at);

// That a file is UTF-16 (`form` as utf16Form gives it), and how to read it all the same.
std::string utf16Message(std::string_view form);

// Bytes the character set named cannot hold: the converting source gives what came before them,
// then reports this on the next read, so that its reader can name the row or line they stand in.
struct EncodingFault {
  std::string message;
};

// A FilesError unless iconv can convert from the character set of that name to UTF-8.
void requireKnownEncoding(const std::string& name);

// The bytes of a file in another character set, converted to UTF-8 by iconv as they are read.
class ConvertingSource : public ByteSource {
 public:
  // A character set that iconv does not know is a FilesError.
  ConvertingSource(ByteSource& from, const std::string& encoding);
  ~ConvertingSource() override;
  ConvertingSource(const ConvertingSource&) = delete;
  ConvertingSource& operator=(const ConvertingSource&) = delete;

  // At least 8 bytes are asked for at a time, room for any converted character.
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kestran::files
