#include "files/io/encodings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/message_text.h"
#include "files/io/files_error.h"
#include "files/io/iconv_conversion.h"
#include "platform/utf8.h"

namespace kestran::files {

namespace {

constexpr const char* kUtf8 = "UTF-8";
constexpr std::size_t kInputBlock = 1 << 16;
// How much of the text before a bad byte a message quotes.
constexpr std::size_t kQuotedBefore = 20;
constexpr std::string_view kTheByte = "the byte {BYTE}";
constexpr std::string_view kTheByteAfter = "the byte {BYTE} after \"{BEFORE}\"";
constexpr std::string_view kNotUtf8 =
    "{PLACE}: not UTF-8 text ({DETAIL}): name the file's character set with --encoding, for example "
    "--encoding windows-1252";
constexpr std::string_view kUtf16 =
    "the file is {FORM}, not UTF-8: name it with --encoding UTF-16, or convert it first with iconv -f UTF-16 "
    "-t UTF-8";
constexpr std::string_view kUnknownEncoding =
    "--encoding {NAME}: iconv knows no character set of that name (iconv -l lists them)";
constexpr std::string_view kEndsInsideCharacter = "the file ends inside a character of {SET}";
constexpr std::string_view kNoCharacterOf = "the byte {BYTE} is no character of {SET}";

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The bad byte and the text before it: "the byte 0xE9 after \"Ren\"".
std::string notUtf8Detail(std::string_view text, std::size_t at) {
  const std::string byte = hexByte(static_cast<unsigned char>(text[at]));
  const std::string detail = filled(kTheByte, {{"BYTE", byte}});
  if (at == 0) return detail;
  // The quote starts on a whole character, so that the message itself is UTF-8.
  std::size_t from = at > kQuotedBefore ? at - kQuotedBefore : 0;
  while (from < at && isContinuation(static_cast<unsigned char>(text[from]))) ++from;
  std::string_view before = text.substr(from, at - from);
  if (firstNonUtf8(before) != std::string_view::npos) return detail;
  for (char c : before) {
    if (static_cast<unsigned char>(c) < 0x20) return detail;
  }
  return filled(kTheByteAfter, {{"BYTE", byte}, {"BEFORE", std::string(before)}});
}

std::string unknownEncoding(const std::string& name) {
  return filled(kUnknownEncoding, {{"NAME", visibleText(name)}});
}

}  // namespace

std::size_t utf8CharacterLength(std::string_view text, std::size_t at) {
  const std::optional<Utf8Character> character = decodeUtf8(text.substr(at));
  return character ? character->length : 0;
}

std::size_t firstNonUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8CharacterLength(text, i);
    if (length == 0) return i;
    i += length;
  }
  return std::string_view::npos;
}

std::optional<std::string_view> utf16Form(std::string_view start) {
  if (start.starts_with("\xFF\xFE")) return "UTF-16LE";
  if (start.starts_with("\xFE\xFF")) return "UTF-16BE";
  // Latin text in UTF-16 has a NUL in every other byte; a text of one byte per character has none,
  // or has them everywhere, never in step.
  const std::size_t looked = std::min<std::size_t>(start.size(), 256) & ~std::size_t{1};
  if (looked < 4) return std::nullopt;
  std::size_t evenNuls = 0;
  std::size_t oddNuls = 0;
  for (std::size_t i = 0; i < looked; ++i) {
    if (start[i] == '\0') ++(i % 2 == 0 ? evenNuls : oddNuls);
  }
  const std::size_t pairs = looked / 2;
  if (oddNuls * 4 >= pairs * 3 && evenNuls * 4 < pairs) return "UTF-16LE";
  if (evenNuls * 4 >= pairs * 3 && oddNuls * 4 < pairs) return "UTF-16BE";
  return std::nullopt;
}

std::string hexByte(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

std::size_t wholeUtf8Prefix(std::string_view text) {
  std::size_t at = text.size();
  for (std::size_t back = 0; back < 4 && at > 0; ++back) {
    const auto byte = static_cast<unsigned char>(text[at - 1]);
    if (!isContinuation(byte)) {
      // A byte that begins no sequence is cut nowhere: the check of the text names it.
      const std::size_t length = utf8SequenceLength(byte);
      return back + 1 >= length ? text.size() : at - 1;
    }
    --at;
  }
  return text.size();
}

std::string notUtf8Message(std::string_view place, std::string_view text, std::size_t at) {
  return filled(kNotUtf8, {{"PLACE", std::string(place)}, {"DETAIL", notUtf8Detail(text, at)}});
}

std::string utf16Message(std::string_view form) {
  return filled(kUtf16, {{"FORM", std::string(form)}});
}

void requireKnownEncoding(const std::string& name) {
  if (!IconvConversion::available(kUtf8, name.c_str())) throw FilesError{unknownEncoding(name)};
}

struct ConvertingSource::State {
  State(ByteSource& source, const std::string& name)
      : from(source), encoding(name), conversion(kUtf8, name.c_str(), unknownEncoding(name)) {}

  ByteSource& from;
  std::string encoding;
  IconvConversion conversion;
  char input[kInputBlock];
  std::size_t inputStart = 0;
  std::size_t inputEnd = 0;
  bool sourceEnded = false;
  bool finished = false;
  std::optional<std::string> fault;

  // Moves what is left to the front and reads more after it; false at the source's end.
  bool readMore() {
    std::memmove(input, input + inputStart, inputEnd - inputStart);
    inputEnd -= inputStart;
    inputStart = 0;
    if (sourceEnded || inputEnd == sizeof input) return false;
    const std::size_t got = from.read(input + inputEnd, sizeof input - inputEnd);
    if (got == 0) sourceEnded = true;
    inputEnd += got;
    return got != 0;
  }
};

ConvertingSource::ConvertingSource(ByteSource& from, const std::string& encoding)
    : state_(std::make_unique<State>(from, encoding)) {}

ConvertingSource::~ConvertingSource() = default;

std::size_t ConvertingSource::read(char* buffer, std::size_t size) {
  State& s = *state_;
  if (s.fault) throw EncodingFault{*s.fault};
  char* out = buffer;
  std::size_t outLeft = size;
  for (;;) {
    if (s.inputStart == s.inputEnd && !s.readMore()) {
      if (!s.finished) {
        // The end of the text: a set with shift states writes what it still holds.
        s.conversion.finish(out, outLeft);
        s.finished = true;
      }
      return size - outLeft;
    }
    const char* in = s.input + s.inputStart;
    std::size_t inLeft = s.inputEnd - s.inputStart;
    const int error = s.conversion.convert(in, inLeft, out, outLeft);
    s.inputStart = static_cast<std::size_t>(in - s.input);
    const std::size_t produced = size - outLeft;
    if (error == 0 || error == E2BIG) {
      if (produced != 0) return produced;
      continue;
    }
    if (error == EINVAL) {
      // A character cut by the end of the block: read on, unless the file ends inside it.
      if (produced != 0) return produced;
      if (s.readMore()) continue;
      s.fault = filled(kEndsInsideCharacter, {{"SET", visibleText(s.encoding)}});
    } else {
      s.fault = filled(kNoCharacterOf, {{"BYTE", hexByte(static_cast<unsigned char>(s.input[s.inputStart]))},
                                        {"SET", visibleText(s.encoding)}});
    }
    if (produced != 0) return produced;
    throw EncodingFault{*s.fault};
  }
}

}  // namespace kestran::files
