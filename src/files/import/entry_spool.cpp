#include "files/import/entry_spool.h"

#include <algorithm>

namespace kestran::files {

namespace {

// Each entry waits in the file behind a record head: whether it is to be numbered, and its size.
constexpr std::size_t kRecordHead = 5;

}  // namespace

std::uint64_t EntrySpool::add(std::string_view bytes) {
  const std::uint64_t offset = size_;
  file_.write(bytes);
  size_ += bytes.size();
  return offset;
}

void EntrySpool::keep(std::string_view bytes, bool numbered, std::string key) {
  // A row holds at most kRowByteLimit bytes, so an entry's size fits.
  const auto size = static_cast<std::uint32_t>(bytes.size());
  std::string head(kRecordHead, '\0');
  head[0] = numbered ? '1' : '0';
  for (std::size_t i = 0; i < 4; ++i) head[1 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  const std::uint64_t offset = add(head);
  add(bytes);
  ++kept_;
  if (sorted_) sortedEntries_.push_back({offset, numbered, std::move(key)});
}

EntrySpool::Record EntrySpool::recordAt(std::uint64_t offset) {
  const std::string head = file_.read(offset, kRecordHead);
  std::uint32_t size = 0;
  for (std::size_t i = 0; i < 4; ++i)
    size |= static_cast<std::uint32_t>(static_cast<unsigned char>(head[1 + i])) << (8 * i);
  return {head[0] == '1', file_.read(offset + kRecordHead, size), offset + kRecordHead + size};
}

void EntrySpool::forEach(const std::function<void(bool numbered, std::string_view bytes)>& give) {
  if (!sorted_) {
    std::uint64_t offset = 0;
    for (std::uint64_t i = 0; i < kept_; ++i) {
      const Record record = recordAt(offset);
      give(record.numbered, record.bytes);
      offset = record.next;
    }
    return;
  }
  // Entries without a key (no postcode) go last.
  std::stable_sort(sortedEntries_.begin(), sortedEntries_.end(), [](const Sorted& x, const Sorted& y) {
    if (x.numbered != y.numbered) return !x.numbered;
    if (x.key.empty() != y.key.empty()) return y.key.empty();
    return x.key < y.key;
  });
  for (const Sorted& entry : sortedEntries_) {
    const Record record = recordAt(entry.offset);
    give(record.numbered, record.bytes);
  }
}

}  // namespace kestran::files
