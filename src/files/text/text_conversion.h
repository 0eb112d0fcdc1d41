#pragma once
// Text files between today's tools and the program: UTF-8 (or another character set) with LF line
// ends one way, code page 437 with CR LF line ends, as the program reads its lists and letters, the
// other.
#include <string>
#include <string_view>
#include <vector>

#include "console/dos_files.h"
#include "files/io/output.h"

namespace kestran::files {

// The text as the program reads it: code page 437, every line ended by CR LF, no control character
// but TAB, and nothing of a Ctrl-Z at the end. `encoding` empty is UTF-8, with or without a
// byte-order mark; line ends are LF, CR LF or CR. A character code page 437 lacks is transliterated
// and noted once per line. Text that is not UTF-8 (or not of the character set named) is a
// FilesError naming the line; what was written by then must be thrown away.
void textToCodePage(ByteSource& text, const std::string& encoding, const BytesSink& out,
                    const NoteSink& note);

// A list, a letter or printed output as UTF-8 with LF line ends, read as the program reads it: the
// text ends at a Ctrl-Z, and NUL bytes are dropped.
void codePageToUtf8(ByteSource& text, const BytesSink& out, const NoteSink& note);

struct TextResult {
  std::string text;
  std::vector<std::string> notes;
};
TextResult textToCodePage(std::string_view text, const std::string& encoding = {});
TextResult codePageToUtf8(std::string_view text);

}  // namespace kestran::files
