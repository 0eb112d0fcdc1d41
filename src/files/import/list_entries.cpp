/*
 * Builds the bytes of an imported list as the program reads them: header, address lines, a "-"
 * line, salutation. Address and salutation lines are judged as converted, since the conversion
 * itself may turn one into a header, an end mark or "RET". Entries wait in the spool and the
 * return address in a string of its own until writeAll puts them out. A caller sets the place in
 * ListText and runs leaveOutTerminators before writeEntry, which does neither.
 */
#include "files/import/list_entries.h"

#include <algorithm>

#include "console/numbers.h"
#include "files/import/envelope_fit.h"
#include "files/list/header_lines.h"
#include "mailing/list_format.h"

namespace kestran::files {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

constexpr std::string_view kTerminatorLeftOut = "{}: a line \"-\" would end the address there: left out";
constexpr std::string_view kReturnWordLeftOut =
    "{}: a line \"RET\" would be taken for the start of the RET entry: left out";
constexpr std::string_view kReturnWordSalutation =
    "{}: the salutation \"RET\" would be taken for the start of the RET entry: written as \"{}\"";
constexpr std::string_view kReturnMovedFirst =
    "{}: the RET entry put first in the list, where envelopes with the return address reach every entry";
constexpr std::string_view kSecondReturnLeftOut =
    "{}: a second RET entry left out: the program reads only the first";
constexpr std::string_view kHeaderLike =
    "{}: the line \"{}\" would be taken as an entry's header: written as \"{}\"";

bool readsAsReturnAddress(std::string_view line) {
  return line == kReturnAddressLine || looksLikeReturnAddress(line);
}

}  // namespace

// "12 Main St *" becomes "12 Main St": the whole run of stars, blanks and tabs at the end goes. A
// line whose leading number reads as zero, without overflow, keeps its star.
std::string withoutHeaderStar(std::string_view line) {
  std::string text(line);
  if (!text.empty() && text.back() == kHeaderMark) {
    const NumberReading reading = readLeadingNumber(text);
    if (reading.isNumber && (reading.value != 0 || reading.overflow)) {
      const std::size_t kept = text.find_last_not_of("* \t");
      text.resize(kept == std::string::npos ? 0 : kept + 1);
    }
  }
  return text;
}

std::string oneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

// Each of the two kinds is noted once a call, however many lines went.
void ListEntries::leaveOutTerminators(std::vector<std::string>& lines) {
  // As written: a character code page 437 lacks may be written as nothing.
  if (std::erase_if(lines, [&](const std::string& line) { return text_.silently(line) == kTerminatorLine; }) >
      0)
    text_.note(kTerminatorLeftOut);
  if (std::erase_if(lines,
                    [&](const std::string& line) { return readsAsReturnAddress(text_.silently(line)); }) > 0)
    text_.note(kReturnWordLeftOut);
}

void ListEntries::writeReturnAddress(const std::vector<std::string>& given, const std::string& place) {
  text_.startPlace(place);
  // Once written it is not empty, even for an address without lines, as "RET" and "-" are in it.
  if (!returnAddress_.empty()) {
    text_.note(kSecondReturnLeftOut);
    return;
  }
  if (spool_.count() != 0) text_.note(kReturnMovedFirst);
  std::vector<std::string> lines = given;
  // Broken up first, so that a piece which comes out as "-" or "RET" is still left out below.
  breakLinesTooLongToRead(lines, text_);
  leaveOutTerminators(lines);
  std::string bytes = encodedLine(kReturnAddressLine);
  // textLine reports leading numbers to numbering_, which is told here that they come from the
  // return address.
  numbering_.setInReturnAddress(true);
  for (const std::string& line : lines) bytes += textLine(line);
  numbering_.setInReturnAddress(false);
  bytes += encodedLine(kTerminatorLine);
  returnAddress_ = std::move(bytes);
}

void ListEntries::writeEntry(const std::string& header, const std::vector<std::string>& lines,
                             const std::string& salutation, std::string key) {
  EntryNumbering::admit(spool_.count() + 1);
  std::string bytes;
  if (!header.empty()) bytes = encodedLine(header);
  for (const std::string& line : lines) bytes += textLine(line);
  bytes += encodedLine(kTerminatorLine);
  // Shortened before it is judged, since the short form is what gets written. A salutation cannot
  // just be left out like an address line: the line after "-" is read as one, whatever it holds.
  const std::string readable = salutationShortEnoughToRead(salutation, text_);
  if (readsAsReturnAddress(text_.silently(readable))) {
    text_.note(kReturnWordSalutation, kFallbackSalutation);
    bytes += textLine(kFallbackSalutation);
  } else {
    bytes += textLine(readable);
  }
  spool_.keep(bytes, header.empty(), std::move(key), text_.place());
  if (header.empty()) numbering_.countNumbered();
}

// An address, return address or salutation line: one that ends in "*" after a number would be
// taken by a letter lookup as the header of an entry, so its "*" is left out.
std::string ListEntries::textLine(std::string_view line) {
  // Judged as written: a character code page 437 lacks, written as nothing, may bring a number
  // and a "*" together.
  std::string written = text_.written(line);
  const std::string kept = withoutHeaderStar(written);
  if (kept != written) {
    // The note shows the line in UTF-8, so the cut is made again on the text before conversion.
    const std::size_t end = line.find_last_not_of("* \t");
    text_.note(kHeaderLike, line, line.substr(0, end == std::string_view::npos ? 0 : end + 1));
    written = kept;
  }
  numbering_.noteLeadingNumber(written, line);
  return written + std::string(kLineEnd);
}

// For headers, "RET" and "-", which skip the checks of textLine: a header has to keep its "*".
std::string ListEntries::encodedLine(std::string_view utf8) {
  std::string bytes = text_.written(utf8);
  bytes += kLineEnd;
  return bytes;
}

void ListEntries::writeAll(double first, const BytesSink& list) {
  if (!returnAddress_.empty()) list(returnAddress_);
  // Only records without a header use up a number: with first at 100 they get 100, 101 and so on,
  // whatever entries with their own header stand between.
  double next = first;
  spool_.forEach([&](bool numbered, std::string_view record) {
    std::string bytes;
    if (numbered) bytes = numberText(next++) + kHeaderMark + std::string(kLineEnd);
    bytes += record;
    list(bytes);
  });
}

}  // namespace kestran::files
