#pragma once
// The mailing list: numbered addressee entries (header ending in "*", address lines, terminator "-",
// salutation) and one return-address entry starting with "RET". Every lookup is a fresh scan from
// the first line; nothing of the list is kept between lookups.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_file.h"

namespace kestran {

class FileSystem;

struct AddresseeRecord {
  double number = 0;
  std::vector<std::string> addressLines;
  std::string salutation;
};

// The leading number of a line by the lenient reading, else 0.
double lineValue(std::string_view line);

class MailingList {
 public:
  using Visit = std::function<void(std::string_view line)>;

  // `fileName` is the name as typed in a settings dialog.
  MailingList(FileSystem& files, std::string fileName);

  void open();
  std::string_view readLine();
  // Reads until a header (a line ending in "*") whose number is above the limit; returns it.
  double findEntryAbove(double limit);
  // Reads until a line whose value equals the number exactly.
  void findNumberedLine(double number);
  // Reads until a line that is exactly "RET".
  void skipToReturnAddress();
  // Reads address lines up to the terminator "-" (consumed), calling visit with each right after
  // it is read; returns how many there were.
  std::size_t readAddressLines(const Visit& visit);
  std::string readSalutation();
  void close();
  bool isOpen() const { return file_.has_value(); }

 private:
  FileSystem& files_;
  std::string fileName_;
  std::optional<TextFile> file_;
};

}  // namespace kestran
