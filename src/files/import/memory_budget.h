#pragma once
// The memory an import may still take: what grows with the rows (the addresses compared for
// duplicates, the keys of --sort) asks before it grows, so that a limit on the process (ulimit -v)
// ends the import with a message of its own instead of the system's.
#include <cstddef>

namespace kestran::files {

// Whether `bytes` more fit under the process's address-space limit, with room left for the rest of
// the work; always true without a limit.
bool memoryAllows(std::size_t bytes);

}  // namespace kestran::files
