#pragma once
// DOS files in a directory of the host: a regular file whose name equals the 8.3 form without
// regard to case. The typed text never reaches the host as a path.
#include <string>

#include "console/dos_files.h"

namespace kestran {

class HostDirectory : public FileSystem {
 public:
  explicit HostDirectory(std::string path = ".");
  std::unique_ptr<ByteSource> open(const DosFileName& name) override;

 private:
  std::string path_;
};

}  // namespace kestran
