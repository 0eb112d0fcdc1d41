#include "files/import/memory_budget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace kestran::files {

namespace {

// What the rest of an import may take at once: a row of up to 1 MiB and its cells, libcsv's and
// iconv's buffers, the output's.
constexpr std::size_t kRoomForTheRest = std::size_t{24} << 20;

// The address space the process takes now, as the kernel counts it against the limit.
std::size_t addressSpaceInUse() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  unsigned long long pages = 0;
  const int read = std::fscanf(statm, "%llu", &pages);
  std::fclose(statm);
  if (read != 1) return 0;
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

bool memoryAllows(std::size_t bytes) {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  const std::size_t inUse = addressSpaceInUse();
  return inUse + bytes + kRoomForTheRest <= limit.rlim_cur;
}

}  // namespace kestran::files
