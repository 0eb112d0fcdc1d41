#pragma once
// The printer as a file: opened for appending when the first character is printed, every completed
// line written at once.
#include <string>

#include "console/printer_port.h"

namespace kestran {

class FilePort : public PrinterPort {
 public:
  explicit FilePort(std::string path);
  ~FilePort() override;
  PortStatus send(std::string_view bytes) override;
  void finish() override;

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace kestran
