#pragma once
// The printer as a file: opened for appending when the first character of a job is printed, every
// completed line written at once, and closed at the job's end, so that each job finds the file the
// path names then (one moved away or deleted at a question is not written to again).
#include <string>

#include "console/printer_port.h"

namespace kestran {

class FilePort : public PrinterPort {
 public:
  // `setting` names the printer in the explanation of a fault; empty, KESTRAN_PRINTER=path.
  explicit FilePort(std::string path, std::string setting = {});
  ~FilePort() override;
  PortStatus send(std::string_view bytes) override;
  PortStatus endJob(JobEnd) override;
  void finish() override;
  std::string faultExplanation() const override { return explanation_; }

 private:
  void close();
  PortStatus fail(bool opening, int error);

  std::string path_;
  std::string setting_;
  int fd_ = -1;
  std::string explanation_;
};

}  // namespace kestran
