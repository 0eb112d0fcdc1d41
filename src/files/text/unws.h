#pragma once
// Plain text from a word processor's document file, whose formatting is buried in the bytes: high
// bits set on letters, soft line ends and spaces, soft hyphens and print controls.
#include <string>
#include <string_view>

#include "files/io/output.h"

namespace kestran::files {

// The same, block by block as the document is read, so that a document of any size takes little
// memory: each piece of text goes to `out` as soon as nothing that follows can change it.
class Unws {
 public:
  explicit Unws(BytesSink out) : out_(std::move(out)) {}
  // The next bytes of the document; nothing after a Ctrl-Z counts.
  void write(std::string_view bytes);
  // The end of the document: the last line is ended.
  void finish();

 private:
  void take(char plainByte);
  void flush();

  BytesSink out_;
  std::string text_;
  bool ended_ = false;           // a Ctrl-Z came
  bool lineOpen_ = false;        // characters stand on the current line
  bool afterCarriageReturn_ = false;  // a LF now is the end of the same line
  bool hyphenWaits_ = false;     // a soft hyphen, kept only when the line ends after it
};

// The text with CR LF line ends; dot-command lines are kept, and a Ctrl-Z ends the text.
std::string unws(std::string_view document);

}  // namespace kestran::files
