#pragma once
// When two addresses are the same one: compared with capitals A to Z made small and each run of
// blanks made one, as the user reads an address, line by line. check finds the same address twice in
// a list with it, and import the same contact twice in an address book. Each address is kept only as
// two 64-bit hashes, so that a list of millions of entries keeps little.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kestran::files {

struct AddressFingerprint {
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  bool operator==(const AddressFingerprint&) const = default;
  // For a hash table: both halves, spread over all 64 bits.
  std::uint64_t hash() const { return a ^ (b * 31); }
};

// An address as it is compared, built line by line.
class ComparableAddress {
 public:
  void addLine(std::string_view line);
  void clear() { text_.clear(); }
  AddressFingerprint fingerprint() const;
  // The address as compared: lines ending in LF.
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The addresses met so far, each with what a finding or a note says of the first one met.
template <typename Where>
class AddressesMet {
 public:
  // The first address met that is the same as this one; null when there is none, and then this one
  // is noted as met at `where`.
  const Where* firstOrNote(const AddressFingerprint& address, Where where) {
    const auto [at, added] = met_.try_emplace(address, std::move(where));
    return added ? nullptr : &at->second;
  }

 private:
  struct Hash {
    std::size_t operator()(const AddressFingerprint& f) const { return static_cast<std::size_t>(f.hash()); }
  };
  std::unordered_map<AddressFingerprint, Where, Hash> met_;
};

}  // namespace kestran::files
