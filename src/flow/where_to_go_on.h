#pragma once
// Where to go on after a run of letters or envelopes was stopped.
#include <cstdint>
#include <string>

#include "console/dos_files.h"
#include "flow/program_state.h"

namespace kestran {

// For standard error, below the stop's own lines: the last entry printed whole (its number and first
// address line), and the addressee number to answer to go on from the next one. Empty when no run of
// letters or envelopes had printed an entry whole. `allDelivered`: every line sent reached the printer; when
// not, only entries within the first `bytesOnPaper` bytes sent count as printed.
std::string whereToGoOn(FileSystem& files, const ProgramState& state, bool allDelivered,
                        std::uint64_t bytesOnPaper);

}  // namespace kestran
