#pragma once
// A fault that stops a kestran-files command before it has written anything: a usage error, a file
// that cannot be read, a malformed CSV. main reports the message and exits with status 2.
#include <string>

namespace kestran::files {

struct FilesError {
  std::string message;
};

}  // namespace kestran::files
