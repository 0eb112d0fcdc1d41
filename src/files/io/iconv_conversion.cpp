/*
 * Wraps one iconv descriptor for its whole life. convert and finish carry shift state from call to
 * call, for text read in blocks; convertWhole resets that state and runs both over a text held
 * whole.
 */
#include "files/io/iconv_conversion.h"

#include <cerrno>

#include "files/io/files_error.h"

namespace kestran::files {

namespace {

const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

}  // namespace

IconvConversion::IconvConversion(const char* to, const char* from, std::string refusal)
    : handle_(::iconv_open(to, from)) {
  // A constructor that throws runs no destructor, so iconv_close never gets the failed handle.
  if (handle_ == kNoConversion) throw FilesError{std::move(refusal)};
}

IconvConversion::~IconvConversion() {
  ::iconv_close(handle_);
}

bool IconvConversion::available(const char* to, const char* from) {
  const iconv_t handle = ::iconv_open(to, from);
  if (handle == kNoConversion) return false;
  ::iconv_close(handle);
  return true;
}

int IconvConversion::convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
  // iconv takes `char**` for its input, though it never writes there.
  char* from = const_cast<char*>(in);
  const std::size_t result = ::iconv(handle_, &from, &inLeft, &out, &outLeft);
  const int error = errno;
  in = from;
  return result == static_cast<std::size_t>(-1) ? error : 0;
}

void IconvConversion::finish(char*& out, std::size_t& outLeft) {
  ::iconv(handle_, nullptr, nullptr, &out, &outLeft);
}

bool IconvConversion::convertWhole(std::string_view& text, std::string& out) {
  ::iconv(handle_, nullptr, nullptr, nullptr, nullptr);
  const char* in = text.data();
  std::size_t inLeft = text.size();
  char block[256];
  for (;;) {
    char* to = block;
    std::size_t toLeft = sizeof block;
    const int stop = convert(in, inLeft, to, toLeft);
    // Appended before `stop` is examined, so a failure keeps what came before the bad character
    // and Cp437Encoder::encode can go on from `text`.
    out.append(block, static_cast<std::size_t>(to - block));
    text = std::string_view(in, inLeft);
    // With one-byte output, 600 characters take three rounds: 256, 256, then 88.
    if (stop == E2BIG) continue;
    if (stop != 0) return false;
    to = block;
    toLeft = sizeof block;
    finish(to, toLeft);
    out.append(block, static_cast<std::size_t>(to - block));
    return true;
  }
}

}  // namespace kestran::files
