#pragma once
// The one rule of the control characters that text made for the program leaves out, in a list that
// import writes and a letter that text writes alike: the program, or the printer it sends the text
// to, would act on them instead of showing them.
#include <cstddef>
#include <string_view>

namespace kestran::files {

// The C0 controls but TAB, CR and LF (the line ends, which each reader takes first); DEL, U+007F,
// which in today's text is the control, though the program shows a byte 0x7F as a house; and the
// C1 controls, U+0080 to U+009F.
constexpr bool isLeftOutControl(char32_t codePoint) {
  return (codePoint < 0x20 && codePoint != '\t' && codePoint != '\r' && codePoint != '\n') ||
         (codePoint >= 0x7F && codePoint <= 0x9F);
}

// The bytes of such a control character at `at` in UTF-8 text: 1, or 2 for a C1 control (0xC2 and
// 0x80 to 0x9F); 0 for any other character.
constexpr std::size_t leftOutControlAt(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x80) return isLeftOutControl(byte) ? 1 : 0;
  if (byte != 0xC2 || at + 1 >= text.size()) return 0;
  return isLeftOutControl(static_cast<unsigned char>(text[at + 1])) ? 2 : 0;
}

}  // namespace kestran::files
