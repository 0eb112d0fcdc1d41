#include "files/import/csv_import.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>

#include "console/numbers.h"
#include "console/text_file.h"
#include "files/import/entry_spool.h"
#include "files/import/import_layout.h"
#include "files/io/byte_sources.h"
#include "files/io/code_page.h"
#include "files/io/encodings.h"
#include "files/io/files_error.h"
#include "files/list/header_lines.h"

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
constexpr std::size_t kHeaderSearchRows = 20;  // rows looked at for the header row
constexpr double kNumberingStep = 100;
constexpr std::string_view kHeaderFound = "the header row is row ";
constexpr std::string_view kHeaderOnLine = ", on line ";
constexpr std::string_view kHeaderFoundEnd = ": the lines before it are passed over";
constexpr std::string_view kSafeNumbers = "entries numbered from ";
constexpr std::string_view kSafeNumbersTo = " to ";
constexpr std::string_view kSafeNumbersWhy = ", above every number an address line starts with (up to ";
constexpr std::string_view kSafeNumbersWhyEnd =
    "), so that no letter or envelope run takes such a line for the start of an entry";
constexpr std::string_view kDuplicate = ": the same name and address as row ";
constexpr std::string_view kDuplicateEnd = ": one entry for both";
constexpr std::string_view kLongSalutation = ": the salutation has ";
constexpr std::string_view kLongSalutationEnd =
    " characters: the program splits a line of 255 or more and reads the rest as a line of its own";
constexpr std::string_view kReturnWordLeftOut =
    ": a line \"RET\" would be taken for the start of the RET entry: left out";
constexpr std::string_view kReturnWordSalutation =
    ": the salutation \"RET\" would be taken for the start of the RET entry: written as \"";
constexpr std::string_view kReturnMovedFirst =
    ": the RET entry put first in the list, where envelopes with the return address reach every entry";
constexpr std::string_view kSecondReturnLeftOut =
    ": a second RET entry left out: the program reads only the first";
constexpr std::string_view kDuplicateKept = ": the same address as row ";
constexpr std::string_view kDuplicateKeptEnd = ": both kept, as the list had them";
constexpr std::string_view kLongLineAsItStood =
    "\" is longer than the 44 characters of a #10 envelope's line: kept as the list had it; on paper it "
    "goes on in column 1";
constexpr std::string_view kWithoutMiddle =
    ": the name is longer than the 44 characters of a #10 envelope's line: written without the middle "
    "name";
constexpr std::string_view kBrokenLine = ": the line \"";
constexpr std::string_view kBrokenLineEnd =
    "\" is longer than the 44 characters of a #10 envelope's line: broken at a blank";
constexpr std::string_view kLongLineKept =
    "\" is longer than the 44 characters of a #10 envelope's line and cannot be broken at a blank: on "
    "paper it goes on in column 1";
constexpr std::string_view kTallAddress = ": the address takes ";
constexpr std::string_view kTallAddressEnd = " lines, more than ";
constexpr std::string_view kSmallRoom = "a #6 envelope has room for (11)";
constexpr std::string_view kBothRooms = "a #6 (11) or a #10 envelope (13) has room for";
constexpr std::string_view kTallAddressTail = ": it runs onto the next envelope";
constexpr std::string_view kOverflowLine =
    "\" starts with a number too large for the program: an envelope lookup that reads it stops with "
    "\"Overflow\"";
constexpr std::string_view kNoEntries = "no row gave an entry: the list written is empty";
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

// The characters of a UTF-8 line, as the printer counts them once they are in code page 437.
std::size_t characters(std::string_view line) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t length = utf8CharacterLength(line, i);
    i += length == 0 ? 1 : length;
    ++count;
  }
  return count;
}

// Where a line is broken to fit the room: after the last blank that leaves a first piece of at most
// `room` characters; npos when no blank does.
std::size_t breakPoint(std::string_view line, std::size_t room) {
  std::size_t best = std::string_view::npos;
  std::size_t count = 0;
  for (std::size_t i = 0; i < line.size() && count <= room;) {
    if (line[i] == ' ' && i > 0) best = i;
    const std::size_t length = utf8CharacterLength(line, i);
    i += length == 0 ? 1 : length;
    ++count;
  }
  return best;
}

// The text with capitals A to Z made small and blank runs made one: how two addresses are compared.
std::string comparable(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    bool blank = true;
    for (const char c : lowered(line)) {
      if (c == ' ' || c == '\t') {
        blank = true;
        continue;
      }
      if (blank && !text.empty() && text.back() != '\n') text += ' ';
      blank = false;
      text += c;
    }
    text += '\n';
  }
  return text;
}

// Two hashes of a text, so that entries are told apart by 128 bits without keeping their text.
std::pair<std::uint64_t, std::uint64_t> fingerprint(std::string_view text) {
  std::uint64_t a = 14695981039346656037ull;
  std::uint64_t b = 1099511628211ull * 31;
  for (const char c : text) {
    a = (a ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    b = (b + static_cast<unsigned char>(c) + 1) * 0x9E3779B97F4A7C15ull;
    b ^= b >> 29;
  }
  return {a, b};
}

struct FingerprintHash {
  std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& f) const {
    return static_cast<std::size_t>(f.first ^ (f.second * 31));
  }
};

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
    // The header row is the first that names known columns, else the first whose fields the row
    // after it follows: the lines of a notes preamble come before it.
    std::vector<std::pair<Row, std::size_t>> first;
    std::vector<std::uint64_t> firstLines;
    Row row;
    while (first.size() < kHeaderSearchRows && rows.next(row)) {
      first.emplace_back(std::move(row), rows.rowNumber());
      firstLines.push_back(rows.lineNumber());
    }
    if (first.empty()) throw FilesError{std::string(kNoHeaderRow)};
    std::size_t header = 0;
    const auto known = std::find_if(first.begin(), first.end(), [&](const auto& r) {
      return namesKnownColumns(r.first, options_.lines);
    });
    if (known != first.end()) {
      header = static_cast<std::size_t>(known - first.begin());
    } else {
      for (std::size_t i = 0; i + 1 < first.size(); ++i) {
        if (first[i].first.size() > 1 && first[i + 1].first.size() == first[i].first.size()) {
          header = i;
          break;
        }
      }
    }
    layout_ = chooseLayout(first[header].first, options_.lines, options_.salutation, options_.address);
    columns_ = first[header].first.size();
    sayHowFieldsAreSeparated(rows);
    if (header != 0) {
      note_(std::string(kHeaderFound) + std::to_string(first[header].second) + std::string(kHeaderOnLine) +
            std::to_string(firstLines[header]) + std::string(kHeaderFoundEnd));
    }
    for (const std::string& line : layout_.description) note_(line);

    sorted_ = options_.order != EntryOrder::AsRead;
    keepNumbers_ = layout_.listExport && !options_.firstNumber && !sorted_;
    if (!options_.returnAddress.empty())
      writeReturnAddress(options_.returnAddress, std::string(kReturnOption));

    const auto take = [&](Row& r, std::size_t number) {
      startRow(rowName(number));
      noteFieldCount(r);
      clean(r);
      if (layout_.listExport) {
        importListRow(r, number);
      } else {
        importContactRow(r, number);
      }
    };
    for (std::size_t i = header + 1; i < first.size(); ++i) take(first[i].first, first[i].second);
    first.clear();
    while (rows.next(row)) take(row, rows.rowNumber());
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
  // control characters but TAB, DEL among them, as text leaves them out. Line breaks stay: they
  // divide a cell into lines.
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
        const bool control = leftOutControlAt(cell, i) != 0;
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

  // A row of a contact export or a spreadsheet: the address --address asks for, else the first
  // address it has, whole; its lines fitted to an envelope where they can be without losing a part.
  void importContactRow(const Row& row, std::size_t rowNumber) {
    const AddressChoice* chosen = nullptr;
    for (const bool wantedOnly : {true, false}) {
      if (wantedOnly && options_.address == AddressWanted::Default) continue;
      for (const AddressChoice& choice : layout_.choices) {
        if (wantedOnly && !isWanted(choice, row, options_.address)) continue;
        if (const auto lines = addressLinesOf(choice, row, false); lines && !splitLines(*lines).empty()) {
          chosen = &choice;
          break;
        }
      }
      if (chosen) break;
    }
    if (!chosen) {
      noPostalAddress_.add(rowNumber);
      return;
    }
    std::vector<std::string> lines = splitLines(*addressLinesOf(*chosen, row, false));
    if (chosen->nameWithoutMiddle && !lines.empty() && characters(lines.front()) > kEnvelopeLineRoom &&
        !chosen->companyAbove) {
      std::vector<std::string> shorter = splitLines(*addressLinesOf(*chosen, row, true));
      if (!shorter.empty() && shorter.front() != lines.front()) {
        note_(where_ + std::string(kWithoutMiddle));
        lines = std::move(shorter);
      }
    }
    fitLines(lines);
    leaveOutTerminators(lines);
    if (lines.empty()) {
      noPostalAddress_.add(rowNumber);
      return;
    }
    if (isDuplicate(lines, rowNumber)) return;
    std::string key;
    if (options_.order == EntryOrder::Postcode && chosen->postcodeColumn) {
      key = upper(trimmed(cellOf(row, *chosen->postcodeColumn)));
    } else if (options_.order == EntryOrder::Name) {
      key = nameKey(row, lines);
    }
    writeEntry({}, lines, salutationOf(row), std::move(key));
  }

  static std::vector<std::string> splitLines(const std::vector<std::string>& cells) {
    std::vector<std::string> lines;
    for (const std::string& cell : cells) {
      for (const std::string_view piece : linesOf(cell)) {
        if (const std::string_view kept = trimmed(piece); !kept.empty()) lines.emplace_back(kept);
      }
    }
    return lines;
  }

  static std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
  }

  // Family name, then given name; the first line when the columns give none.
  std::string nameKey(const Row& row, const std::vector<std::string>& lines) const {
    std::string family = layout_.familyColumn ? lowered(trimmed(cellOf(row, *layout_.familyColumn))) : "";
    const std::string given = layout_.givenColumn ? lowered(trimmed(cellOf(row, *layout_.givenColumn))) : "";
    if (family.empty() && given.empty() && !lines.empty()) family = lowered(lines.front());
    return family + '\x01' + given;
  }

  // Breaks a line too long for a #10 envelope at a blank; notes what cannot be mended.
  // A list that kestran-files export wrote keeps its lines as they stood (`mend` false): only the
  // notes are given.
  void fitLines(std::vector<std::string>& lines, bool mend = true) {
    std::vector<std::string> fitted;
    for (std::string& line : lines) {
      std::string_view rest = line;
      bool broken = false;
      while (mend && characters(rest) > kEnvelopeLineRoom) {
        const std::size_t at = breakPoint(rest, kEnvelopeLineRoom);
        if (at == std::string_view::npos) break;
        fitted.emplace_back(trimmed(rest.substr(0, at)));
        rest = trimmed(rest.substr(at));
        broken = true;
      }
      if (broken) note_(where_ + std::string(kBrokenLine) + line + std::string(kBrokenLineEnd));
      // Measured as written: a character code page 437 lacks may take more than one.
      if (silently(rest).size() > kEnvelopeLineRoom) {
        note_(where_ + std::string(kBrokenLine) + std::string(rest) +
              std::string(mend ? kLongLineKept : kLongLineAsItStood));
      }
      fitted.emplace_back(rest);
    }
    lines = std::move(fitted);
    if (lines.size() > kSmallEnvelopeLines) {
      note_(where_ + std::string(kTallAddress) + std::to_string(lines.size()) + std::string(kTallAddressEnd) +
            std::string(lines.size() > kLargeEnvelopeLines ? kBothRooms : kSmallRoom) +
            std::string(kTallAddressTail));
    }
  }

  // Compared as check compares them: as written in code page 437, capitals and blank runs aside.
  bool isDuplicate(const std::vector<std::string>& lines, std::size_t rowNumber, bool leaveOut = true) {
    std::vector<std::string> written;
    for (const std::string& line : lines) written.push_back(withoutHeaderStar(silently(line)));
    const auto [at, added] = seen_.try_emplace(fingerprint(comparable(written)), rowNumber);
    if (added) return false;
    if (!leaveOut) {
      note_(where_ + std::string(kDuplicateKept) + std::to_string(at->second) +
            std::string(kDuplicateKeptEnd));
      return false;
    }
    note_(where_ + std::string(kDuplicate) + std::to_string(at->second) + std::string(kDuplicateEnd));
    return true;
  }

  // The line in code page 437, without the notes of its characters.
  std::string silently(std::string_view utf8) {
    return encoder_.encode(
        utf8, [](const Transliteration&) {}, where_);
  }

  // A line that ends in "*" after a number would be taken by a letter lookup as the header of an
  // entry: without its "*".
  static std::string withoutHeaderStar(std::string_view line) {
    std::string text(line);
    if (!text.empty() && text.back() == '*') {
      const NumberReading reading = readLeadingNumber(text);
      if (reading.isNumber && (reading.value != 0 || reading.overflow)) {
        const std::size_t kept = text.find_last_not_of("* \t");
        text.resize(kept == std::string::npos ? 0 : kept + 1);
      }
    }
    return text;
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
      header.clear();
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
    fitLines(lines, false);
    isDuplicate(lines, rowNumber, false);
    std::string salutation = layout_.salutation ? salutationOf(row) : cellOf(row, columns.salutation);
    std::string key;
    if (options_.order == EntryOrder::Name) key = lowered(lines.empty() ? std::string() : lines.front());
    writeEntry(header, lines, oneLine(std::move(salutation)), std::move(key));
  }

  // A cell or cell line "-" would end the address early, and the line after it would be printed as
  // the salutation.
  // A line "RET" (or RET written with blanks, or in small letters) would be taken by the envelopes
  // with the return address as the start of the RET entry.
  void leaveOutTerminators(std::vector<std::string>& lines) {
    // As written: a character code page 437 lacks may be written as nothing.
    if (std::erase_if(lines, [&](const std::string& line) { return silently(line) == kTerminator; }) > 0)
      note_(where_ + std::string(kTerminatorLeftOut));
    if (std::erase_if(lines, [&](const std::string& line) { return readsAsReturnAddress(silently(line)); }) >
        0)
      note_(where_ + std::string(kReturnWordLeftOut));
  }

  static bool readsAsReturnAddress(std::string_view line) {
    return line == kReturnAddress || looksLikeReturnAddress(line);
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

  // The RET entry goes first, where envelopes with the return address reach every entry; the
  // program reads only the first, so a second is left out.
  void writeReturnAddress(const std::vector<std::string>& given, const std::string& where) {
    where_ = where;
    if (!returnAddress_.empty()) {
      note_(where_ + std::string(kSecondReturnLeftOut));
      return;
    }
    if (kept_ != 0) note_(where_ + std::string(kReturnMovedFirst));
    transliterations_.startPlace(where_);
    std::vector<std::string> lines = given;
    leaveOutTerminators(lines);
    std::string bytes = encodedLine(kReturnAddress);
    inReturnAddress_ = true;
    for (const std::string& line : lines) bytes += textLine(line);
    inReturnAddress_ = false;
    bytes += encodedLine(kTerminator);
    returnAddress_ = std::move(bytes);
  }

  // An entry waits aside, without its header when it is to be numbered, until the last row is read.
  void writeEntry(const std::string& header, const std::vector<std::string>& lines,
                  const std::string& salutation, std::string key) {
    ++outcome_.entries;
    std::string bytes;
    if (!header.empty()) bytes = encodedLine(header);
    for (const std::string& line : lines) bytes += textLine(line);
    bytes += encodedLine(kTerminator);
    if (const std::size_t length = silently(salutation).size(); length >= kMaxLineLength) {
      note_(where_ + std::string(kLongSalutation) + std::to_string(length) + std::string(kLongSalutationEnd));
    }
    if (readsAsReturnAddress(silently(salutation))) {
      note_(where_ + std::string(kReturnWordSalutation) + std::string(kFallbackSalutation) + "\"");
      bytes += textLine(kFallbackSalutation);
    } else {
      bytes += textLine(salutation);
    }
    keep(bytes, header.empty(), std::move(key));
    if (header.empty()) ++numberedSoFar_;
  }

  // Each entry waits in the spool behind a record head: whether it is to be numbered, and its size.
  // Only --sort keeps anything of it in memory: where it stands and its key.
  void keep(const std::string& bytes, bool numbered, std::string key) {
    // A row holds at most kRowByteLimit bytes, so an entry's size fits.
    const auto size = static_cast<std::uint32_t>(bytes.size());
    std::string head(kRecordHead, '\0');
    head[0] = numbered ? '1' : '0';
    for (std::size_t i = 0; i < 4; ++i) head[1 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    const std::uint64_t offset = spool_.add(head);
    spool_.add(bytes);
    ++kept_;
    if (sorted_) sortedEntries_.push_back({offset, numbered, std::move(key)});
  }

  struct Record {
    bool numbered;
    std::string bytes;
    std::uint64_t next;  // where the next record starts
  };
  Record recordAt(std::uint64_t offset) {
    const std::string head = spool_.at(offset, kRecordHead);
    std::uint32_t size = 0;
    for (std::size_t i = 0; i < 4; ++i)
      size |= static_cast<std::uint32_t>(static_cast<unsigned char>(head[1 + i])) << (8 * i);
    return {head[0] == '1', spool_.at(offset + kRecordHead, size), offset + kRecordHead + size};
  }

  // An address, return address or salutation line: one that ends in "*" after a number would be
  // taken by a letter lookup as the header of an entry, so its "*" is left out.
  std::string textLine(std::string_view line) {
    // Judged as written: a character code page 437 lacks, written as nothing, may bring a number
    // and a "*" together.
    std::string written = encoder_.encode(line, std::ref(transliterations_), where_);
    const std::string kept = withoutHeaderStar(written);
    if (kept != written) {
      const std::size_t end = line.find_last_not_of("* \t");
      note_(where_ + std::string(kHeaderLike) + std::string(line) + std::string(kHeaderLikeTaken) +
            std::string(line.substr(0, end == std::string_view::npos ? 0 : end + 1)) + "\"");
      written = kept;
    }
    noteLeadingNumber(written, line);
    return written + std::string(kLineEnd);
  }

  // Remembers the numbers lines start with: an envelope lookup for N starts at the first line whose
  // number is N, so a line above the header of N that starts with N starts the wrong envelope, and a
  // batch run past the last entry asks the numbers after it.
  // `written` is the line in code page 437, `line` the same in UTF-8, for the note.
  void noteLeadingNumber(std::string_view written, std::string_view line) {
    const NumberReading reading = readLeadingNumber(written);
    if (reading.overflow)
      note_(where_ + std::string(kBrokenLine) + std::string(line) + std::string(kOverflowLine));
    if (!reading.isNumber || reading.overflow || reading.value <= 0) return;
    // A number past the highest entry number and the one after it is asked by no run.
    if (reading.value > static_cast<double>(kHighestEntryNumber) + 1) return;
    highestLineNumber_ = std::max(highestLineNumber_, reading.value);
    if (reading.value != std::floor(reading.value)) return;
    // The entry's place in the list, counted from 0; the RET entry and the lines of entries that
    // are yet to be ordered stand above them all.
    const double place = sorted_ || inReturnAddress_ ? -1 : static_cast<double>(numberedSoFar_);
    const double start = static_cast<double>(options_.firstNumber.value_or(1));
    if (reading.value > start + place) lowestAhead_ = std::min(lowestAhead_, reading.value);
  }

  std::string encodedLine(std::string_view utf8) {
    std::string bytes = encoder_.encode(utf8, std::ref(transliterations_), where_);
    bytes += kLineEnd;
    return bytes;
  }

  // Whether a line starts with the number of an entry below it, or with one that a batch run on past
  // the last entry asks for.
  bool collides(double first, double count) const { return lowestAhead_ <= first + count; }

  void finish() {
    if (noPostalAddress_.count() > 0) {
      note_(counted(noPostalAddress_.count(), "row", "rows") + std::string(kNoPostalAddress) +
            noPostalAddress_.rows());
    }
    transliterations_.sayCount();
    const std::uint64_t entries = outcome_.entries;
    if (entries == 0) note_(std::string(kNoEntries));
    if (entries > static_cast<std::uint64_t>(kHighestEntryNumber)) {
      throw FilesError{std::to_string(entries) + std::string(kTooManyEntries)};
    }
    const double count = static_cast<double>(entries);
    const double highest = static_cast<double>(kHighestEntryNumber);
    double first = static_cast<double>(options_.firstNumber.value_or(1));
    if (options_.firstNumber && first + count - 1 > highest) {
      throw FilesError{"--first-number " + std::to_string(*options_.firstNumber) + std::string(kCarriedPast) +
                       numberText(first + count - 1) + std::string(kCarriedPastEnd) +
                       numberText(highest - count + 1) + " or below"};
    }
    if (!keepNumbers_ && entries > 0 && collides(first, count)) {
      const double safe = (std::floor(highestLineNumber_ / kNumberingStep) + 1) * kNumberingStep;
      if (options_.firstNumber) {
        adviseStart(count, highest);
      } else if (safe + count - 1 <= highest) {
        first = safe;
        note_(std::string(kSafeNumbers) + numberText(first) + std::string(kSafeNumbersTo) +
              numberText(first + count - 1) + std::string(kSafeNumbersWhy) + numberText(highestLineNumber_) +
              std::string(kSafeNumbersWhyEnd));
      } else {
        adviseStart(count, highest);
      }
    }
    writeAll(first);
  }

  void adviseStart(double count, double highest) {
    const double start = std::floor(highestLineNumber_) + 1;
    if (start + count - 1 <= highest) {
      outcome_.advice.push_back(std::string(kHouseNumbers) + numberText(start) +
                                std::string(kHouseNumbersEnd) + numberText(highestLineNumber_) + ")");
    } else {
      outcome_.advice.push_back(std::string(kHouseNumbersNoRoom) + numberText(highestLineNumber_) +
                                std::string(kHouseNumbersNoRoomEnd));
    }
  }

  // The list: the RET entry, then the entries in their order, each numbered from `first`.
  void writeAll(double first) {
    if (!returnAddress_.empty()) list_(returnAddress_);
    double next = first;
    const auto write = [&](const Record& record) {
      std::string bytes;
      if (record.numbered) bytes = numberText(next++) + "*" + std::string(kLineEnd);
      bytes += record.bytes;
      list_(bytes);
    };
    if (!sorted_) {
      std::uint64_t offset = 0;
      for (std::uint64_t i = 0; i < kept_; ++i) {
        const Record record = recordAt(offset);
        write(record);
        offset = record.next;
      }
      return;
    }
    // Entries without a key (no postcode) go last.
    std::stable_sort(sortedEntries_.begin(), sortedEntries_.end(), [](const Sorted& x, const Sorted& y) {
      if (x.numbered != y.numbered) return !x.numbered;
      if (x.key.empty() != y.key.empty()) return y.key.empty();
      return x.key < y.key;
    });
    for (const Sorted& entry : sortedEntries_) write(recordAt(entry.offset));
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
  bool sorted_ = false;
  double lastKept_ = 0;
  double highestLineNumber_ = 0;  // of the numbers a run can ask for
  // The lowest whole number a line starts with that is above its own entry's number.
  double lowestAhead_ = std::numeric_limits<double>::infinity();
  std::uint64_t numberedSoFar_ = 0;
  bool inReturnAddress_ = false;

  static constexpr std::size_t kRecordHead = 5;
  struct Sorted {
    std::uint64_t offset;
    bool numbered;  // its header is written when its number is known
    std::string key;
  };
  EntrySpool spool_;
  std::uint64_t kept_ = 0;
  std::vector<Sorted> sortedEntries_;
  std::string returnAddress_;
  std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, std::size_t, FingerprintHash> seen_;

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
