#pragma once
// The files import takes, told apart by what they hold: a CSV, a vCard file or an LDIF file.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/dos_files.h"
#include "files/import/contacts.h"

namespace kestran::files {

enum class BookFormat { Csv, Vcard, Ldif };

// The format of a file by its first bytes.
BookFormat bookFormat(std::string_view start);

// A file whose first bytes are looked at before it is read from the start.
class PeekedSource : public ByteSource {
 public:
  explicit PeekedSource(ByteSource& file);
  ~PeekedSource() override;
  // Its first bytes (up to 4 KiB).
  std::string_view start() const { return start_; }
  std::size_t read(char* buffer, std::size_t size) override;
  // The file as UTF-8 where it is UTF-16 with a byte-order mark and no character set is named; else
  // the file itself.
  ByteSource& utf16Converted(const std::string& encoding);

 private:
  ByteSource& file_;
  std::string start_;
  std::size_t given_ = 0;
  std::unique_ptr<ByteSource> converted_;
};

// A vCard file and an LDIF file are read whole; past this size a file is no address book.
inline constexpr std::size_t kContactFileLimit = std::size_t{64} << 20;

// The contacts of a vCard or LDIF file. `name` names it in messages; a file past kContactFileLimit
// is a FilesError.
std::vector<Contact> readContacts(ByteSource& file, BookFormat format, const std::string& name,
                                  const std::string& encoding);

}  // namespace kestran::files
