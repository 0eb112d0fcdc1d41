#pragma once
// The printer as a file: opened for appending when the first character of a job is printed, and
// closed at the job's end, so that each job finds the file the path names then (one moved away or
// deleted at a question is not written to again). The lines of a job are gathered and written in
// blocks: when a block is full, and at the job's end.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/printer_port.h"

namespace kestran {

class FilePort : public PrinterPort {
 public:
  // Lines are written in blocks of at most this many bytes; a longer line is written alone.
  static constexpr std::size_t kBlock = 64 * 1024;

  // `setting` names the printer in the explanation of a fault; empty, KESTRAN_PRINTER=path.
  explicit FilePort(std::string path, std::string setting = {});
  ~FilePort() override;
  PortStatus send(std::string_view bytes) override;
  LinesTaken sendLines(std::string_view bytes, std::span<const std::size_t> lineEnds) override;
  // Writes what the job still holds and lets the file go.
  PortStatus endJob(JobEnd) override;
  void finish() override;
  std::string faultExplanation() const override { return explanation_; }
  std::optional<std::uint64_t> bytesTaken() const override { return taken_; }

  // How many writes have handed bytes over, for tests.
  std::size_t writes() const { return writes_; }

 private:
  PortStatus writeHeld();
  // Writes `bytes`, whose lines end at the offsets `lineEnds` (ascending, the last at its end); a
  // write that fails leaves the file with the whole lines written before it and no part of another.
  PortStatus writeLines(std::string_view bytes, const std::vector<std::size_t>& lineEnds);
  void close();
  PortStatus fail(bool opening, int error);

  std::string path_;
  std::string setting_;
  int fd_ = -1;
  // Something other than a regular file stands at the path (a FIFO or a device put there since the
  // program started): it is written a line at a time, as a device is.
  bool lineByLine_ = false;
  std::string held_;                   // the job's lines not written yet
  std::vector<std::size_t> heldEnds_;  // where each of them ends in held_
  std::string explanation_;
  std::uint64_t taken_ = 0;  // bytes written to the file, in whole lines
  std::size_t writes_ = 0;
};

}  // namespace kestran
