#pragma once
// How a printer port words a fault for the user who reads standard error once the program has
// stopped: the setting that names the printer, what went wrong, and what to do about it.
#include <chrono>
#include <string>
#include <string_view>

namespace kestran {

// The setting as the user would type it again: KESTRAN_PRINTER= and its value, quoted for the shell
// where the shell needs it.
std::string printerSettingText(std::string_view value);
// The default printer file, named with the directory it is in.
std::string defaultPrinterSettingText(std::string_view file, bool setButEmpty);

// The two lines of an explanation: "SETTING: REASON." and the remedy, each ending in a line feed.
std::string faultLines(std::string_view setting, std::string_view reason, std::string_view remedy);

// A time-out as the user set it: "20 s", "0.5 s".
std::string secondsText(std::chrono::milliseconds time);

// The system's own words for an error number ("No such file or directory").
std::string systemReason(int error);

}  // namespace kestran
