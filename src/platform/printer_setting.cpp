#include "platform/printer_setting.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/device_port.h"
#include "platform/file_port.h"
#include "platform/printer_fault.h"
#include "platform/spooler_port.h"

namespace kestran {

namespace {

constexpr const char* kDefaultPrinterFile = "printer.txt";
constexpr double kDefaultTimeoutSeconds = 20;
// At most a day: beyond that the printer is not waited for but forgotten.
constexpr double kLongestTimeoutSeconds = 86400;

// Digits with an optional fraction and an optional exponent ("20", "0.5", ".5", "1e3"); no sign, no
// blanks, no hexadecimal, no "inf" or "nan".
bool isDecimalNumber(std::string_view text) {
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  std::size_t whole = digits();
  std::size_t fraction = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    fraction = digits();
  }
  if (whole + fraction == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

// KESTRAN_PRINTER_TIMEOUT: a decimal number of seconds above 0, fractions allowed, however large
// (capped at a day); anything else keeps the default.
std::chrono::milliseconds timeoutFromEnvironment() {
  double seconds = kDefaultTimeoutSeconds;
  const char* text = std::getenv("KESTRAN_PRINTER_TIMEOUT");
  if (text != nullptr && isDecimalNumber(text)) {
    // A number too large for a double reads as infinity, which the cap makes a day like any other
    // number above a day; one too small reads as 0 and is no time-out.
    double value = std::strtod(text, nullptr);
    if (value > 0) seconds = std::min(value, kLongestTimeoutSeconds);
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
  // How the printer is named to the user when it fails.
  std::string named = printerSettingText(value);
  // Unset, the file printer.txt of the current directory, under the same rules as a named path.
  if (value.empty()) {
    value = kDefaultPrinterFile;
    named = defaultPrinterSettingText(value, setting != nullptr);
  }
  // The setting is the user's own and trusted as such: the command is exactly what it says.
  if (value.front() == '|') {
    return std::make_unique<SpoolerPort>(value.substr(1), timeoutFromEnvironment(), "/bin/sh", named);
  }
  if (isDevice(value)) return std::make_unique<DevicePort>(value, timeoutFromEnvironment(), named);
  return std::make_unique<FilePort>(value, named);
}

}  // namespace kestran
