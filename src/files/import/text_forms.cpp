/*
 * Turns a file's bytes into UTF-8, cuts the text into numbered lines, and converts single values
 * whose character set is named apart from the file. A conversion that fails leaves here as a
 * FilesError that carries the file or place the caller gave, since the conversion itself knows
 * neither.
 */
#include "files/import/text_forms.h"

#include "console/message_text.h"
#include "files/io/byte_sources.h"
#include "files/io/encodings.h"
#include "files/io/files_error.h"

namespace kestran::files {

namespace {

constexpr std::string_view kNotInCharacterSet = "{PLACE}: the value is not {SET} text: {WHY}";
constexpr std::string_view kNotUtf8 =
    "{PLACE}: the value is not UTF-8 text (a byte {BYTE} after \"{BEFORE}\"), and the property names no "
    "CHARSET: name the file's character set with --encoding, for example --encoding windows-1252";

constexpr std::string_view kNotUtf16 = "the file is not {SET} text, as its first bytes say: {WHY}";
constexpr std::string_view kFileNotUtf16 =
    "{FILE}: the file is not {SET} text, as its first bytes say: {WHY}";
constexpr std::string_view kLine = "line {LINE}";
constexpr std::string_view kFileLine = "{FILE}, line {LINE}";
constexpr std::string_view kUnknownSet = "{PLACE}: {WHY}";

// Collects the converter's output in blocks until a read gives 0. Exceptions pass through, for the
// caller to add the place.
std::string converted(std::string_view bytes, const std::string& encoding) {
  const std::unique_ptr<ByteSource> source = memorySource(bytes);
  ConvertingSource converting(*source, encoding);
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = converting.read(buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

}  // namespace

std::string utf8Text(std::string_view bytes, const std::string& file) {
  if (bytes.starts_with(kUtf8ByteOrderMark)) return std::string(bytes.substr(kUtf8ByteOrderMark.size()));
  // At most the first 512 bytes decide the form; the conversion then takes the whole text, mark
  // included.
  const std::optional<std::string_view> form = utf16Form(bytes.substr(0, 512));
  if (!form) return std::string(bytes);
  try {
    std::string text = converted(bytes, std::string(*form));
    // iconv keeps the mark of a form named with its byte order.
    if (text.starts_with(kUtf8ByteOrderMark)) text.erase(0, kUtf8ByteOrderMark.size());
    return text;
  } catch (const EncodingFault& fault) {
    throw FilesError{filled(file.empty() ? kNotUtf16 : kFileNotUtf16,
                            {{"FILE", file}, {"SET", std::string(*form)}, {"WHY", fault.message}})};
  }
}

// The lines are views into `text`, whose bytes must outlive them. A line break at the end adds no
// empty line: "a\r\n\r\nb\n" gives "a", "" and "b", numbered 1 to 3.
std::vector<TextLine> textLines(std::string_view text) {
  std::vector<TextLine> lines;
  std::uint64_t number = 1;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    lines.push_back({text.substr(0, end), number++});
    if (end == std::string_view::npos) break;
    // CR LF goes as one break; taken singly it would give an extra empty line and shift the
    // numbers after it.
    text.remove_prefix(text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
  }
  return lines;
}

std::string toUtf8(std::string_view value, const std::string& encoding, const std::string& place) {
  if (encoding.empty()) {
    const std::size_t bad = firstNonUtf8(value);
    if (bad == std::string_view::npos) return std::string(value);
    // At most 20 bytes before the bad one are quoted: from 30 for a bad byte at 50, from 0 for one
    // at 5, where the unsigned subtraction would wrap.
    const std::size_t from = bad > 20 ? bad - 20 : 0;
    throw FilesError{filled(kNotUtf8, {{"PLACE", place},
                                       {"BYTE", hexByte(static_cast<unsigned char>(value[bad]))},
                                       {"BEFORE", visibleText(value.substr(from, bad - from))}})};
  }
  try {
    return converted(value, encoding);
  } catch (const EncodingFault& fault) {
    throw FilesError{
        filled(kNotInCharacterSet, {{"PLACE", place}, {"SET", encoding}, {"WHY", fault.message}})};
  } catch (const FilesError& unknown) {
    throw FilesError{filled(kUnknownSet, {{"PLACE", place}, {"WHY", unknown.message}})};
  }
}

std::string linePlace(const std::string& file, std::uint64_t line) {
  return filled(file.empty() ? kLine : kFileLine, {{"FILE", file}, {"LINE", std::to_string(line)}});
}

// Bytes outside A to Z stay as they are, those of UTF-8 sequences among them, whatever the locale.
std::string asciiLowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

}  // namespace kestran::files
