/*
 * Builds the strings of a printer's fault message; a port can word its reason with secondsText and
 * systemReason, then have faultLines join it to the setting and the remedy.
 */
#include "platform/printer_fault.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace kestran {

namespace {

// Characters that the shell takes literally in a word.
bool plainForTheShell(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("_./:@%+,=-", c) != nullptr;
}

}  // namespace

std::string printerSettingText(std::string_view value) {
  std::string text = "KESTRAN_PRINTER=";
  // An empty value is quoted too, giving KESTRAN_PRINTER='', and one character outside the plain
  // set quotes the whole value.
  bool plain = !value.empty();
  for (char c : value) plain = plain && plainForTheShell(c);
  if (plain) return text.append(value);
  text += '\'';
  for (char c : value) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so they are closed, an escaped quote added
      // and new ones opened: it's becomes 'it'\''s'.
      text += "'\\''";
    } else {
      text += c;
    }
  }
  return text += '\'';
}

std::string defaultPrinterSettingText(std::string_view file, bool setButEmpty) {
  std::error_code error;
  // This overload reports failure in error instead of throwing; the directory is then left out.
  std::filesystem::path here = std::filesystem::current_path(error);
  std::string text(file);
  text += " in the current directory";
  if (!error) text += " " + here.string();
  text += setButEmpty ? " (KESTRAN_PRINTER is empty)" : " (KESTRAN_PRINTER is not set)";
  return text;
}

std::string faultLines(std::string_view setting, std::string_view reason, std::string_view remedy) {
  std::string lines(setting);
  lines += ": ";
  lines += reason;
  lines += ".\n";
  lines += remedy;
  lines += '\n';
  return lines;
}

std::string secondsText(std::chrono::milliseconds time) {
  char text[32];
  // %g drops trailing zeros and keeps six significant digits: 1500 ms gives "1.5 s", 1234567 ms
  // "1234.57 s".
  std::snprintf(text, sizeof text, "%g s", static_cast<double>(time.count()) / 1000);
  return text;
}

std::string systemReason(int error) {
  return std::strerror(error);
}

}  // namespace kestran
