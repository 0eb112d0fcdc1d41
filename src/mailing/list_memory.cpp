/*
 * Remembers where numbers were first met in a list and keeps the list file itself between lookups,
 * as long as the file's stamp still matches. The numbers lie in sorted leaves, with a parallel
 * array of each leaf's lowest value to choose the leaf by. A caller takes the kept file out with
 * reopen and hands it back with keep, while attach ties the memory to one state of the file and
 * drops everything when that state no longer holds.
 */
#include "mailing/list_memory.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace kestran {

std::optional<std::uint32_t> FirstSegments::find(float value) const {
  if (leaves_.empty()) return std::nullopt;
  // The search finds the first leaf that starts above the value, so the leaf before it is the one
  // that can hold it: with leaves starting at 1 and 40, 25 is looked for in the first.
  const auto after = std::upper_bound(leafFirst_.begin(), leafFirst_.end(), value);
  if (after == leafFirst_.begin()) return std::nullopt;
  const std::vector<Entry>& leaf = leaves_[static_cast<std::size_t>(after - leafFirst_.begin()) - 1];
  const auto at =
      std::lower_bound(leaf.begin(), leaf.end(), value, [](const Entry& e, float v) { return e.value < v; });
  if (at == leaf.end() || at->value != value) return std::nullopt;
  return at->segment;
}

// The first segment noted for a value stands; a repeat returns without changing anything.
void FirstSegments::noteIfNew(float value, std::uint32_t segment) {
  if (value >= 0 && value < static_cast<float>(kSmallWholes) &&
      value == static_cast<float>(static_cast<std::uint32_t>(value))) {
    if (smallMet_.empty()) smallMet_.resize(kSmallWholes / 64);
    const auto whole = static_cast<std::uint32_t>(value);
    // One bit per small whole number answers repeats without a search; 70, for example, is bit 6
    // of word 1.
    std::uint64_t& word = smallMet_[whole / 64];
    const std::uint64_t bit = std::uint64_t{1} << (whole % 64);
    if ((word & bit) != 0) return;
    word |= bit;
  }
  const Entry entry{value, segment};
  // Values arriving in ascending order are appended, which fills each leaf completely and never
  // splits one.
  if (leaves_.empty() || value > leaves_.back().back().value) {
    if (leaves_.empty() || leaves_.back().size() == kLeafEntries) {
      leaves_.emplace_back().reserve(kLeafEntries);
      leafFirst_.push_back(value);
    }
    leaves_.back().push_back(entry);
    return;
  }
  const auto after = std::upper_bound(leafFirst_.begin(), leafFirst_.end(), value);
  std::size_t index =
      after == leafFirst_.begin() ? 0 : static_cast<std::size_t>(after - leafFirst_.begin()) - 1;
  const auto byValue = [](const Entry& e, float v) { return e.value < v; };
  {
    const std::vector<Entry>& leaf = leaves_[index];
    const auto at = std::lower_bound(leaf.begin(), leaf.end(), value, byValue);
    if (at != leaf.end() && at->value == value) return;
  }
  if (leaves_[index].size() == kLeafEntries) {
    // A full leaf gives its upper half to a new one, before the insertion could make it grow.
    std::vector<Entry> upper;
    upper.reserve(kLeafEntries);
    std::vector<Entry>& full = leaves_[index];
    const auto half = full.begin() + static_cast<std::ptrdiff_t>(kLeafEntries / 2);
    upper.assign(half, full.end());
    full.erase(half, full.end());
    const float upperFirst = upper.front().value;
    leaves_.insert(leaves_.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(upper));
    leafFirst_.insert(leafFirst_.begin() + static_cast<std::ptrdiff_t>(index) + 1, upperFirst);
    if (value > upperFirst) ++index;
  }
  std::vector<Entry>& leaf = leaves_[index];
  leaf.insert(std::lower_bound(leaf.begin(), leaf.end(), value, byValue), entry);
  // A value below all others goes into leaf 0 and becomes its lowest, so the parallel array must
  // follow or find would miss it.
  leafFirst_[index] = leaf.front().value;
}

std::size_t FirstSegments::bytesHeld() const {
  std::size_t bytes = leaves_.capacity() * sizeof(std::vector<Entry>) +
                      leafFirst_.capacity() * sizeof(float) + smallMet_.capacity() * sizeof(std::uint64_t);
  for (const std::vector<Entry>& leaf : leaves_) bytes += leaf.capacity() * sizeof(Entry);
  return bytes;
}

std::size_t ListMemory::bytesHeld() const {
  std::size_t bytes =
      (headers_.segmentStarts.capacity() + numbers_.segmentStarts.capacity()) * sizeof(TextPosition) +
      highestHeader_.capacity() * sizeof(float) + numberSegments_.bytesHeld();
  if (returnAddress_) {
    for (const std::string& line : returnAddress_->lines) bytes += sizeof line + line.capacity();
  }
  return bytes;
}

bool ListMemory::attach(FileTime openStarts, const ByteSource& source) {
  const std::optional<FileStamp> stamp = source.stamp();
  if (origin_ && origin_->holdsFor(stamp)) return true;
  forget();
  // Without a stamp no later change could be noticed, so the memory stays empty and unattached.
  if (!stamp) return false;
  origin_.emplace(openStarts, *stamp);
  return true;
}

std::optional<TextFile> ListMemory::reopen(FileSystem& files, const std::string& fileName) {
  if (!kept_ || !origin_) return std::nullopt;
  // The file leaves the memory before the checks, so a failed one leaves nothing kept, and a
  // successful caller must call keep to have it again.
  std::optional<TextFile> file = std::exchange(kept_, std::nullopt);
  if (!origin_->holdsFor(files.look(typedName_.of(fileName))) || !file->rewind()) return std::nullopt;
  ++counts_.looked;
  return file;
}

void ListMemory::keep(TextFile&& file) {
  if (origin_) kept_.emplace(std::move(file));
}

void ListMemory::forget() {
  // Only dropping an attached memory counts; the first attach does not.
  if (origin_) ++counts_.forgotten;
  origin_.reset();
  kept_.reset();
  afterReturnAddress_.reset();
  returnAddress_.reset();
  headers_ = {};
  highestHeader_ = {};
  numbers_ = {};
  numberSegments_ = {};
}

}  // namespace kestran
