/*
 * Finds repeated addresses in a hash table of 256 shards, where each slot holds a 16-byte
 * fingerprint and the row that had it first. An address is reduced to its fingerprint; the top
 * byte of the hash picks the shard, and the search goes from slot to slot until it meets the same
 * fingerprint or a free slot. Nothing is ever removed, so a free slot proves the address new.
 * Growing comes before searching, because it replaces the slots a search result points into.
 */
#include "files/import/duplicate_addresses.h"

#include <cstring>
#include <new>

#include "console/message_text.h"
#include "files/import/csv_rows.h"
#include "files/import/memory_budget.h"
#include "files/io/files_error.h"
#include "files/list/same_address.h"

namespace kestran::files {

namespace {

// A slot takes 21 bytes and a shard is between 8/15 and 4/5 full once it has grown past its first
// size, which makes 26 to 39 bytes an address.
constexpr std::string_view kNoMemoryLeft =
    "{ROW}: the addresses of {COUNT} entries fill the memory this process may use, and import keeps about "
    "32 bytes of each to find the duplicates among them: allow it more (ulimit -v) or import the file in "
    "parts";

// With the 16 bytes of the fingerprint these make the 21 of kSlotBytes, so the two change
// together.
constexpr std::size_t kRowBytes = 5;  // rows up to 2^40
constexpr std::size_t kFirstCapacity = 16;

__extension__ using Wide = unsigned __int128;

// Where a hash starts its search in a shard of `capacity` slots: its high bits name the shard, the
// others spread over the slots.
std::size_t startSlot(std::uint64_t hash, std::size_t capacity) {
  // The shift drops the byte that chose the shard, the same for all its entries. The high half of
  // the product is always below the capacity: shifted hash 2^63 with 16 slots gives slot 8.
  return static_cast<std::size_t>((static_cast<Wide>(hash << 8) * capacity) >> 64);
}

std::uint64_t rowAt(const unsigned char* slot) {
  std::uint64_t row = 0;
  for (std::size_t i = 0; i < kRowBytes; ++i) row |= std::uint64_t{slot[16 + i]} << (8 * i);
  return row;
}

// Slots are 21 bytes apart and so not aligned for 64-bit access, hence the copying by bytes. Row 0
// would mark the slot as free.
void fill(unsigned char* slot, const AddressFingerprint& print, std::uint64_t row) {
  std::memcpy(slot, &print.a, 8);
  std::memcpy(slot + 8, &print.b, 8);
  for (std::size_t i = 0; i < kRowBytes; ++i) slot[16 + i] = static_cast<unsigned char>(row >> (8 * i));
}

bool holds(const unsigned char* slot, const AddressFingerprint& print) {
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  std::memcpy(&a, slot, 8);
  std::memcpy(&b, slot + 8, 8);
  return a == print.a && b == print.b;
}

// The slot of the fingerprint in a shard, or the free one where it would go.
unsigned char* find(std::vector<unsigned char>& slots, std::size_t capacity, std::uint64_t hash,
                    const AddressFingerprint& print) {
  // Wraps round at the end of the shard, and ends only because the caller keeps at least one slot
  // free.
  for (std::size_t at = startSlot(hash, capacity);; at = at + 1 == capacity ? 0 : at + 1) {
    unsigned char* slot = slots.data() + at * DuplicateAddresses::kSlotBytes;
    if (rowAt(slot) == 0 || holds(slot, print)) return slot;
  }
}

}  // namespace

void DuplicateAddresses::grow(Shard& shard, std::size_t row) {
  const std::size_t capacity = shard.capacity == 0 ? kFirstCapacity : shard.capacity + shard.capacity / 2;
  std::vector<unsigned char> slots;
  try {
    // Thrown here to share the handler below with an allocation that really fails; the shard still
    // has its old slots then.
    if (!memoryAllows(capacity * kSlotBytes)) throw std::bad_alloc();
    slots.assign(capacity * kSlotBytes, 0);
  } catch (const std::bad_alloc&) {
    throw FilesError{filled(kNoMemoryLeft, {{"ROW", rowName(row)}, {"COUNT", std::to_string(count_)}})};
  }
  for (std::size_t i = 0; i < shard.capacity; ++i) {
    const unsigned char* old = shard.slots.data() + i * kSlotBytes;
    if (rowAt(old) == 0) continue;
    AddressFingerprint print;
    std::memcpy(&print.a, old, 8);
    std::memcpy(&print.b, old + 8, 8);
    // Every slot is placed anew, since its start depends on the capacity.
    std::memcpy(find(slots, capacity, print.hash(), print), old, kSlotBytes);
  }
  shard.slots = std::move(slots);
  shard.capacity = capacity;
}

std::optional<std::size_t> DuplicateAddresses::earlierRow(const std::vector<std::string>& written,
                                                          std::size_t row) {
  // Compared as check compares the addresses of a list.
  ComparableAddress address;
  for (const std::string& line : written) address.addLine(line);
  const AddressFingerprint print = address.fingerprint();
  const std::uint64_t hash = print.hash();
  // A new shard has capacity 0 and grows at its first address. With 16 slots the 13th address
  // makes it grow to 24, as 13 * 5 > 64.
  Shard& shard = shards_[hash >> 56];
  // Four in five slots at most are taken, so that a search ends soon.
  if ((shard.used + 1) * 5 > shard.capacity * 4) grow(shard, row);
  unsigned char* slot = find(shard.slots, shard.capacity, hash, print);
  // The stored row stays, so a third copy is also told the first row.
  if (const std::uint64_t earlier = rowAt(slot); earlier != 0) return static_cast<std::size_t>(earlier);
  fill(slot, print, row);
  ++shard.used;
  ++count_;
  return std::nullopt;
}

}  // namespace kestran::files
