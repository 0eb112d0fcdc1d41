#include "files/cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/message_text.h"
#include "files/cli/command_line.h"

namespace kestran::files {

namespace {

constexpr std::string_view kCannotWrite = "cannot write standard output: {}";

// The reason of a stream whose fault was seen without a reason of its own.
std::string reason(int error) {
  return std::strerror(error != 0 ? error : EIO);
}

// The reason of the first write that failed, told when standard output is closed.
int gFailedWrite = 0;

}  // namespace

void writeOut(std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    if (gFailedWrite == 0) gFailedWrite = errno != 0 ? errno : EIO;
    throw StandardOutputFault{filledInOrder(kCannotWrite, {reason(errno)})};
  }
}

void copyOut(ByteSource& source) {
  char block[1 << 16];
  while (const std::size_t got = source.read(block, sizeof block)) writeOut({block, got});
}

int closeStandardOutput(int status) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
  const int flushError = errno;
  // A file system may tell of a failed write only when the file is closed.
  errno = 0;
  const bool closed = std::fclose(stdout) == 0;
  const int closeError = errno;
  if (flushed && closed && gFailedWrite == 0) return status;
  const int error = gFailedWrite != 0 ? gFailedWrite : !flushed ? flushError : closeError;
  say(filledInOrder(kCannotWrite, {reason(error)}));
  return kUsageError;
}

}  // namespace kestran::files
