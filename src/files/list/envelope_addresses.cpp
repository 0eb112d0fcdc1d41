#include "files/list/envelope_addresses.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <utility>

#include "console/fatal.h"
#include "files/list/first_lines.h"
#include "files/list/header_lines.h"
#include "files/list/program_reading.h"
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

// Where an editor shows the lines the program reads: the program counts its lines from 1, and an
// editor's count differs from it only past an unusual line (a bare LF, a line split after 255
// characters), so only the places where the difference changes are kept.
class EditorLines {
 public:
  void note(std::uint64_t read, std::uint64_t editorLine) {
    const auto offset = static_cast<std::int64_t>(editorLine) - static_cast<std::int64_t>(read);
    if (offset != (changes_.empty() ? 0 : changes_.back().second)) changes_.emplace_back(read, offset);
  }
  std::uint64_t of(std::uint64_t read) const {
    const auto after = std::upper_bound(changes_.begin(), changes_.end(), read,
                                        [](std::uint64_t r, const auto& change) { return r < change.first; });
    const std::int64_t offset = after == changes_.begin() ? 0 : std::prev(after)->second;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(read) + offset);
  }

 private:
  std::vector<std::pair<std::uint64_t, std::int64_t>> changes_;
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
  FollowingReader following(files);
  // The first line of each number met: only a number met above its header sends the lookup
  // elsewhere.
  FirstLines met;
  EditorLines editor;
  // An entry whose address the following reader has read ahead waits until the reading below has
  // placed its lines for an editor.
  struct Waiting {
    EnvelopeAddress address;
    std::string header;
    std::uint64_t headerAt;
    std::uint64_t firstAt;  // of its address
  };
  std::deque<Waiting> waiting;
  const auto handOn = [&](std::uint64_t placed) {
    while (!waiting.empty() && waiting.front().firstAt + waiting.front().address.lines.size() <= placed + 1) {
      Waiting& entry = waiting.front();
      entry.address.header = entry.header;
      entry.address.headerLine = editor.of(entry.headerAt);
      for (std::size_t i = 0; i < entry.address.lines.size(); ++i) {
        entry.address.lineNumbers.push_back(editor.of(entry.firstAt + i));
      }
      visit(entry.address);
      waiting.pop_front();
    }
  };
  std::uint64_t at = 0;  // lines read, as the program counts them
  ProgramReading(open).read([&](const ReadLine& line) {
    editor.note(++at, line.firstLine);
    const double value = lineValue(line.text);
    if (value != 0) {
      const std::uint64_t first = met.note(value, at);
      if (isEntryHeader(line.text, value)) {
        Waiting& entry = waiting.emplace_back();
        entry.header = line.text;
        entry.headerAt = at;
        entry.address.number = value;
        if (first == at) {
          following.readAfter(at, entry.address);
        } else {
          // The program's own lookup from the top of the list.
          MailingList lookup(files, std::string(kListName));
          lookup.open();
          lookup.findNumberedLine(value);
          std::uint64_t unused = 0;
          readAddress(lookup, entry.address, unused);
        }
        entry.firstAt = first + 1;
      }
    }
    handOn(at);
  });
  handOn(UINT64_MAX - 1);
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
  address.header = kReturnAddressLine;
  std::uint64_t unused = 0;
  readAddress(list, address, unused);
  // Where an editor shows its lines: after the first line that is exactly "RET".
  std::uint64_t at = 0;
  std::uint64_t returnAt = 0;
  EditorLines editor;
  ProgramReading(open).read([&](const ReadLine& line) {
    editor.note(++at, line.firstLine);
    if (returnAt == 0 && line.text == kReturnAddressLine) returnAt = at;
  });
  address.headerLine = editor.of(returnAt);
  for (std::size_t i = 0; i < address.lines.size(); ++i)
    address.lineNumbers.push_back(editor.of(returnAt + 1 + i));
  return address;
}

}  // namespace kestran::files
