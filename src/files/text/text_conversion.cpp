/*
 * Converts text between UTF-8 and code page 437, a block at a time. Towards the code page,
 * textToCodePage reads the source, through a ConvertingSource when an encoding is named, settles
 * the byte-order mark on the first block and hands the rest to ToCodePage, which sends it to the
 * sink line by line or in pieces. The way back is one loop in codePageToUtf8. Both keep their
 * state across blocks, because a CR LF may be cut between two reads. The overloads that return a
 * TextResult run the same code over memory and collect what the sinks receive.
 */
#include "files/text/text_conversion.h"

#include <functional>
#include <memory>
#include <optional>

#include "console/message_text.h"
#include "files/io/byte_sources.h"
#include "files/io/code_page.h"
#include "files/io/encodings.h"
#include "files/io/files_error.h"

namespace kestran::files {

namespace {

constexpr std::size_t kBlock = 1 << 16;
// A line is converted in pieces of about this size, so that one without an end takes no more memory.
constexpr std::size_t kPiece = 1 << 16;
constexpr char kCtrlZ = '\x1a';
constexpr std::string_view kCrLf = "\r\n";

constexpr std::string_view kCtrlZLeftOut = "line {LINE}: a Ctrl-Z, where the program would end the text: left out";
constexpr std::string_view kControlLeftOut = "line {LINE}: a control character ({BYTE}) left out";
constexpr std::string_view kNulsDropped = "line {LINE}: NUL bytes left out, as the program drops them";
constexpr std::string_view kEndsAtCtrlZ =
    "line {LINE}: the text ends at a Ctrl-Z, as the program reads it: the {COUNT} bytes after it are left out";
constexpr std::string_view kUnreadable = "line {LINE}: {WHY}";

std::string lineName(std::uint64_t line) {
  return "line " + std::to_string(line);
}

// Holds the state of the line under way, so take may get the text cut at any byte. end must follow
// the last take, or a last line without a line end is lost. Both sinks are kept by reference and
// have to outlive the object.
class ToCodePage {
 public:
  ToCodePage(bool converted, const BytesSink& out, const NoteSink& note)
      : converted_(converted), out_(out), note_(note) {
    transliterations_.startPlace(lineName(line_));
  }

  void take(std::string_view bytes) {
    for (const char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      // The CR has already ended the line, so its LF is skipped even when it opens the next block:
      // "a\r\nb" has one line end, "a\n\rb" has two.
      if (afterCarriageReturn_) {
        afterCarriageReturn_ = false;
        if (c == '\n') continue;  // the LF of a CR LF
      }
      if (c == '\r' || c == '\n') {
        endLine();
        afterCarriageReturn_ = c == '\r';
        continue;
      }
      if (c == kCtrlZ) {
        // Only the first Ctrl-Z of a run is remembered; its line is the one the note names.
        if (!pendingCtrlZ_) pendingCtrlZ_ = line_;
        continue;
      }
      // A C1 control is two bytes in UTF-8, 0xC2 and 0x80 to 0x9F: the second is its code point.
      const bool c1 = byte >= 0x80 && !text_.empty() && static_cast<unsigned char>(text_.back()) == 0xC2 &&
                      isLeftOutControl(byte);
      if (c1 || (byte < 0x80 && isLeftOutControl(byte))) {
        // The 0xC2 went into text_ as ordinary text one step earlier and has to go too, or half a
        // character would stay behind.
        if (c1) text_.pop_back();
        if (!notedControl_)
          note_(filled(kControlLeftOut, {{"LINE", std::to_string(line_)}, {"BYTE", hexByte(byte)}}));
        notedControl_ = true;
        continue;
      }
      // Must come before the append: the lines held back stand before this character in the
      // output.
      confirmCtrlZ();
      text_ += c;
      // A character cut at the end of the piece stays in text_ and goes out with the next one.
      if (text_.size() >= kPiece) writePiece(wholeUtf8Prefix(text_));
    }
  }

  void end() {
    // After a piece that emptied text_ the line is still open, which only wrotePart_ tells.
    if (!text_.empty() || wrotePart_) endLine();
    // A Ctrl-Z still pending has nothing but Ctrl-Z and line ends after it: the padding old tools
    // wrote, left out with the empty lines after it.
    transliterations_.sayCount();
  }

  std::uint64_t line() const { return line_; }

 private:
  // Text after a Ctrl-Z: it was no padding at the end, and the empty lines held back are lines.
  void confirmCtrlZ() {
    if (!pendingCtrlZ_) return;
    note_(filled(kCtrlZLeftOut, {{"LINE", std::to_string(*pendingCtrlZ_)}}));
    for (; heldBackLines_ > 0; --heldBackLines_) out_(kCrLf);
    pendingCtrlZ_.reset();
  }

  void endLine() {
    // A line that had text before its Ctrl-Z is not empty and is written at once; only the empty
    // lines from there on wait.
    if (pendingCtrlZ_ && text_.empty() && !wrotePart_) {
      ++heldBackLines_;
    } else {
      // Written before line_ moves on, so that a fault in the text names this line.
      writePiece(text_.size());
      out_(kCrLf);
    }
    wrotePart_ = false;
    ++line_;
    notedControl_ = false;
    transliterations_.startPlace(lineName(line_));
  }

  void writePiece(std::size_t length) {
    const std::string_view piece(text_.data(), length);
    if (!converted_) {
      // Only text that came without a converter is checked. The throw comes before this piece
      // reaches out_, but earlier pieces are already there.
      if (const std::size_t bad = firstNonUtf8(piece); bad != std::string_view::npos) {
        throw FilesError{notUtf8Message(lineName(line_), piece, bad)};
      }
    }
    // std::ref lets the encoder report to this very object, whose notes run on from piece to
    // piece. The piece is a view into text_, so the erase has to come after.
    out_(encoder_.encode(piece, std::ref(transliterations_), transliterations_.place()));
    text_.erase(0, length);
    wrotePart_ = wrotePart_ || length > 0;
  }

  bool converted_;
  const BytesSink& out_;
  const NoteSink& note_;
  Cp437Encoder encoder_;
  std::string text_;  // the current line's text not yet written, controls left out
  bool wrotePart_ = false;
  bool afterCarriageReturn_ = false;
  std::uint64_t line_ = 1;
  bool notedControl_ = false;
  // Initialised from note_, which must therefore stay declared above it.
  TransliterationNotes transliterations_{note_};
  std::optional<std::uint64_t> pendingCtrlZ_;  // the line of a Ctrl-Z that may be end padding
  std::uint64_t heldBackLines_ = 0;            // empty lines after it, written once text follows
};

}  // namespace

void textToCodePage(ByteSource& text, const std::string& encoding, const BytesSink& out,
                    const NoteSink& note) {
  std::unique_ptr<ConvertingSource> converter;
  ByteSource* source = &text;
  if (!encoding.empty()) {
    converter = std::make_unique<ConvertingSource>(text, encoding);
    source = converter.get();
  }
  ToCodePage writer(converter != nullptr, out, note);
  std::string block(kBlock, '\0');
  bool first = true;
  for (;;) {
    std::size_t got = 0;
    try {
      got = source->read(block.data(), block.size());
    } catch (const EncodingFault& fault) {
      // The writer has taken every block before the failed read, so its line is the one reached so
      // far.
      throw FilesError{filled(kUnreadable, {{"LINE", std::to_string(writer.line())}, {"WHY", fault.message}})};
    }
    if (got == 0) break;
    std::string_view bytes(block.data(), got);
    if (first) {
      first = false;
      if (!converter) {
        // Looked at before the first take, so that UTF-16 text stops the conversion with nothing
        // written.
        if (const auto form = utf16Form(bytes)) {
          throw FilesError{utf16Message(*form)};
        }
      }
      if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
    }
    writer.take(bytes);
  }
  writer.end();
}

void codePageToUtf8(ByteSource& text, const BytesSink& out, const NoteSink& note) {
  Cp437Decoder decoder;
  std::string line;
  std::uint64_t lineNumber = 1;
  bool afterCarriageReturn = false;
  bool notedNul = false;
  bool partWritten = false;
  std::optional<std::uint64_t> ctrlZLine;
  std::uint64_t afterCtrlZ = 0;  // bytes after it
  bool textAfterCtrlZ = false;   // other than Ctrl-Z and line ends, as old tools padded files with
  const auto endLine = [&] {
    out(decoder.decode(line));
    out("\n");
    line.clear();
    partWritten = false;
    ++lineNumber;
    notedNul = false;
  };
  std::string block(kBlock, '\0');
  while (const std::size_t got = text.read(block.data(), block.size())) {
    for (std::size_t i = 0; i < got; ++i) {
      const char c = block[i];
      if (ctrlZLine) {
        // The rest of the file is still read, to count it and to tell padding from text: "AB",
        // Ctrl-Z, "CD" gives a note with 2 bytes, while "AB" and three Ctrl-Z give none.
        ++afterCtrlZ;
        textAfterCtrlZ = textAfterCtrlZ || (c != kCtrlZ && c != '\r' && c != '\n');
        continue;
      }
      if (afterCarriageReturn) {
        afterCarriageReturn = false;
        if (c == '\n') continue;
      }
      if (c == '\r' || c == '\n') {
        endLine();
        afterCarriageReturn = c == '\r';
      } else if (c == kCtrlZ) {
        ctrlZLine = lineNumber;
      } else if (c == '\0') {
        if (!notedNul) note(filled(kNulsDropped, {{"LINE", std::to_string(lineNumber)}}));
        notedNul = true;
      } else {
        line += c;
        // Code page 437 has one byte for each character, so a long line can be cut anywhere.
        if (line.size() >= kPiece) {
          out(decoder.decode(line));
          line.clear();
          partWritten = true;
        }
      }
    }
  }
  // Ends a last line that has no line end of its own; a file that ends with one gets no extra
  // line.
  if (!line.empty() || partWritten) endLine();
  if (ctrlZLine && textAfterCtrlZ) {
    note(filled(kEndsAtCtrlZ, {{"LINE", std::to_string(*ctrlZLine)}, {"COUNT", std::to_string(afterCtrlZ)}}));
  }
}

TextResult textToCodePage(std::string_view text, const std::string& encoding) {
  TextResult result;
  const std::unique_ptr<ByteSource> source = memorySource(text);
  // A FilesError passes straight through, and the text collected so far is dropped with the local
  // result.
  textToCodePage(
      *source, encoding, [&](std::string_view bytes) { result.text += bytes; },
      [&](const std::string& note) { result.notes.push_back(note); });
  return result;
}

TextResult codePageToUtf8(std::string_view text) {
  TextResult result;
  const std::unique_ptr<ByteSource> source = memorySource(text);
  codePageToUtf8(
      *source, [&](std::string_view bytes) { result.text += bytes; },
      [&](const std::string& note) { result.notes.push_back(note); });
  return result;
}

}  // namespace kestran::files
