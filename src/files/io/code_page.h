#pragma once
// Between the UTF-8 of today's files and code page 437, the PC's character set that the program
// prints and shows. glibc's iconv does the conversion.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/io/output.h"

namespace kestran::files {

// A character that code page 437 lacks, and what was written in its place.
struct Transliteration {
  std::string character;  // UTF-8
  std::string written;    // code page 437
};
using TransliterationNote = std::function<void(const Transliteration&)>;

// UTF-8 text to code page 437. One encoder serves a whole file: opening the conversions and their
// locale costs far more than converting a line.
class Cp437Encoder {
 public:
  Cp437Encoder();
  ~Cp437Encoder();
  Cp437Encoder(const Cp437Encoder&) = delete;
  Cp437Encoder& operator=(const Cp437Encoder&) = delete;

  // The text in code page 437; each character without a byte of its own is transliterated ("ł"
  // becomes "l") and passed to `note`. Text that is not UTF-8 is a FilesError with `where` in its
  // message.
  std::string encode(std::string_view text, const TransliterationNote& note, std::string_view where);

 private:
  struct Conversions;
  std::unique_ptr<Conversions> conversions_;
};

// The notes of the characters a file's text lacked in code page 437: one for each character in each
// place (a row, a line), however often it stands there, and a count of them all at the end.
class TransliterationNotes {
 public:
  explicit TransliterationNotes(const NoteSink& note) : note_(note) {}
  // The place the next characters stand in, "row 5" or "line 12".
  void startPlace(std::string place);
  const std::string& place() const { return place_; }
  // For Cp437Encoder::encode.
  void operator()(const Transliteration& transliteration);
  // "transliterated N characters that code page 437 lacks", when more than one note was given.
  void sayCount() const;

 private:
  const NoteSink& note_;
  std::string place_;
  std::vector<std::string> notedHere_;
  std::uint64_t characters_ = 0;
  std::uint64_t notes_ = 0;
};

// Code page 437 bytes to UTF-8, one decoder for a whole file.
class Cp437Decoder {
 public:
  Cp437Decoder();
  ~Cp437Decoder();
  Cp437Decoder(const Cp437Decoder&) = delete;
  Cp437Decoder& operator=(const Cp437Decoder&) = delete;

  std::string decode(std::string_view bytes);

 private:
  struct Conversion;
  std::unique_ptr<Conversion> conversion_;
};

}  // namespace kestran::files
