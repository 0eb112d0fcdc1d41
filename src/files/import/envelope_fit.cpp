/*
 * Breaks or cuts text that is too long for the program's line reading or for an envelope, and
 * notes what was done. Two measures are in use: the reading limit counts bytes as written in code
 * page 437, while breaking for an envelope counts UTF-8 characters. Lines are broken at blanks
 * where possible; only the reading limit forces a cut inside a word. The functions that take a
 * vector of lines replace its contents with the resulting pieces.
 */
#include "files/import/envelope_fit.h"

#include "console/text_file.h"
#include "files/import/address_template.h"
#include "files/import/csv_import.h"
#include "files/io/encodings.h"

namespace kestran::files {

namespace {

// The longest line the program reads whole, as written in code page 437.
constexpr std::size_t kReadableLine = kMaxLineLength - 1;

// After the place and the line: the characters of the envelope's line, and the envelope ("a #10").
constexpr std::string_view kBrokenForEnvelope =
    "{}: the line \"{}\" is longer than the {} characters of {} envelope's line: broken at a blank";
constexpr std::string_view kTooLongToBreak =
    "{}: the line \"{}\" is longer than the {} characters of {} envelope's line and cannot be broken at a "
    "blank: on paper it goes on in column 1";
constexpr std::string_view kKeptAsItStood =
    "{}: the line \"{}\" is longer than the {} characters of {} envelope's line: kept as the list had it; "
    "on paper it goes on in column 1";
// The 11 here and the 13 below are plain text, while the choice between the notes compares with
// kSmallEnvelopeLines and kLargeEnvelopeLines: keep them in step.
constexpr std::string_view kTallForSmallEnvelope =
    "{}: the address takes {} lines, more than a #6 envelope has room for (11): it runs onto the next "
    "envelope";
constexpr std::string_view kTallForBothEnvelopes =
    "{}: the address takes {} lines, more than a #6 (11) or a #10 envelope (13) has room for: it runs onto "
    "the next envelope";
constexpr std::string_view kBrokenToRead =
    "{}: the line \"{}\" has {} characters, and the program splits a line of 255 or more: broken at a blank";
constexpr std::string_view kCutToRead =
    "{}: the line \"{}\" has {} characters, and the program splits a line of 255 or more: cut into lines of "
    "at most 254";
constexpr std::string_view kSalutationCut =
    "{}: the salutation has {} characters, and the program splits a line of 255 or more: cut after the "
    "first 254";

// A length of 0 still moves on by one byte, so that the loops built on this come to an end.
std::size_t nextCharacter(std::string_view line, std::size_t at) {
  const std::size_t length = utf8CharacterLength(line, at);
  return at + (length == 0 ? 1 : length);
}

// Where a line is broken to fit the room: after the last blank that leaves a first piece of at most
// `room` characters; npos when no blank does.
std::size_t breakPoint(std::string_view line, std::size_t room) {
  std::size_t best = std::string_view::npos;
  std::size_t count = 0;
  // At each step `count` is the number of characters before `i`, so a blank right after exactly
  // `room` characters still counts. A blank at the very start does not, as nothing stands before
  // it.
  for (std::size_t i = 0; i < line.size() && count <= room; i = nextCharacter(line, i), ++count) {
    if (line[i] == ' ' && i > 0) best = i;
  }
  return best;
}

// How much of a line (in UTF-8 bytes, whole characters) is written in at most `room` bytes: a
// character code page 437 lacks may be written in more than one.
std::size_t writtenWithin(std::string_view line, std::size_t room, ListText& text) {
  std::size_t end = 0;
  for (std::size_t size = 0; end < line.size();) {
    const std::size_t next = nextCharacter(line, end);
    const auto byte = static_cast<unsigned char>(line[end]);
    size += byte < 0x80 ? 1 : text.silently(line.substr(end, next - end)).size();
    if (size > room) break;
    end = next;
  }
  // Gives at least one character even if that alone exceeds the room; otherwise the loop that cuts
  // long lines would never get shorter.
  return end == 0 ? nextCharacter(line, 0) : end;
}

}  // namespace

// CR LF is one line end, a lone CR or LF is one too. Empty text gives one empty line, and a line
// end at the close gives an empty last line: "a\r\nb\n" gives "a", "b" and "". The views point
// into the caller's text, which must outlive them.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    const std::size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    text.remove_prefix(next);
  }
}

std::size_t characters(std::string_view line) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < line.size(); i = nextCharacter(line, i)) ++count;
  return count;
}

void breakLinesTooLongToRead(std::vector<std::string>& lines, ListText& text) {
  std::vector<std::string> pieces;
  for (std::string& line : lines) {
    const std::size_t size = text.silently(line).size();
    if (size <= kReadableLine) {
      pieces.push_back(std::move(line));
      continue;
    }
    bool cut = false;
    std::string_view rest = line;
    while (text.silently(rest).size() > kReadableLine) {
      const std::size_t within = writtenWithin(rest, kReadableLine, text);
      // One byte more than fits is searched, so that a blank just after a full piece is found.
      // With nothing but blanks before the break the piece would be empty, so the line is cut at
      // the limit instead: 300 letters without a blank become 254 and 46.
      std::size_t at = rest.substr(0, within + 1).find_last_of(' ');
      if (at == 0 || at == std::string_view::npos || trimmed(rest.substr(0, at)).empty()) {
        at = within;
        cut = true;
      }
      pieces.emplace_back(trimmed(rest.substr(0, at)));
      rest = trimmed(rest.substr(at));
    }
    // Nothing is left when the line ended in blanks that were trimmed away.
    if (!rest.empty()) pieces.emplace_back(rest);
    // One note for the whole line, however many pieces; a single cut makes it the note about
    // cutting. `line` is still intact, as only short lines are moved from.
    text.note(cut ? kCutToRead : kBrokenToRead, line, std::to_string(size));
  }
  lines = std::move(pieces);
}

// A salutation stays one string, so its end is dropped rather than carried to another line, and
// always between whole UTF-8 characters.
std::string salutationShortEnoughToRead(std::string salutation, ListText& text) {
  const std::size_t size = text.silently(salutation).size();
  if (size <= kReadableLine) return salutation;
  text.note(kSalutationCut, std::to_string(size));
  salutation.resize(writtenWithin(salutation, kReadableLine, text));
  return salutation;
}

void fitLinesToEnvelope(std::vector<std::string>& lines, ListText& text, const ImportOptions& options,
                        bool mend) {
  const std::size_t room = options.lineRoom;
  const std::string roomText = std::to_string(room);
  std::vector<std::string> fitted;
  for (std::string& line : lines) {
    std::string_view rest = line;
    bool broken = false;
    // With room for 10, "12 Long Hill Road" gives "12 Long" and then "Hill Road", which fits.
    // Without `mend` the loop is skipped and the line stays whole.
    while (mend && characters(rest) > room) {
      const std::size_t at = breakPoint(rest, room);
      // A first word longer than the room ends the breaking, even if blanks follow it: the rest is
      // kept in one piece.
      if (at == std::string_view::npos) break;
      fitted.emplace_back(trimmed(rest.substr(0, at)));
      rest = trimmed(rest.substr(at));
      broken = true;
    }
    if (broken) text.note(kBrokenForEnvelope, line, roomText, options.envelope);
    // Measured as written: a character code page 437 lacks may take more than one.
    if (text.silently(rest).size() > room)
      text.note(mend ? kTooLongToBreak : kKeptAsItStood, rest, roomText, options.envelope);
    fitted.emplace_back(rest);
  }
  lines = std::move(fitted);
  // Counted after the breaking, since the pieces add lines and may themselves make the address too
  // tall.
  if (lines.size() > kSmallEnvelopeLines) {
    text.note(lines.size() > kLargeEnvelopeLines ? kTallForBothEnvelopes : kTallForSmallEnvelope,
              std::to_string(lines.size()));
  }
}

}  // namespace kestran::files
