#include "files/import/entry_spool.h"

namespace kestran::files {

std::uint64_t EntrySpool::add(std::string_view bytes) {
  const std::uint64_t offset = size_;
  kept_.write(bytes);
  size_ += bytes.size();
  return offset;
}

}  // namespace kestran::files
