/*
 * Tells the format of a contact file by its first bytes and reads a vCard or LDIF file whole into
 * contacts. PeekedSource takes those bytes from the wrapped file when it is built and hands them
 * out again before it reads on, so looking at them loses nothing. It keeps a reference to the
 * wrapped file, which must outlive it.
 */
#include "files/import/address_books.h"

#include <algorithm>
#include <cstring>

#include "console/message_text.h"
#include "files/import/ldif_reader.h"
#include "files/import/vcard_reader.h"
#include "files/io/encodings.h"
#include "files/io/files_error.h"

namespace kestran::files {

namespace {

constexpr std::size_t kPeek = 4096;
constexpr std::string_view kTooLarge =
    "the file is larger than an address book can be ({LIMIT} MiB): it is read as {FORMAT} and refused";

}  // namespace

BookFormat bookFormat(std::string_view start) {
  if (looksLikeVcard(start)) return BookFormat::Vcard;
  if (looksLikeLdif(start)) return BookFormat::Ldif;
  return BookFormat::Csv;
}

PeekedSource::PeekedSource(ByteSource& file) : file_(file) {
  start_.resize(kPeek);
  std::size_t have = 0;
  // A read may return less than was asked for, so it is repeated until the start is full or the
  // file ends; a short file leaves a shorter start.
  while (have < kPeek) {
    const std::size_t got = file_.read(start_.data() + have, kPeek - have);
    if (got == 0) break;
    have += got;
  }
  start_.resize(have);
}

PeekedSource::~PeekedSource() = default;

std::size_t PeekedSource::read(char* buffer, std::size_t size) {
  if (given_ < start_.size()) {
    const std::size_t n = std::min(size, start_.size() - given_);
    std::memcpy(buffer, start_.data() + given_, n);
    given_ += n;
    return n;
  }
  return file_.read(buffer, size);
}

ByteSource& PeekedSource::utf16Converted(const std::string& encoding) {
  const bool marked = start_.starts_with("\xFF\xFE") || start_.starts_with("\xFE\xFF");
  if (!encoding.empty() || !marked || !utf16Form(start_)) return *this;
  // The converter reads through this object and not file_, or the bytes already peeked would be
  // missing from its input.
  converted_ = std::make_unique<ConvertingSource>(*this, "UTF-16");
  return *converted_;
}

std::vector<Contact> readContacts(ByteSource& file, BookFormat format, const std::string& name,
                                  const std::string& encoding) {
  std::string bytes;
  char block[65536];
  for (std::size_t got; (got = file.read(block, sizeof block)) > 0;) {
    bytes.append(block, got);
    // Checked after each block, so an endless input stops soon after the limit; a file of exactly
    // the limit still passes.
    if (bytes.size() > kContactFileLimit) {
      throw FilesError{filled(kTooLarge, {{"LIMIT", std::to_string(kContactFileLimit >> 20)},
                                          {"FORMAT", format == BookFormat::Vcard ? "vCard" : "LDIF"}})};
    }
  }
  // Any format but Vcard is read as LDIF here, so a CSV must be sent elsewhere by the caller.
  return format == BookFormat::Vcard ? readVcards(bytes, name, encoding) : readLdif(bytes, name);
}

}  // namespace kestran::files
