#pragma once
// A file read line by line as the program reads it, with each line placed where an editor shows it,
// and what the program's line reader does to the file that an editor does not show: lines of 255
// characters or more split in two, bare LF line ends joining lines, NUL bytes dropped, and a Ctrl-Z
// that ends the file early. Lists and letters are read by the same reader, so they share these.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/fatal.h"
#include "console/text_file.h"
#include "files/io/byte_sources.h"
#include "files/list/finding.h"

namespace kestran::files {

// One line as the program reads it.
struct ReadLine {
  std::string_view text;
  std::uint64_t firstLine;  // the editor line where it starts
  std::uint64_t lastLine;   // the editor line where it ends, later when bare LFs lie inside it
};

struct FileReading {
  // The findings of the reader's own rules, in no particular order.
  std::vector<Finding> findings;
  std::uint64_t lines = 0;        // lines the program reads; 0 for a file it cannot read a line from
  std::uint64_t lastLine = 0;     // the editor line of the last of them
  std::uint64_t joinedLines = 0;  // lines that bare LFs make of more than one editor line
  // The file has bare LF line ends and no other: the program sees none of its lines as an editor
  // does, and one finding says so instead of one for each line.
  bool lineFeedsThroughout = false;
};

class NotingSource;

// Reads the whole file once, handing each line to a visitor; a large list has millions of lines, so
// the visitor is a template, not a call through a pointer.
class ProgramReading {
 public:
  // `open` is called once for the reading and again only when a NUL or a Ctrl-Z has to be placed on
  // its line.
  explicit ProgramReading(SourceOpener open);
  ~ProgramReading();

  template <typename Visit>
  FileReading read(Visit visit) {
    // The block scan hands over every line and stops only past the last one, with "Input past end".
    try {
      file_->findLine([&](std::string_view text) {
        visit(place(text));
        return false;
      });
    } catch (const FatalStop& stop) {
      if (stop.message != kInputPastEnd) throw;
    }
    return finish();
  }

 private:
  ReadLine place(std::string_view text) {
    const std::uint64_t here = next_;
    const std::uint64_t within = lineEndsWithin(text);
    // A read of 255 characters stops inside its physical line.
    next_ += within + (text.size() < kMaxLineLength ? 1 : 0);
    ++reading_.lines;
    if (within == 0 && text.size() < kMaxLineLength && longLineLength_ == 0) {
      reading_.lastLine = here;
      return {text, here, here};
    }
    return placeUnusual(text, here, within);
  }
  ReadLine placeUnusual(std::string_view text, std::uint64_t here, std::uint64_t within);
  FileReading finish();

  // How many editor line ends lie inside a line as the program reads it: its bare LFs, and CRs that
  // follow them (the only CRs the reader keeps in a line) unless a LF comes next.
  static std::uint64_t lineEndsWithin(std::string_view line) {
    const std::size_t first = line.find('\n');
    return first == std::string_view::npos ? 0 : lineEndsFrom(line, first);
  }
  static std::uint64_t lineEndsFrom(std::string_view line, std::size_t first);

  SourceOpener open_;
  NotingSource* bytes_;  // owned by file_
  std::unique_ptr<TextFile> file_;
  FileReading reading_;
  std::vector<Finding> lineFeedFindings_;
  std::uint64_t next_ = 1;  // the editor line where the next line starts
  std::uint64_t longLineStart_ = 0;
  std::uint64_t longLineLength_ = 0;
};

}  // namespace kestran::files
