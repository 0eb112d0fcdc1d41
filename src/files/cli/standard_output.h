#pragma once
// Standard output, where most commands deliver their result: a write, flush or close that fails
// (a full disk under ">", a closed terminal) is a fault of the command, never a quiet success.
#include <string>
#include <string_view>

#include "console/dos_files.h"

namespace kestran::files {

// Standard output could not take what was written; the message gives the system's reason.
struct StandardOutputFault {
  std::string message;
};

// Bytes to standard output; a failed write is a StandardOutputFault, told once, by
// closeStandardOutput.
void writeOut(std::string_view bytes);
// Everything the source gives, to standard output.
void copyOut(ByteSource& source);
// Flushes and closes standard output at the end of the program: when that or any write before it
// failed, says why and returns kUsageError; otherwise `status`.
int closeStandardOutput(int status);

}  // namespace kestran::files
