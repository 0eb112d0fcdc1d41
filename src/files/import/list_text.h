#pragma once
// The text of an imported list as the program will read it: the UTF-8 of the cells written in code
// page 437, and the notes that name the place (a row, or --return) where something was changed.
#include <string>
#include <string_view>

#include "console/message_text.h"
#include "files/io/code_page.h"
#include "files/io/output.h"

namespace kestran::files {

class ListText {
 public:
  explicit ListText(const NoteSink& note) : note_(note) {}

  // The place the next lines come from, "row 5" or "--return".
  void startPlace(std::string place);
  const std::string& place() const { return transliterations_.place(); }

  // A note about the place: the sentence's first gap {} is the place, the others take the values in
  // order, shown so that a control character of the file's text cannot reach the terminal.
  template <typename... Values>
  void note(std::string_view sentence, const Values&... values) const {
    note_(filledInOrder(sentence, {place(), visibleText(values)...}));
  }
  // A note of the whole import.
  void noteAll(const std::string& note) const { note_(note); }

  // The line in code page 437; each character it lacks is noted once in its place.
  std::string written(std::string_view utf8);
  // The same without the notes: how a line will read, to judge it before it is written.
  std::string silently(std::string_view utf8);
  // "transliterated N characters that code page 437 lacks", at the end.
  void sayCount() const { transliterations_.sayCount(); }

 private:
  const NoteSink& note_;
  Cp437Encoder encoder_;
  TransliterationNotes transliterations_{note_};
};

}  // namespace kestran::files
