#pragma once
// Plain text from a word processor's document file, whose formatting is buried in the bytes: high
// bits set on letters, soft line ends and spaces, soft hyphens and print controls.
#include <string>
#include <string_view>

namespace kestran::files {

// The text with CR LF line ends; dot-command lines are kept, and a Ctrl-Z ends the text.
std::string unws(std::string_view document);

}  // namespace kestran::files
