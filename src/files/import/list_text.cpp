#include "files/import/list_text.h"

#include <functional>

namespace kestran::files {

namespace {

// Code page 437 writes the ASCII characters as ASCII does: most lines need no conversion at all.
bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

void ListText::startPlace(std::string place) {
  transliterations_.startPlace(std::move(place));
}

std::string ListText::written(std::string_view utf8) {
  if (isAscii(utf8)) return std::string(utf8);
  return encoder_.encode(utf8, std::ref(transliterations_), place());
}

std::string ListText::silently(std::string_view utf8) {
  if (isAscii(utf8)) return std::string(utf8);
  return encoder_.encode(
      utf8, [](const Transliteration&) {}, place());
}

}  // namespace kestran::files
