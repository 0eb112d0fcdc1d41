#pragma once
// The envelope check --envelope and import --envelope fit addresses to: one of the papers' envelopes
// by name, with the guide's answers for it, or the tab and line spaces answered after NONSTD.
#include <optional>
#include <string>
#include <string_view>

#include "files/paper/paper.h"

namespace kestran::files {

struct EnvelopeRoom {
  std::string name;  // "c5", or "NONSTD 33,27"
  AddressRoom room;
  bool readingZone;  // the room ends at the post's reading zone, not only at column 79
};

// "env10", "env6", "dl", "c6", "c5", or "TAB,LINES" (the answers' tab spaces and line spaces); none
// for anything else.
std::optional<EnvelopeRoom> envelopeRoom(std::string_view size);

// The envelope's name as a sentence names one: "an env6", "a c5".
std::string withArticle(const std::string& name);

// What --envelope takes, for a usage message.
inline constexpr std::string_view kEnvelopeSizes = "env10, env6, dl, c6, c5, or TAB,LINES";

}  // namespace kestran::files
