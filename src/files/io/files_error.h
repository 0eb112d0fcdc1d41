#pragma once
// A fault that stops a kestran-files command before it has written anything: a usage error, a file
// that cannot be read, a malformed CSV. main reports the message and exits with status 2.
#include <string>

namespace kestran::files {

struct FilesError {
  std::string message;
};

// A fault of reading the input that already names it ("FILE: reason"): passed on as it is by a
// command that puts its file's name before the messages of its own readers.
struct InputFault : FilesError {};

}  // namespace kestran::files
