#pragma once
// The printer as a file: opened for appending when the first character of a job is printed, every
// completed line written at once, and closed at the job's end, so that each job finds the file the
// path names then (one moved away or deleted at a question is not written to again).
#include <string>

#include "console/printer_port.h"

namespace kestran {

class FilePort : public PrinterPort {
 public:
  explicit FilePort(std::string path);
  ~FilePort() override;
  PortStatus send(std::string_view bytes) override;
  PortStatus endJob(JobEnd) override;
  void finish() override;

 private:
  void close();

  std::string path_;
  int fd_ = -1;
};

}  // namespace kestran
