/*
 * Measures each address of a list against the room of one envelope and gathers a finding for
 * whatever does not fit. For each address the lines are tested for width in order, then their
 * number for height, all into one vector. The wording depends on whether the room ends at a
 * reading zone.
 */
#include "files/paper/envelope_check.h"

#include "console/message_text.h"

namespace kestran::files {

namespace {

// The same list of values fills this text and the next, so both need their placeholders in the
// same order; the two height texts are paired likewise.
constexpr std::string_view kTooLongInZone =
    "this address line has {} characters: on {} envelope, from column {}, {} fit before the end of the "
    "post's reading zone or column 80";
constexpr std::string_view kTooLong =
    "this address line has {} characters: on {} envelope, from column {}, {} fit before column 80";
constexpr std::string_view kTooTallInZone =
    "{} has {} address lines: on {} envelope, from line {}, {} fit above the foot of the post's reading "
    "zone";
constexpr std::string_view kTooTall =
    "{} has {} address lines: on {} envelope, from line {}, {} fit before the envelope's end";

// Trailing spaces leave no mark, so "12 Elm St" followed by two spaces counts as 9. Leading spaces
// do count, and a blank line gives 0.
std::size_t printed(const std::string& line) {
  const std::size_t last = line.find_last_not_of(' ');
  return last == std::string::npos ? 0 : last + 1;
}

}  // namespace

std::vector<Finding> envelopeFindings(const ListAddresses& addresses, const EnvelopeRoom& envelope) {
  std::vector<Finding> findings;
  const AddressRoom& room = envelope.room;
  const auto check = [&](const ListAddress& address) {
    for (std::size_t i = 0; i < address.lines.size(); ++i) {
      const std::size_t length = printed(address.lines[i]);
      if (length <= static_cast<std::size_t>(room.characters)) continue;
      // lineNumbers runs parallel to lines and needs an entry for each.
      findings.push_back({address.lineNumbers[i],
                          filledInOrder(envelope.readingZone ? kTooLongInZone : kTooLong,
                                        {std::to_string(length), withArticle(envelope.name), std::to_string(room.column),
                                         std::to_string(room.characters)})});
    }
    if (address.lines.size() > static_cast<std::size_t>(room.lines)) {
      findings.push_back({address.headerLine,
                          filledInOrder(envelope.readingZone ? kTooTallInZone : kTooTall,
                                        {address.name, std::to_string(address.lines.size()), withArticle(envelope.name),
                                         std::to_string(room.firstLine), std::to_string(room.lines)})});
    }
  };
  // The return address stands at the envelope's top left, outside the address's room.
  for (const ListAddress& address : addresses.entries) check(address);
  return findings;
}

}  // namespace kestran::files
