#include "files/import/list_text.h"

#include <functional>

namespace kestran::files {

void ListText::startPlace(std::string place) {
  transliterations_.startPlace(std::move(place));
}

std::string ListText::written(std::string_view utf8) {
  return encoder_.encode(utf8, std::ref(transliterations_), place());
}

std::string ListText::silently(std::string_view utf8) {
  return encoder_.encode(
      utf8, [](const Transliteration&) {}, place());
}

}  // namespace kestran::files
