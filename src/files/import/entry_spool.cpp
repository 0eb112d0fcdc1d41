#include "files/import/entry_spool.h"

#include <algorithm>
#include <new>

#include "console/message_text.h"
#include "files/import/memory_budget.h"
#include "files/io/files_error.h"

namespace kestran::files {

namespace {

// Each entry waits in the file behind a record head: whether it is to be numbered, and its size.
constexpr std::size_t kRecordHead = 5;
constexpr std::size_t kReadBlock = std::size_t{1} << 20;
constexpr std::size_t kSortedAtOnce = 4096;

constexpr std::string_view kNoMemoryToSort =
    "{PLACE}: the keys of {COUNT} entries fill the memory this process may use, and --sort keeps each "
    "entry's "
    "key and about 50 bytes more until the last row: allow it more (ulimit -v) or sort the list afterwards";

struct Head {
  bool numbered;
  std::uint32_t size;
};

Head headOf(std::string_view head) {
  std::uint32_t size = 0;
  for (std::size_t i = 0; i < 4; ++i)
    size |= static_cast<std::uint32_t>(static_cast<unsigned char>(head[1 + i])) << (8 * i);
  return {head[0] == '1', size};
}

}  // namespace

std::uint64_t EntrySpool::add(std::string_view bytes) {
  const std::uint64_t offset = size_;
  file_.write(bytes);
  size_ += bytes.size();
  return offset;
}

void EntrySpool::keep(std::string_view bytes, bool numbered, std::string key, const std::string& place) {
  // A row holds at most kRowByteLimit bytes, so an entry's size fits.
  const auto size = static_cast<std::uint32_t>(bytes.size());
  std::string head(kRecordHead, '\0');
  head[0] = numbered ? '1' : '0';
  for (std::size_t i = 0; i < 4; ++i) head[1 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  const std::uint64_t offset = add(head);
  add(bytes);
  ++kept_;
  if (!sorted_) return;
  // The keys stay in memory until the last row. The vector grows to twice its size, which the
  // memory the process may use must hold beside it.
  const auto refuse = [&] {
    return FilesError{filled(kNoMemoryToSort, {{"PLACE", place}, {"COUNT", std::to_string(kept_)}})};
  };
  if (sortedEntries_.size() == sortedEntries_.capacity() &&
      !memoryAllows(2 * std::max<std::size_t>(sortedEntries_.capacity(), kSortedAtOnce) * sizeof(Sorted))) {
    throw refuse();
  }
  try {
    sortedEntries_.push_back({offset, numbered, std::move(key)});
  } catch (const std::bad_alloc&) {
    throw refuse();
  }
}

EntrySpool::Record EntrySpool::recordAt(std::uint64_t offset) {
  const Head head = headOf(file_.read(offset, kRecordHead));
  return {head.numbered, file_.read(offset + kRecordHead, head.size)};
}

void EntrySpool::forEach(const std::function<void(bool numbered, std::string_view bytes)>& give) {
  if (!sorted_) {
    // In file order the records are read a large block at a time, not two reads each.
    std::string block;
    std::size_t at = 0;
    std::uint64_t next = 0;  // where the block after this one starts
    const auto have = [&](std::size_t bytes) {
      if (block.size() - at >= bytes) return;
      block.erase(0, at);
      at = 0;
      const std::size_t wanted = std::max(bytes - block.size(), kReadBlock);
      const std::size_t reading = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, size_ - next));
      block += file_.read(next, reading);
      next += reading;
    };
    for (std::uint64_t i = 0; i < kept_; ++i) {
      have(kRecordHead);
      const Head head = headOf(std::string_view(block).substr(at, kRecordHead));
      at += kRecordHead;
      have(head.size);
      give(head.numbered, std::string_view(block).substr(at, head.size));
      at += head.size;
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
