#include "files/csv_import.h"

#include <csv.h>

#include <algorithm>
#include <array>

#include "files/code_page.h"
#include "files/files_error.h"

namespace kestran::files {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kTerminator = "-";
constexpr std::string_view kReturnAddress = "RET";
constexpr std::string_view kRow = "row ";
constexpr std::string_view kMalformed = ": malformed CSV: ";
constexpr std::string_view kUnclosedQuote = "a quoted field is not closed";
constexpr std::string_view kMisplacedQuote =
    "a quote stands inside a field that is not quoted, or text follows a closing quote";
constexpr std::string_view kNoHeaderRow = "the CSV holds no header row naming its columns";
constexpr std::string_view kNoSuchColumn = "no column is named ";
constexpr std::string_view kNoAddressColumns =
    "no column looks like part of an address (name, company, street, city, state, postcode, country): "
    "name them with --lines";
constexpr std::string_view kColumnsTaken = "columns taken as address lines: ";
constexpr std::string_view kSkippedEmpty = ": no address, skipped";
constexpr std::string_view kTerminatorLeftOut = ": a line \"-\" would end the address there: left out";
constexpr std::string_view kReplacedBy = " has no code page 437 form: written as ";
constexpr std::string_view kReturnOption = "--return";
constexpr std::string_view kDefaultSalutationStart = "Dear ";
constexpr std::string_view kDefaultSalutationEnd = ":";

using Row = std::vector<std::string>;

struct ParseState {
  std::vector<Row> rows;
  Row row;
};

void takeField(void* field, std::size_t length, void* data) {
  auto& state = *static_cast<ParseState*>(data);
  state.row.emplace_back(static_cast<const char*>(field), length);
}

void takeRowEnd(int, void* data) {
  auto& state = *static_cast<ParseState*>(data);
  state.rows.push_back(std::move(state.row));
  state.row.clear();
}

// Blanks around a field are part of it in a CSV file.
int noBlanks(unsigned char) {
  return 0;
}

std::string rowName(std::size_t row) {
  return std::string(kRow) + std::to_string(row);
}

std::vector<Row> parseCsv(std::string_view csv) {
  if (csv.starts_with(kByteOrderMark)) csv.remove_prefix(kByteOrderMark.size());
  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) throw FilesError{"libcsv cannot start"};
  csv_set_space_func(&parser, noBlanks);
  ParseState state;
  const std::size_t used = csv_parse(&parser, csv.data(), csv.size(), takeField, takeRowEnd, &state);
  const bool parsed = used == csv.size();
  const bool finished = parsed && csv_fini(&parser, takeField, takeRowEnd, &state) == 0;
  csv_free(&parser);
  // The row at fault is the one being read: the rows before it were complete.
  if (!parsed)
    throw FilesError{rowName(state.rows.size() + 1) + std::string(kMalformed) + std::string(kMisplacedQuote)};
  if (!finished)
    throw FilesError{rowName(state.rows.size() + 1) + std::string(kMalformed) + std::string(kUnclosedQuote)};
  return std::move(state.rows);
}

std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The parts of an address in the order they are written on an envelope, each with the words its
// column names use. A column takes the first part whose word it holds, with the name looked at last,
// so that "Company Name" is a company and "Street Name" a street.
constexpr int kNameOrder = 0;
struct AddressPart {
  int order;
  std::vector<std::string_view> words;
};
const std::array<AddressPart, 7>& addressParts() {
  static const std::array<AddressPart, 7> parts{{
      {1, {"company", "organisation", "organization"}},
      {2, {"street", "address"}},
      {3, {"city", "town"}},
      {4, {"state", "region", "province", "county"}},
      {5, {"postcode", "post code", "postal", "zip"}},
      {6, {"country"}},
      {kNameOrder, {"name"}},
  }};
  return parts;
}

// The place of a column's part in the address, or -1 for a column that is no part of it.
int addressOrder(std::string_view columnName) {
  const std::string name = lowered(columnName);
  // An e-mail address is no postal address.
  if (name.find("email") != std::string::npos || name.find("e-mail") != std::string::npos) return -1;
  for (const AddressPart& part : addressParts()) {
    for (std::string_view word : part.words) {
      if (name.find(word) != std::string::npos) return part.order;
    }
  }
  return -1;
}

std::size_t columnNamed(const Row& header, std::string_view wanted) {
  const std::string key = lowered(trimmed(wanted));
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (lowered(trimmed(header[i])) == key) return i;
  }
  throw FilesError{std::string(kNoSuchColumn) + "\"" + std::string(trimmed(wanted)) + "\""};
}

std::vector<std::size_t> defaultColumns(const Row& header, std::vector<std::string>& notes) {
  std::vector<std::pair<int, std::size_t>> taken;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (const int order = addressOrder(header[i]); order >= 0) taken.emplace_back(order, i);
  }
  if (taken.empty()) throw FilesError{std::string(kNoAddressColumns)};
  std::stable_sort(taken.begin(), taken.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::size_t> columns;
  std::string said(kColumnsTaken);
  for (const auto& [order, column] : taken) {
    if (!columns.empty()) said += ", ";
    said += header[column];
    columns.push_back(column);
  }
  notes.push_back(said);
  return columns;
}

// A salutation template: literal text and the columns whose cells stand in for "{Column}".
struct TemplatePiece {
  std::string text;
  std::optional<std::size_t> column;
};

std::vector<TemplatePiece> parseTemplate(std::string_view text, const Row& header) {
  std::vector<TemplatePiece> pieces;
  while (!text.empty()) {
    const std::size_t open = text.find('{');
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      pieces.push_back({std::string(text), std::nullopt});
      break;
    }
    if (open != 0) pieces.push_back({std::string(text.substr(0, open)), std::nullopt});
    pieces.push_back({{}, columnNamed(header, text.substr(open + 1, close - open - 1))});
    text.remove_prefix(close + 1);
  }
  return pieces;
}

const std::string& cell(const Row& row, std::size_t column) {
  static const std::string empty;
  return column < row.size() ? row[column] : empty;
}

// The address lines of a cell: a cell may hold line breaks of its own; blank lines are left out.
void appendCellLines(std::string_view cellText, std::vector<std::string>& lines) {
  while (!cellText.empty()) {
    const std::size_t end = cellText.find_first_of("\r\n");
    const std::string_view piece = trimmed(cellText.substr(0, end));
    if (!piece.empty()) lines.emplace_back(piece);
    if (end == std::string_view::npos) break;
    cellText.remove_prefix(end + 1);
  }
}

class ListWriter {
 public:
  explicit ListWriter(std::vector<std::string>& notes) : notes_(notes) {}

  // One line of the list, in code page 437; `where` names its origin in notes.
  void line(std::string_view utf8, const std::string& where) {
    list += encoder_.encode(
        utf8,
        [&](const Transliteration& t) {
          notes_.push_back(where + ": \"" + t.character + "\"" + std::string(kReplacedBy) + "\"" + t.written +
                           "\"");
        },
        where);
    list += kLineEnd;
  }

  std::string list;

 private:
  std::vector<std::string>& notes_;
  Cp437Encoder encoder_;
};

}  // namespace

ImportResult importCsv(std::string_view csv, const ImportOptions& options) {
  const std::vector<Row> rows = parseCsv(csv);
  if (rows.empty()) throw FilesError{std::string(kNoHeaderRow)};
  const Row& header = rows.front();

  ImportResult result;
  std::vector<std::size_t> columns;
  if (options.lineColumns.empty()) {
    columns = defaultColumns(header, result.notes);
  } else {
    for (const std::string& name : options.lineColumns) columns.push_back(columnNamed(header, name));
  }
  std::vector<TemplatePiece> salutationPieces;
  if (options.salutation) {
    salutationPieces = parseTemplate(*options.salutation, header);
  } else {
    // "Dear" and the first column that holds a name, else the first address line.
    std::size_t greeted = columns.front();
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (addressOrder(header[i]) == kNameOrder) {
        greeted = i;
        break;
      }
    }
    salutationPieces = {{std::string(kDefaultSalutationStart), std::nullopt},
                        {{}, greeted},
                        {std::string(kDefaultSalutationEnd), std::nullopt}};
  }

  ListWriter writer(result.notes);
  if (!options.returnAddress.empty()) {
    writer.line(kReturnAddress, std::string(kReturnOption));
    for (const std::string& line : options.returnAddress) writer.line(line, std::string(kReturnOption));
    writer.line(kTerminator, std::string(kReturnOption));
  }

  long long number = options.firstNumber;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const Row& row = rows[r];
    const std::string where = rowName(r + 1);
    std::vector<std::string> lines;
    for (const std::size_t column : columns) appendCellLines(cell(row, column), lines);
    // A cell of "-" (a spreadsheet's mark for nothing) would end the address early, and the line
    // after it would be printed as the salutation.
    if (std::erase(lines, kTerminator) > 0) result.notes.push_back(where + std::string(kTerminatorLeftOut));
    if (lines.empty()) {
      result.notes.push_back(where + std::string(kSkippedEmpty));
      continue;
    }
    std::string greeting;
    for (const TemplatePiece& piece : salutationPieces) {
      greeting += piece.column ? std::string(trimmed(cell(row, *piece.column))) : piece.text;
    }
    // A line break in a salutation cell would start a line of its own in the list.
    std::replace_if(
        greeting.begin(), greeting.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');

    writer.line(std::to_string(number++) + "*", where);
    for (const std::string& line : lines) writer.line(line, where);
    writer.line(kTerminator, where);
    writer.line(greeting, where);
  }
  result.list = std::move(writer.list);
  return result;
}

}  // namespace kestran::files
