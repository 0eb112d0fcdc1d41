#include "platform/printer_setting.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/device_port.h"
#include "platform/file_port.h"
#include "platform/spooler_port.h"

namespace kestran {

namespace {

constexpr double kDefaultTimeoutSeconds = 20;

// KESTRAN_PRINTER_TIMEOUT in seconds, fractions allowed; anything else than a positive number keeps
// the default.
std::chrono::milliseconds timeoutFromEnvironment() {
  double seconds = kDefaultTimeoutSeconds;
  if (const char* text = std::getenv("KESTRAN_PRINTER_TIMEOUT"); text != nullptr && *text != '\0') {
    char* end = nullptr;
    double value = std::strtod(text, &end);
    while (*end == ' ') ++end;
    // At most a day: beyond that the printer is not waited for but forgotten.
    if (*end == '\0' && std::isfinite(value) && value > 0) seconds = std::min(value, 86400.0);
  }
  auto millis = std::chrono::milliseconds(std::llround(seconds * 1000));
  return std::max(millis, std::chrono::milliseconds{1});
}

// A character device, or a FIFO, which like a device may have nobody taking bytes. A path
// under /dev that is not there is an unplugged printer, never a file to create.
bool isDevice(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return path.starts_with("/dev/");
  return S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode);
}

}  // namespace

std::unique_ptr<PrinterPort> printerFromEnvironment() {
  const char* setting = std::getenv("KESTRAN_PRINTER");
  std::string value = setting != nullptr ? setting : "";
  if (value.empty()) return std::make_unique<FilePort>("printer.txt");
  // The setting is the user's own and trusted as such: the command is exactly what it says.
  if (value.front() == '|') return std::make_unique<SpoolerPort>(value.substr(1), timeoutFromEnvironment());
  if (isDevice(value)) return std::make_unique<DevicePort>(value, timeoutFromEnvironment());
  return std::make_unique<FilePort>(value);
}

}  // namespace kestran
