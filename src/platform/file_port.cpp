#include "platform/file_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/printer_fault.h"

namespace kestran {

namespace {

constexpr std::string_view kPrintAgain =
    "then print again from the letter or envelope that was being printed";

std::string openingRemedy(int error, const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path whole = std::filesystem::absolute(path, ignored);
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "Create the folder " + whole.parent_path().string() +
             ", or set KESTRAN_PRINTER to a file in a folder that exists.";
    case EISDIR:
      return "It is a folder: set KESTRAN_PRINTER to a file in it, such as " +
             (whole / "printer.txt").string() + ".";
    case EACCES:
    case EPERM:
      return "Make the file (or its folder) writable for you, or set KESTRAN_PRINTER to a file you can "
             "write.";
    case EROFS:
      return "The disk is read-only: set KESTRAN_PRINTER to a file on a disk you can write.";
    case ENOSPC:
    case EDQUOT:
      return "Make room on the disk, or set KESTRAN_PRINTER to a file on another disk.";
    default:
      return "Set KESTRAN_PRINTER to a file you can write.";
  }
}

std::string writingRemedy(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "Make room on the disk (df shows how full it is), " + std::string(kPrintAgain) + ".";
    case EFBIG:
      return "Raise the file size limit (ulimit -f) or set KESTRAN_PRINTER to another file, " +
             std::string(kPrintAgain) + ".";
    default:
      return "Check the disk, " + std::string(kPrintAgain) + ".";
  }
}

}  // namespace

FilePort::FilePort(std::string path, std::string setting)
    : path_(std::move(path)), setting_(setting.empty() ? printerSettingText(path_) : std::move(setting)) {}

FilePort::~FilePort() {
  finish();
}

PortStatus FilePort::send(std::string_view bytes) {
  // Created only when the first character is printed, so a run that prints nothing writes nothing;
  // appended to, so nothing printed earlier is ever overwritten. Opened without blocking, so that a
  // FIFO put in the file's place meanwhile never holds the program in the open.
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd_ < 0) return fail(true, errno);
    struct stat info {};
    lineByLine_ = ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode);
  }
  // Every send is whole lines, ending with a line end.
  if (lineByLine_ || bytes.size() >= kBlock) {
    if (PortStatus status = writeHeld(); status != PortStatus::Ready) return status;
    return writeLines(bytes, {bytes.size()});
  }
  if (held_.size() + bytes.size() > kBlock) {
    if (PortStatus status = writeHeld(); status != PortStatus::Ready) return status;
  }
  held_.append(bytes);
  heldEnds_.push_back(held_.size());
  return PortStatus::Ready;
}

// Each line as send takes it, without a call through the port for every one.
LinesTaken FilePort::sendLines(std::string_view bytes, std::span<const std::size_t> lineEnds) {
  // Lines that all go into the block being gathered are gathered at once.
  if (fd_ >= 0 && !lineByLine_ && bytes.size() < kBlock && held_.size() + bytes.size() <= kBlock) {
    const std::size_t base = held_.size();
    held_.append(bytes);
    for (const std::size_t end : lineEnds) heldEnds_.push_back(base + end);
    return {PortStatus::Ready, lineEnds.size()};
  }
  LinesTaken taken;
  std::size_t start = 0;
  for (const std::size_t end : lineEnds) {
    taken.status = FilePort::send(bytes.substr(start, end - start));
    if (taken.status != PortStatus::Ready) break;
    ++taken.lines;
    start = end;
  }
  return taken;
}

PortStatus FilePort::writeHeld() {
  if (held_.empty()) return PortStatus::Ready;
  PortStatus status = writeLines(held_, heldEnds_);
  held_.clear();
  heldEnds_.clear();
  return status;
}

PortStatus FilePort::writeLines(std::string_view bytes, const std::vector<std::size_t>& lineEnds) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      // A full disk or a file size limit: the file keeps the whole lines written and no part of the
      // next. The file's size is asked only now, so a block that is written whole costs one write.
      const auto after = std::upper_bound(lineEnds.begin(), lineEnds.end(), written);
      const std::size_t whole = after == lineEnds.begin() ? 0 : *(after - 1);
      const auto torn = static_cast<off_t>(written - whole);
      struct stat now {};
      if (torn > 0 && ::fstat(fd_, &now) == 0 && S_ISREG(now.st_mode) && now.st_size >= torn) {
        // A file that cannot be cut back keeps the torn line; the stop that follows tells the fault
        // all the same. (A cast to void does not quiet glibc's checked builds, as Debian's are.)
        if (::ftruncate(fd_, now.st_size - torn) != 0) return fail(false, error);
      }
      taken_ += whole;
      return fail(false, error);
    }
    ++writes_;
    written += static_cast<std::size_t>(n);
  }
  taken_ += bytes.size();
  return PortStatus::Ready;
}

PortStatus FilePort::fail(bool opening, int error) {
  explanation_ = opening ? faultLines(setting_, "cannot open the printer file: " + systemReason(error),
                                      openingRemedy(error, path_))
                         : faultLines(setting_,
                                      "writing to the printer file failed: " + systemReason(error) +
                                          " (the file keeps every whole line printed before)",
                                      writingRemedy(error));
  return PortStatus::IoError;
}

// The job is complete once its lines are written; the file is let go until the next job.
PortStatus FilePort::endJob(JobEnd) {
  PortStatus status = fd_ >= 0 ? writeHeld() : PortStatus::Ready;
  close();
  return status;
}

void FilePort::finish() {
  (void)endJob(JobEnd::Patient);
}

void FilePort::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace kestran
