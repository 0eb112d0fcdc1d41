#include "files/import/csv_import.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "console/numbers.h"
#include "files/shared/byte_sources.h"
#include "files/shared/code_page.h"
#include "files/shared/encodings.h"
#include "files/shared/files_error.h"
#include "files/import/import_layout.h"

namespace kestran::files {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kTerminator = "-";
constexpr std::string_view kReturnAddress = "RET";
constexpr std::string_view kReturnOption = "--return";
constexpr std::string_view kFallbackSalutation = "Dear Sir or Madam:";
constexpr std::size_t kRowsNamed = 10;  // in a note that counts rows, the first ones named

constexpr std::string_view kNoHeaderRow = "the CSV holds no header row naming its columns";
constexpr std::string_view kSeparatedBy = "the fields are separated by ";
constexpr std::string_view kFromSepLine = ", as the first line \"sep=\" says";
constexpr std::string_view kFromHeaderRow = ", as in the header row";
constexpr std::string_view kTerminatorLeftOut = ": a line \"-\" would end the address there: left out";
constexpr std::string_view kHeaderLike = ": the line \"";
constexpr std::string_view kHeaderLikeTaken = "\" would be taken as an entry's header: written as \"";
constexpr std::string_view kNulLeftOut = ": a NUL byte in a cell: left out";
constexpr std::string_view kCtrlZLeftOut =
    ": a Ctrl-Z in a cell, where the program would end the list: left out";
constexpr std::string_view kControlLeftOut = ": a control character (";
constexpr std::string_view kControlLeftOutEnd = ") in a cell: left out";
constexpr std::string_view kFewerFields = " where the header row has ";
constexpr std::string_view kFewerFieldsEnd = ": the missing cells are taken as empty";
constexpr std::string_view kMoreFieldsEnd = ": the fields past the last column are left out";
constexpr std::string_view kSalutationEmpty = ": the salutation's cells are empty: written as \"";
constexpr std::string_view kNoPostalAddress = " without a postal address left out: ";
constexpr std::string_view kReturnRowLeftOut = ": the RET row left out: --return gives the return address";
constexpr std::string_view kNoEntryNumber = ": \"";
constexpr std::string_view kNoEntryNumberEnd = "\" is no entry number: numbered ";
constexpr std::string_view kHouseNumbers =
    "address lines start with the numbers of later entries, so that their envelopes would start "
    "there: --first-number ";
constexpr std::string_view kHouseNumbersEnd =
    " numbers every entry above the highest number a line starts with (";
constexpr std::string_view kHouseNumbersNoRoom =
    "address lines start with the numbers of later entries, so that their envelopes would start there, "
    "and the highest number a line starts with (";
constexpr std::string_view kHouseNumbersNoRoomEnd = ") leaves no room to number the entries above it";
constexpr std::string_view kCarriedPast = " would number the entries up to ";
constexpr std::string_view kCarriedPastEnd =
    ", past 16777215, the highest number the program's questions take: start at ";
constexpr std::string_view kTooManyEntries =
    " rows with an address are more entries than a list can number (16777215 at most)";

std::string counted(std::uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string numberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

// The lines of a text split at its line breaks (CR LF, CR or LF).
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    const std::size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    text.remove_prefix(next);
  }
}

// Rows of one kind, counted, with the first few named.
class RowTally {
 public:
  void add(std::size_t row) {
    if (rows_.size() < kRowsNamed) rows_.push_back(row);
    ++count_;
  }
  std::uint64_t count() const { return count_; }
  std::string rows() const {
    std::string text = count_ == 1 ? "row " : "rows ";
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (i != 0) text += i + 1 == rows_.size() && count_ == rows_.size() ? " and " : ", ";
      text += std::to_string(rows_[i]);
    }
    if (count_ > rows_.size()) text += " and " + std::to_string(count_ - rows_.size()) + " more";
    return text;
  }

 private:
  std::vector<std::size_t> rows_;
  std::uint64_t count_ = 0;
};

class Importer {
 public:
  Importer(const ImportOptions& options, const BytesSink& list, const NoteSink& note)
      : options_(options), list_(list), note_(note) {}

  ImportOutcome run(ByteSource& csv) {
    CsvRows rows(csv, options_.reading);
    Row header;
    if (!rows.next(header)) throw FilesError{std::string(kNoHeaderRow)};
    layout_ = chooseLayout(header, options_.lines, options_.salutation);
    columns_ = header.size();
    sayHowFieldsAreSeparated(rows);
    for (const std::string& line : layout_.description) note_(line);

    keepNumbers_ = layout_.listExport && !options_.firstNumber;
    first_ = next_ = options_.firstNumber.value_or(1);
    if (!options_.returnAddress.empty())
      writeReturnAddress(options_.returnAddress, std::string(kReturnOption));

    Row row;
    while (rows.next(row)) {
      startRow(rowName(rows.rowNumber()));
      noteFieldCount(row);
      clean(row);
      if (layout_.listExport) {
        importListRow(row, rows.rowNumber());
      } else {
        importContactRow(row, rows.rowNumber());
      }
    }
    finish();
    return outcome_;
  }

 private:
  void sayHowFieldsAreSeparated(const CsvRows& rows) {
    const char separator = rows.separator();
    if (rows.separatorOrigin() == SeparatorOrigin::Named || separator == ',') return;
    const std::string name = separator == ';'    ? "semicolons"
                             : separator == '\t' ? "tabs"
                                                 : "\"" + std::string(1, separator) + "\"";
    const std::string_view from =
        rows.separatorOrigin() == SeparatorOrigin::SepLine ? kFromSepLine : kFromHeaderRow;
    note_(std::string(kSeparatedBy) + name + std::string(from));
  }

  void startRow(std::string where) {
    where_ = std::move(where);
    transliterations_.startPlace(where_);
    notedNul_ = notedCtrlZ_ = notedControl_ = false;
  }

  void noteFieldCount(const Row& row) {
    if (row.size() == columns_) return;
    note_(where_ + " has " + counted(row.size(), "field", "fields") + std::string(kFewerFields) +
          std::to_string(columns_) + std::string(row.size() < columns_ ? kFewerFieldsEnd : kMoreFieldsEnd));
  }

  // Leaves out of the cells the rows take the bytes that the program, or the printer, would act on:
  // a NUL, which the program drops; a Ctrl-Z, which ends its reading of the list; and the other
  // control characters but TAB. Line breaks stay: they divide a cell into lines. DEL stays too: it
  // is code page 437's character 0x7F.
  void clean(Row& row) {
    for (const std::size_t c : layout_.usedColumns) {
      if (c >= row.size()) break;
      std::string& cell = row[c];
      std::size_t kept = 0;
      for (std::size_t i = 0; i < cell.size(); ++i) {
        const auto byte = static_cast<unsigned char>(cell[i]);
        const bool c1 = byte == 0xC2 && i + 1 < cell.size() &&
                        static_cast<unsigned char>(cell[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(cell[i + 1]) <= 0x9F;
        const bool control = (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || c1;
        if (!control) {
          cell[kept++] = cell[i];
          continue;
        }
        if (byte == 0) {
          if (!notedNul_) note_(where_ + std::string(kNulLeftOut));
          notedNul_ = true;
        } else if (byte == 0x1A) {
          if (!notedCtrlZ_) note_(where_ + std::string(kCtrlZLeftOut));
          notedCtrlZ_ = true;
        } else {
          const unsigned char code = c1 ? static_cast<unsigned char>(cell[i + 1]) : byte;
          if (!notedControl_)
            note_(where_ + std::string(kControlLeftOut) + hexByte(code) + std::string(kControlLeftOutEnd));
          notedControl_ = true;
        }
        if (c1) ++i;
      }
      cell.resize(kept);
    }
  }

  // Whether a postal column holds anything; a "-" is a spreadsheet's mark for nothing.
  static bool filled(const Row& row, const std::vector<std::size_t>& columns) {
    return std::any_of(columns.begin(), columns.end(), [&](std::size_t c) {
      const std::string_view cell = trimmed(cellOf(row, c));
      return !cell.empty() && cell != kTerminator;
    });
  }

  // A row of a contact export or a spreadsheet: the first address it has, its lines from the
  // templates.
  void importContactRow(const Row& row, std::size_t rowNumber) {
    std::vector<std::string> lines;
    for (const AddressChoice& choice : layout_.choices) {
      if (!choice.postalColumns.empty() && !filled(row, choice.postalColumns)) continue;
      for (const AddressTemplate& line : choice.lines) {
        const std::optional<std::string> text = line.fill(row);
        if (!text) continue;
        for (const std::string_view piece : linesOf(*text)) {
          if (const std::string_view kept = trimmed(piece); !kept.empty()) lines.emplace_back(kept);
        }
      }
      if (!lines.empty()) break;
    }
    leaveOutTerminators(lines);
    if (lines.empty()) {
      noPostalAddress_.add(rowNumber);
      return;
    }
    writeEntry(numbered(), lines, salutationOf(row));
  }

  // A row that kestran-files export wrote: its number, its lines as they stood, its salutation.
  void importListRow(const Row& row, std::size_t rowNumber) {
    const ListExportColumns& columns = *layout_.listExport;
    if (!std::any_of(row.begin(), row.end(),
                     [](const std::string& cell) { return !trimmed(cell).empty(); })) {
      noPostalAddress_.add(rowNumber);
      return;
    }
    std::vector<std::string> lines;
    for (const std::size_t c : columns.lines) {
      for (const std::string_view piece : linesOf(cellOf(row, c))) lines.emplace_back(piece);
    }
    // The rows of shorter entries end in empty cells.
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    leaveOutTerminators(lines);

    const std::string number(trimmed(cellOf(row, columns.number)));
    if (number == kReturnAddress) {
      if (!options_.returnAddress.empty()) {
        note_(where_ + std::string(kReturnRowLeftOut));
        return;
      }
      writeReturnAddress(lines, where_);
      return;
    }
    std::string header;
    if (!keepNumbers_) {
      header = numbered();
    } else if (const NumberReading reading = readLeadingNumber(number);
               reading.isNumber && !reading.overflow && reading.value > 0) {
      header = number + "*";
      lastKept_ = reading.value;
    } else {
      const double instead = std::floor(lastKept_) + 1;
      note_(where_ + std::string(kNoEntryNumber) + number + std::string(kNoEntryNumberEnd) +
            numberText(instead));
      header = numberText(instead) + "*";
      lastKept_ = instead;
    }
    std::string salutation = layout_.salutation ? salutationOf(row) : cellOf(row, columns.salutation);
    writeEntry(header, lines, oneLine(std::move(salutation)));
  }

  // A cell or cell line "-" would end the address early, and the line after it would be printed as
  // the salutation.
  void leaveOutTerminators(std::vector<std::string>& lines) {
    if (std::erase(lines, kTerminator) > 0) note_(where_ + std::string(kTerminatorLeftOut));
  }

  static std::string oneLine(std::string text) {
    // A line break in a salutation would start a line of its own in the list.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
  }

  std::string salutationOf(const Row& row) {
    std::optional<std::string> text;
    bool fellBack = false;
    if (layout_.salutation) {
      text = layout_.salutation->fill(row);
      fellBack = !text;
    }
    if (!text && layout_.defaultSalutation) {
      text = layout_.defaultSalutation->fill(row);
      fellBack = fellBack || !text;
    }
    if (!text) text = kFallbackSalutation;
    text = oneLine(std::move(*text));
    if (fellBack) note_(where_ + std::string(kSalutationEmpty) + *text + "\"");
    return *text;
  }

  // The next entry number; past the highest, the rest are only counted.
  std::string numbered() {
    if (next_ > kHighestEntryNumber) {
      carriedPast_ = true;
      ++next_;
      return {};
    }
    current_ = static_cast<double>(next_);
    return std::to_string(next_++) + "*";
  }

  void writeReturnAddress(const std::vector<std::string>& given, const std::string& where) {
    where_ = where;
    transliterations_.startPlace(where_);
    std::vector<std::string> lines = given;
    leaveOutTerminators(lines);
    current_ = 0;
    writeLine(kReturnAddress);
    for (const std::string& line : lines) writeTextLine(line);
    writeLine(kTerminator);
  }

  void writeEntry(const std::string& header, const std::vector<std::string>& lines,
                  const std::string& salutation) {
    ++outcome_.entries;
    if (carriedPast_) return;
    writeLine(header);
    for (const std::string& line : lines) writeTextLine(line);
    writeLine(kTerminator);
    writeTextLine(salutation);
  }

  // An address, return address or salutation line: one that ends in "*" after a number would be
  // taken by a letter lookup as the header of an entry, so its "*" is left out.
  void writeTextLine(std::string_view line) {
    std::string text(line);
    if (!text.empty() && text.back() == '*') {
      const NumberReading reading = readLeadingNumber(text);
      if (reading.isNumber && (reading.value != 0 || reading.overflow)) {
        const std::size_t kept = text.find_last_not_of("* \t");
        text.resize(kept == std::string::npos ? 0 : kept + 1);
        note_(where_ + std::string(kHeaderLike) + std::string(line) + std::string(kHeaderLikeTaken) + text +
              "\"");
      }
    }
    noteLeadingNumber(text);
    writeLine(text);
  }

  // Remembers the numbers lines start with: a line that starts with the number of a later entry is
  // where that entry's envelope would start.
  void noteLeadingNumber(std::string_view line) {
    const NumberReading reading = readLeadingNumber(line);
    if (!reading.isNumber || reading.overflow || reading.value <= 0) return;
    highestLineNumber_ = std::max(highestLineNumber_, reading.value);
    if (reading.value == std::floor(reading.value) && reading.value > current_ &&
        reading.value >= static_cast<double>(first_)) {
      lowestNumberAhead_ = std::min(lowestNumberAhead_, reading.value);
    }
  }

  void writeLine(std::string_view utf8) {
    if (carriedPast_) return;
    std::string bytes = encoder_.encode(utf8, std::ref(transliterations_), where_);
    bytes += kLineEnd;
    list_(bytes);
  }

  void finish() {
    if (noPostalAddress_.count() > 0) {
      note_(counted(noPostalAddress_.count(), "row", "rows") + std::string(kNoPostalAddress) +
            noPostalAddress_.rows());
    }
    transliterations_.sayCount();
    if (carriedPast_) {
      const std::uint64_t entries = outcome_.entries;
      if (entries > static_cast<std::uint64_t>(kHighestEntryNumber)) {
        throw FilesError{std::to_string(entries) + std::string(kTooManyEntries)};
      }
      const long first = options_.firstNumber.value_or(1);
      throw FilesError{"--first-number " + std::to_string(first) + std::string(kCarriedPast) +
                       std::to_string(first + static_cast<long>(entries) - 1) + std::string(kCarriedPastEnd) +
                       std::to_string(kHighestEntryNumber - static_cast<long>(entries) + 1) + " or below"};
    }
    // Only numbering from a start the user may change can move the entries above the house numbers.
    const double last = static_cast<double>(next_ - 1);
    if (!keepNumbers_ && lowestNumberAhead_ <= last) {
      const double start = std::floor(highestLineNumber_) + 1;
      if (start + static_cast<double>(outcome_.entries) - 1 <= static_cast<double>(kHighestEntryNumber)) {
        outcome_.advice.push_back(std::string(kHouseNumbers) + numberText(start) +
                                  std::string(kHouseNumbersEnd) + numberText(highestLineNumber_) + ")");
      } else {
        outcome_.advice.push_back(std::string(kHouseNumbersNoRoom) + numberText(highestLineNumber_) +
                                  std::string(kHouseNumbersNoRoomEnd));
      }
    }
  }

  const ImportOptions& options_;
  const BytesSink& list_;
  const NoteSink& note_;
  ImportLayout layout_;
  std::size_t columns_ = 0;
  Cp437Encoder encoder_;
  ImportOutcome outcome_;

  std::string where_;
  bool notedNul_ = false;
  bool notedCtrlZ_ = false;
  bool notedControl_ = false;

  bool keepNumbers_ = false;
  long first_ = 1;
  long next_ = 1;
  bool carriedPast_ = false;
  double lastKept_ = 0;
  double current_ = 0;  // the number of the entry being written; 0 for the RET entry
  double highestLineNumber_ = 0;
  double lowestNumberAhead_ = std::numeric_limits<double>::infinity();

  RowTally noPostalAddress_;
  TransliterationNotes transliterations_{note_};
};

}  // namespace

ImportOutcome importCsv(ByteSource& csv, const ImportOptions& options, const BytesSink& list,
                        const NoteSink& note) {
  Importer importer(options, list, note);
  return importer.run(csv);
}

ImportResult importCsv(std::string_view csv, const ImportOptions& options) {
  ImportResult result;
  const std::unique_ptr<ByteSource> source = memorySource(csv);
  const ImportOutcome outcome = importCsv(
      *source, options, [&](std::string_view bytes) { result.list += bytes; },
      [&](const std::string& note) { result.notes.push_back(note); });
  result.notes.insert(result.notes.end(), outcome.advice.begin(), outcome.advice.end());
  return result;
}

}  // namespace kestran::files
