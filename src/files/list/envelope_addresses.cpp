#include "files/list/envelope_addresses.h"

#include <cstdint>

#include "console/fatal.h"
#include "files/list/first_lines.h"
#include "files/list/header_lines.h"
#include "mailing/list_format.h"
#include "mailing/mailing_list.h"

namespace kestran::files {

namespace {

constexpr std::string_view kListName = "LIST";  // the one file of the file system

bool isInputPastEnd(const FatalStop& stop) {
  return stop.message == kInputPastEnd;
}

// Reads the address after the line the list stands on, as an envelope does; the end of the file
// before its "-" cuts it short.
void readAddress(MailingList& list, EnvelopeAddress& address, std::uint64_t& linesRead) {
  try {
    list.readAddressLines([&](std::string_view line) {
      address.lines.emplace_back(line);
      ++linesRead;
    });
    ++linesRead;  // the "-"
  } catch (const FatalStop& stop) {
    if (!isInputPastEnd(stop)) throw;
    address.cutShort = true;
  }
}

// The addresses of headers that are the first line of their number: the lookup for such a number
// stops at the header itself, so a second reader that follows the first one reads the address on
// from there, without a lookup from the top of the list.
class FollowingReader {
 public:
  explicit FollowingReader(FileSystem& files) : list_(files, std::string(kListName)) {}

  // The address after line `header`, counted from 1 as the list is read.
  void readAfter(std::uint64_t header, EnvelopeAddress& address) {
    // An entry without its "-" runs into the headers after it: their addresses are the rest of it.
    if (header >= lastFirst_ && header - lastFirst_ < last_.lines.size()) {
      address.lines.assign(last_.lines.begin() + static_cast<std::ptrdiff_t>(header - lastFirst_ + 1),
                           last_.lines.end());
      address.cutShort = last_.cutShort;
      return;
    }
    if (!list_.isOpen() || read_ > header) {
      list_.open();
      read_ = 0;
    }
    for (; read_ < header; ++read_) list_.readLine();
    readAddress(list_, address, read_);
    if (address.cutShort) list_.close();  // at the end: the next entry opens it again
    lastFirst_ = header + 1;
    last_.lines = address.lines;
    last_.cutShort = address.cutShort;
  }

 private:
  MailingList list_;
  std::uint64_t read_ = 0;  // lines read since the list was opened
  // The last address read, which starts on line `lastFirst_`.
  EnvelopeAddress last_;
  std::uint64_t lastFirst_ = 0;
};

// A header as the lookups find it: a number and "*", or one with blanks after its "*", which the
// envelope lookup finds by its number too.
bool isEntryHeader(std::string_view line, double value) {
  return value > 0 && (isHeaderLine(line) || looksLikeHeaderWithBlanksAfter(line));
}

}  // namespace

void forEachEnvelopeAddress(const SourceOpener& open,
                            const std::function<void(const EnvelopeAddress&)>& visit) {
  SingleFile files(open);
  MailingList headers(files, std::string(kListName));
  FollowingReader following(files);
  // The first line of each number met: only a number met above its header sends the lookup
  // elsewhere.
  FirstLines met;
  headers.open();
  EnvelopeAddress address;
  for (std::uint64_t at = 1;; ++at) {
    std::string line;
    try {
      line = headers.readLine();
    } catch (const FatalStop& stop) {
      if (!isInputPastEnd(stop)) throw;
      return;
    }
    const double value = lineValue(line);
    if (value == 0) continue;
    const bool first = met.note(value, at) == at;
    if (!isEntryHeader(line, value)) continue;
    address.header = line;
    address.number = value;
    address.lines.clear();
    address.cutShort = false;
    if (first) {
      following.readAfter(at, address);
    } else {
      // The program's own lookup from the top of the list.
      MailingList lookup(files, std::string(kListName));
      lookup.open();
      lookup.findNumberedLine(value);
      std::uint64_t unused = 0;
      readAddress(lookup, address, unused);
    }
    visit(address);
  }
}

std::optional<EnvelopeAddress> envelopeReturnAddress(const SourceOpener& open) {
  SingleFile files(open);
  MailingList list(files, std::string(kListName));
  list.open();
  try {
    list.skipToReturnAddress();
  } catch (const FatalStop& stop) {
    if (!isInputPastEnd(stop)) throw;
    return std::nullopt;
  }
  EnvelopeAddress address;
  std::uint64_t unused = 0;
  readAddress(list, address, unused);
  return address;
}

}  // namespace kestran::files
