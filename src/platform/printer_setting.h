#pragma once
// The printer port chosen by KESTRAN_PRINTER: unset or empty, the file printer.txt; a regular file
// path, that file; a character device, the device port; a value starting with "|", a spooler command.
#include <memory>

#include "console/printer_port.h"

namespace kestran {

std::unique_ptr<PrinterPort> printerFromEnvironment();

}  // namespace kestran
