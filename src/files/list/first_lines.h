#pragma once
// The first line on which each number stands. A check of a large list meets a number on nearly every
// line, so the whole numbers of a list, which mostly rise step by step, are kept in a table indexed by
// the number itself; any other number goes to a flat hash table keyed by its single-precision bits.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "console/numbers.h"

namespace kestran::files {

class FirstLines {
 public:
  // Notes the line unless the number was seen before; returns the first line of the number. The
  // number is not 0 and is a single-precision value.
  std::uint64_t note(double number, std::uint64_t line) {
    std::uint64_t* dense = denseSlot(number, true);
    if (dense != nullptr && *dense != 0) return *dense;
    // A number may have gone to the hash table before the dense table grew to take it.
    if (const std::uint64_t hashed = hashedLine(number); hashed != 0) return hashed;
    if (dense != nullptr) return *dense = line;
    if ((used_ + 1) * 2 > slots_.size()) grow();
    Slot& slot = find(keyOf(number));
    slot = {keyOf(number), line};
    ++used_;
    return line;
  }

  // The first line of the number, 0 when it was never noted.
  std::uint64_t firstLine(double number) {
    const std::uint64_t* dense = denseSlot(number, false);
    if (dense != nullptr && *dense != 0) return *dense;
    return hashedLine(number);
  }

 private:
  struct Slot {
    std::uint32_t key = kEmpty;
    std::uint64_t line = 0;
  };
  // The bits of 0 stand for an empty slot: 0 is never noted.
  static constexpr std::uint32_t kEmpty = 0;
  static constexpr std::size_t kDenseStep = std::size_t{1} << 16;

  static std::uint32_t keyOf(double number) {
    return std::bit_cast<std::uint32_t>(static_cast<float>(number));
  }

  // The dense table's place for a whole number, growing the table when `growing` and the number is
  // not far above the highest so far (one stray large number must not make it huge); else null.
  std::uint64_t* denseSlot(double number, bool growing) {
    if (number < 1 || !isCountable(number)) return nullptr;  // every whole number below is exact
    const auto index = static_cast<std::size_t>(number);
    if (static_cast<double>(index) != number) return nullptr;
    if (index >= dense_.size()) {
      if (!growing || index >= dense_.size() * 2 + kDenseStep) return nullptr;
      dense_.resize(std::max(index + 1, dense_.size() * 2), 0);
    }
    return &dense_[index];
  }

  std::uint64_t hashedLine(double number) {
    if (used_ == 0) return 0;
    return find(keyOf(number)).line;
  }

  Slot& find(std::uint32_t key) {
    const std::size_t mask = slots_.size() - 1;
    // Knuth's multiplicative hash spreads numbers with similar bits over the table.
    for (std::size_t i = (key * std::size_t{2654435761u}) & mask;; i = (i + 1) & mask) {
      if (slots_[i].key == key || slots_[i].key == kEmpty) return slots_[i];
    }
  }

  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    for (const Slot& slot : old) {
      if (slot.key != kEmpty) find(slot.key) = slot;
    }
  }

  std::vector<std::uint64_t> dense_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace kestran::files
