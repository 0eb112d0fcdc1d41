#include "files/import/duplicate_addresses.h"

#include "files/import/address_template.h"

namespace kestran::files {

namespace {

// The text with capitals A to Z made small and blank runs made one: how two addresses are compared.
std::string comparable(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    bool blank = true;
    for (const char c : lowered(line)) {
      if (c == ' ' || c == '\t') {
        blank = true;
        continue;
      }
      if (blank && !text.empty() && text.back() != '\n') text += ' ';
      blank = false;
      text += c;
    }
    text += '\n';
  }
  return text;
}

// Two hashes of a text, so that entries are told apart by 128 bits without keeping their text.
std::pair<std::uint64_t, std::uint64_t> fingerprint(std::string_view text) {
  std::uint64_t a = 14695981039346656037ull;
  std::uint64_t b = 1099511628211ull * 31;
  for (const char c : text) {
    a = (a ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    b = (b + static_cast<unsigned char>(c) + 1) * 0x9E3779B97F4A7C15ull;
    b ^= b >> 29;
  }
  return {a, b};
}

}  // namespace

std::optional<std::size_t> DuplicateAddresses::earlierRow(const std::vector<std::string>& written,
                                                          std::size_t row) {
  const auto [at, added] = seen_.try_emplace(fingerprint(comparable(written)), row);
  if (added) return std::nullopt;
  return at->second;
}

}  // namespace kestran::files
