#pragma once
// The entries of a list being imported, kept aside in a temporary file until their numbers are
// known: numbering above the house numbers, and ordering for a presorted mailing, wait for the last
// row, while a file of any size still takes little memory.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/io/aside_file.h"

namespace kestran::files {

class EntrySpool {
 public:
  // `sorted`: the entries are given back in the order of their keys (--sort), else as kept.
  explicit EntrySpool(bool sorted) : sorted_(sorted) {}

  // Keeps an entry's bytes. `numbered`: its header is written when its number is known; without,
  // the bytes begin with its own. A file that cannot be written (a full disk), and keys to sort
  // that the memory the process may use cannot hold, are FilesErrors naming the entry's `place`.
  void keep(std::string_view bytes, bool numbered, std::string key, const std::string& place);
  std::uint64_t count() const { return kept_; }

  // Each entry in the list's order: for --sort, those with their own header first, then by key,
  // those without a key last; else as kept.
  void forEach(const std::function<void(bool numbered, std::string_view bytes)>& give);

 private:
  struct Record {
    bool numbered;
    std::string bytes;
  };
  Record recordAt(std::uint64_t offset);
  std::uint64_t add(std::string_view bytes);

  // Only --sort keeps anything of an entry in memory: where it stands and its key.
  struct Sorted {
    std::uint64_t offset;
    bool numbered;
    std::string key;
  };
  bool sorted_;
  AsideFile file_;  // in $TMPDIR (else /tmp), removed from its folder at once
  std::uint64_t size_ = 0;
  std::uint64_t kept_ = 0;
  std::vector<Sorted> sortedEntries_;
};

}  // namespace kestran::files
