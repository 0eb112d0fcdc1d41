#pragma once
// The helpers the address book readers share: a file's text made UTF-8 from the form its byte-order
// mark or its NUL bytes show, its lines, and values converted from a character set named.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::files {

// The file's text in UTF-8: a UTF-8 byte-order mark taken off, UTF-16 (with a mark, or with every
// second byte NUL) converted. Other bytes are left as they are, for their reader to judge.
std::string utf8Text(std::string_view bytes, const std::string& file);

struct TextLine {
  std::string_view text;  // without its line end
  std::uint64_t number;   // as an editor counts lines
};

// The lines of a text, split at CR LF, LF or CR.
std::vector<TextLine> textLines(std::string_view text);

// A value in the character set named, converted to UTF-8; empty `encoding`: the value must be UTF-8.
// A value that is not in it is a FilesError with `place` ("book.vcf, line 3, property ADR").
std::string toUtf8(std::string_view value, const std::string& encoding, const std::string& place);

// "line 3", or "book.vcf, line 3" where a file is named: how a note names a place in a file.
std::string linePlace(const std::string& file, std::uint64_t line);

// The text with capitals A to Z made small.
std::string asciiLowered(std::string_view text);

}  // namespace kestran::files
