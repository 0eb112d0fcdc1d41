#pragma once
// One conversion of glibc's iconv between two character sets, open for as long as the object lives:
// opening one costs far more than converting a line, so a whole file goes through one.
#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace kestran::files {

class IconvConversion {
 public:
  // A FilesError with `refusal` as its message when iconv cannot convert from `from` to `to`.
  IconvConversion(const char* to, const char* from, std::string refusal);
  ~IconvConversion();
  IconvConversion(const IconvConversion&) = delete;
  IconvConversion& operator=(const IconvConversion&) = delete;

  // Whether iconv can convert from `from` to `to`.
  static bool available(const char* to, const char* from);

  // Converts from `in` into `out` as far as both allow, moving both on: 0 when all of `in` went,
  // else why it stopped: E2BIG (`out` is full), EILSEQ (a byte that is no character of `from`, or
  // a character that `to` lacks, at `in`), EINVAL (a character cut off by the end of `in`).
  int convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft);
  // At the end of the text: what a set with shift states still holds, into `out`.
  void finish(char*& out, std::size_t& outLeft);

  // All of `text` from its first state, appended to `out`: true when all of it went, else false
  // with `text` starting at the character that stopped it.
  bool convertWhole(std::string_view& text, std::string& out);

 private:
  iconv_t handle_;
};

}  // namespace kestran::files
