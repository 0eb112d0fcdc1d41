#pragma once
// Mailing lists and answer scripts for continuous envelope batches through the built program, and
// the printed stream they make: #10 envelopes without return address, 24 lines each.
#include <string>
#include <vector>

namespace kestran::testing {

// Entries 1 to `count`, each with the given address lines and a salutation.
inline std::string envelopeList(int count, const std::vector<std::string>& address) {
  std::string out;
  for (int n = 1; n <= count; ++n) {
    out += std::to_string(n) + "*\r\n";
    for (const std::string& line : address) out += line + "\r\n";
    out += "-\r\nDear " + std::to_string(n) + "\r\n";
  }
  return out;
}

// Entries `first` to `last` as printed: 11 empty lines, the address from column 36, empty lines to
// line 24.
inline std::string envelopeStream(int first, int last, const std::vector<std::string>& address) {
  std::string one;
  for (int i = 0; i < 11; ++i) one += "\r\n";
  for (const std::string& line : address) one += std::string(35, ' ') + line + "\r\n";
  for (std::size_t i = 11 + address.size(); i < 24; ++i) one += "\r\n";
  std::string out;
  for (int n = first; n <= last; ++n) out += one;
  return out;
}

// From the colour menu to the first printing: the envelope dialog for LIST.TXT with a continuous
// batch of `batch` (as typed) from entry 1, confirmed with Y.
inline std::string toEnvelopeBatch(const std::string& batch) {
  return "1\n\nY\nENV\nLIST.TXT\n\nN\nCONT\nBATCH\n" + batch + "\nNONE\n1\nY\n";
}

// After a batch: no next addressee, no number, no envelopes or letters, exit confirmed.
inline constexpr const char* kAfterBatchToTheEnd = "N\nNONE\nNONE\nY\n";

}  // namespace kestran::testing
