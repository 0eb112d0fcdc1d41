#include "files/import/address_template.h"

#include <locale.h>
#include <wctype.h>

#include <optional>

#include "console/message_text.h"
#include "files/io/files_error.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace kestran::files {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kNoSuchColumn = "no column is named \"{}\"";

// Appends text to a line, with one blank where the two meet on blanks.
void appendSqueezed(std::string& line, std::string_view text) {
  if (line.empty() || line.back() == ' ') {
    const std::size_t first = text.find_first_not_of(' ');
    text.remove_prefix(first == std::string_view::npos ? text.size() : first);
  }
  line += text;
}

}  // namespace

std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

std::string inCapitals(std::string_view text) {
  // The C library's capitals of every script, as the locale that is there on every glibc says them;
  // a letter whose capital code page 437 lacks is then transliterated like any other ("Ł" as "L").
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  std::string result;
  result.reserve(text.size());
  while (!text.empty()) {
    const std::optional<Utf8Character> character = decodeUtf8(text);
    const std::size_t length = character ? character->length : 1;
    char32_t capital = character ? character->codePoint : 0;
    if (character && unicode != locale_t{})
      capital = static_cast<char32_t>(towupper_l(static_cast<wint_t>(capital), unicode));
    else if (character && capital >= 'a' && capital <= 'z')
      capital -= 'a' - 'A';
    // A capital of another length in UTF-8, or past the plane utf8Of writes, is left small.
    const std::string written =
        character && capital != character->codePoint && capital <= 0xFFFF ? utf8Of(capital) : std::string();
    if (!written.empty() && written.size() == length) {
      result += written;
    } else {
      result += text.substr(0, length);
    }
    text.remove_prefix(length);
  }
  return result;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::optional<std::size_t> findColumn(const Row& header, std::string_view name) {
  const std::string key = lowered(trimmed(name));
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (lowered(trimmed(header[i])) == key) return i;
  }
  return std::nullopt;
}

std::string braced(const Row& header, std::size_t column) {
  return "{" + std::string(trimmed(header[column])) + "}";
}

std::string bracedAll(const Row& header, const std::vector<std::size_t>& columns, std::string_view between) {
  std::string text;
  for (const std::size_t c : columns) {
    if (!text.empty()) text += between;
    text += braced(header, c);
  }
  return text;
}

const std::string& cellOf(const Row& row, std::size_t column) {
  static const std::string empty;
  return column < row.size() ? row[column] : empty;
}

AddressTemplate::AddressTemplate(std::string_view text, const Row& header) : text_(text) {
  while (!text.empty()) {
    const std::size_t open = text.find('{');
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      pieces_.push_back({std::string(text), std::nullopt});
      break;
    }
    if (open != 0) pieces_.push_back({std::string(text.substr(0, open)), std::nullopt});
    std::string_view name = text.substr(open + 1, close - open - 1);
    const bool capitals = name.starts_with('^');
    if (capitals) name.remove_prefix(1);
    const std::optional<std::size_t> column = findColumn(header, name);
    if (!column) throw FilesError{filledInOrder(kNoSuchColumn, {visibleText(trimmed(name))})};
    pieces_.push_back({{}, column, capitals});
    text.remove_prefix(close + 1);
  }
}

std::optional<std::string> AddressTemplate::fill(const Row& row) const {
  std::vector<std::string_view> cells(pieces_.size());
  std::vector<std::string> inCapitalsHeld(pieces_.size());
  std::size_t cellCount = 0;
  std::size_t filled = 0;
  for (std::size_t p = 0; p < pieces_.size(); ++p) {
    if (!pieces_[p].column) continue;
    ++cellCount;
    cells[p] = trimmed(cellOf(row, *pieces_[p].column));
    if (pieces_[p].capitals) cells[p] = inCapitalsHeld[p] = inCapitals(cells[p]);
    if (!cells[p].empty()) ++filled;
  }
  if (cellCount == 0) return text_;
  if (filled == 0) return std::nullopt;

  // Text is kept where it stands between filled cells, or between a filled cell and the start or end
  // of the template with no empty cell in the way. Between two filled cells with empty ones in
  // between, the text right after the first is kept ("{City}, {Region} {Postcode}" without a region
  // gives "City, Postcode").
  std::string line;
  bool cellBefore = false;
  bool filledBefore = false;
  bool textSinceFilled = false;
  std::size_t cellsSeen = 0;
  std::size_t filledSeen = 0;
  for (std::size_t p = 0; p < pieces_.size(); ++p) {
    if (pieces_[p].column) {
      ++cellsSeen;
      cellBefore = true;
      if (!cells[p].empty()) {
        ++filledSeen;
        filledBefore = true;
        textSinceFilled = false;
        appendSqueezed(line, cells[p]);
      }
      continue;
    }
    const bool cellAfter = cellsSeen < cellCount;
    const bool filledAfter = filledSeen < filled;
    if ((!cellBefore || filledBefore) && (!cellAfter || filledAfter) && !textSinceFilled) {
      appendSqueezed(line, pieces_[p].text);
      textSinceFilled = cellBefore;
    }
  }
  return std::string(trimmed(line));
}

std::vector<std::size_t> AddressTemplate::columns() const {
  std::vector<std::size_t> columns;
  for (const Piece& piece : pieces_) {
    if (piece.column) columns.push_back(*piece.column);
  }
  return columns;
}

}  // namespace kestran::files
