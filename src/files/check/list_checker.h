#pragma once
// Reads the lines of a list in order, as each lookup of the program would pass over them, and keeps
// only what the later lines need: where each number first stands, the headers that letters can
// reach, and where in an entry the reading is.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/check/letter_reach.h"
#include "files/list/envelope_starts.h"
#include "files/list/finding.h"
#include "files/list/header_lines.h"
#include "files/list/program_reading.h"
#include "files/list/same_address.h"

namespace kestran::files {

class ListChecker {
 public:
  // `standardEnvelopes` false leaves out the fit of addresses to the #10 and #6 envelopes, for
  // check --envelope, which fits them to another.
  explicit ListChecker(bool standardEnvelopes) : standardEnvelopes_(standardEnvelopes) {}
  void line(const ReadLine& read);
  void end(const FileReading& reading);
  std::vector<Finding> findings;

 private:
  enum class Place { BetweenEntries, ReturnAddress, Address, Salutation };

  // What one line is to the lookups.
  struct LineKinds {
    std::string_view text;
    double value = 0;
    bool overflows = false;
    bool endsInStar = false;
    bool header = false;              // a header as the user writes it
    bool blanksAfterStar = false;     // a header but for the blanks after its "*"
    bool exactReturnAddress = false;  // "RET"
    bool returnAddress = false;       // "RET", or RET written another way
    bool startsEntry() const { return header || blanksAfterStar; }
  };

  LineKinds kindsOf(std::string_view text);
  void betweenEntries(const LineKinds& line);
  void inReturnAddress(const LineKinds& line);
  void inAddress(const LineKinds& line);
  void inSalutation(const LineKinds& line);
  void noteReturnAddress(const LineKinds& line);
  void startReturnBlock();
  void starLineInEntry(const LineKinds& line, std::string_view sentence);
  void startEntry(const LineKinds& line);
  void checkLetterReach(const LineKinds& line);
  void reportLargeNumbers();
  // How the findings call the entry being read; made only when one needs it.
  std::string entryName() const { return files::entryName(entryHeader_, entryValue_); }
  // What a line that bare LFs join says of itself is not what the user sees there: its bare LF
  // finding tells what is wrong with it.
  void report(std::uint64_t line, std::string message, std::vector<std::uint64_t> named = {}) {
    if (!(joined_ && line == here_))
      findings.push_back({line, std::move(message), false, 0, std::move(named)});
  }
  // A finding that names the entry being read and the line of its header.
  void reportOnEntry(std::uint64_t line, std::string_view sentence);

  std::uint64_t here_ = 0;  // the editor line where the current line starts
  // Bare LFs join the current line with the next editor line: what it says of itself as a header
  // is not what the user sees, and its bare LF finding tells the rest.
  bool joined_ = false;
  Place place_ = Place::BetweenEntries;
  std::string entryHeader_;
  double entryValue_ = 0;
  std::uint64_t entryLine_ = 0;
  // Whether anything can print the entry: not when no question takes its number, nor when reading
  // its number stops the lookups. Nothing is said about how such an entry's lines run on.
  bool entryPrints_ = false;
  bool standardEnvelopes_ = true;
  std::uint64_t terminatorLine_ = 0;
  std::uint64_t returnBlockLine_ = 0;  // the RET entry being read
  std::uint64_t entries_ = 0;
  std::uint64_t askableEntries_ = 0;

  // The envelope lookups take the first RET entry wherever it stands.
  EnvelopeStarts envelopes_;
  std::uint64_t firstReturnLine_ = 0;
  std::vector<std::pair<std::uint64_t, std::string>> otherReturnLines_;  // RET written another way

  // A line ending in "*" whose number overflows stops the letter lookups that reach it.
  std::uint64_t firstLetterOverflow_ = 0;

  LetterReach letters_;

  // The address being read, for what fits on an envelope and for the same address twice.
  void addressLine(std::string_view text);
  void endAddress();
  std::uint64_t addressLines_ = 0;
  ComparableAddress address_;
  // Of each address, only what the finding names: a list of millions of entries keeps little.
  struct Seen {
    double value;
    std::uint64_t line;
  };
  AddressesMet<Seen> addresses_;

  std::uint64_t largeNumbers_ = 0;
  std::uint64_t firstLargeLine_ = 0;
  std::string firstLargeText_;
  double firstLargeValue_ = 0;
};

}  // namespace kestran::files
