#include "files/list/same_address.h"

namespace kestran::files {

void ComparableAddress::addLine(std::string_view line) {
  bool blank = true;
  for (const char c : line) {
    if (c == ' ' || c == '\t') {
      blank = true;
      continue;
    }
    if (blank && !text_.empty() && text_.back() != '\n') text_ += ' ';
    blank = false;
    text_ += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  text_ += '\n';
}

AddressFingerprint ComparableAddress::fingerprint() const {
  // FNV-1a and a multiplicative hash of their own: two addresses are told apart by 128 bits.
  AddressFingerprint f{14695981039346656037ull, 0x9E3779B97F4A7C15ull};
  for (const char c : text_) {
    f.a = (f.a ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    f.b = (f.b + static_cast<unsigned char>(c) + 1) * 0x9E3779B97F4A7C15ull;
    f.b ^= f.b >> 29;
  }
  return f;
}

}  // namespace kestran::files
