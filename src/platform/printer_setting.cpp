#include "platform/printer_setting.h"

#include <cstdlib>
#include <string>

#include "platform/file_port.h"

namespace kestran {

std::unique_ptr<PrinterPort> printerFromEnvironment() {
  const char* setting = std::getenv("KESTRAN_PRINTER");
  std::string path = setting != nullptr && *setting != '\0' ? setting : "printer.txt";
  return std::make_unique<FilePort>(path);
}

}  // namespace kestran
