#pragma once
// Which header a letter lookup takes. A letter for N reads the list from the top and takes the first
// line ending in "*" whose number is above N - 1, so of all the lines ending in "*" only those whose
// number is above every such number before them can ever be taken: the first line above a limit is
// always the first of these above it. They are kept in file order, their numbers rising.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::files {

// The limit the program's letter lookup uses for a letter asked for by this number: the addressee
// question reads the number in single precision and takes one off in single precision too, so from
// 2^24 on the limit may be the number itself.
inline double letterLimit(double number) {
  return static_cast<float>(static_cast<float>(number) - 1.0F);
}

class LetterReach {
 public:
  struct Header {
    double number;
    std::uint64_t line;
    bool startsEntry;    // false for an address or salutation line that ends in "*"
    std::uint32_t name;  // 1 + its place in names_ when the entry's name is not just its number
  };

  // The first line ending in "*" noted so far whose number is above the limit, or null.
  const Header* firstAbove(double limit) const {
    // In a list in order no line before is above the limit of the next entry.
    if (headers_.empty() || headers_.back().number <= limit) return nullptr;
    const auto at = std::upper_bound(headers_.begin(), headers_.end(), limit,
                                     [](double l, const Header& h) { return l < h.number; });
    return at == headers_.end() ? nullptr : &*at;
  }

  // Whether letters can take a line ending in "*" with this number after those noted so far.
  bool canTake(double number) const { return headers_.empty() || headers_.back().number < number; }

  // Notes a line ending in "*" that letters can take, in file order. `name` is how an entry is
  // called when that is not just its number (empty when it is).
  void note(double number, std::uint64_t line, bool startsEntry, const std::string& name) {
    std::uint32_t index = 0;
    if (!name.empty()) {
      names_.emplace_back(name);
      index = static_cast<std::uint32_t>(names_.size());
    }
    headers_.push_back({number, line, startsEntry, index});
  }

  // The entry's name as given to note, empty for one named by its number.
  std::string_view nameOf(const Header& header) const {
    return header.name == 0 ? std::string_view() : std::string_view(names_[header.name - 1]);
  }

 private:
  std::vector<Header> headers_;
  std::vector<std::string> names_;
};

}  // namespace kestran::files
