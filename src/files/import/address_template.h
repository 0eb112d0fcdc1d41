#pragma once
// A template of a line made from a CSV row: text, and "{Column}" for that row's cell of the column.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/import/csv_rows.h"

namespace kestran::files {

class AddressTemplate {
 public:
  // The columns are looked up in the header row, ignoring case and blanks around the names; an
  // unknown column is a FilesError. A "{" without its "}" is text. "{^Column}" writes the cell in
  // capitals, as the posts of some countries want a town or a postcode.
  AddressTemplate(std::string_view text, const Row& header);

  // The template with the row's cells put in. A template whose cells are all empty gives nothing
  // (one without any cell always gives its text). Blanks that empty cells leave over are squeezed,
  // and so is the text between an empty cell and the template's start or end: from
  // "{City}, {Region} {Postcode}" a row without a city gives "Region Postcode". Cells are taken
  // without the blanks around them; the result may hold the line breaks of a cell.
  std::optional<std::string> fill(const Row& row) const;

  // The template as the user writes it.
  const std::string& text() const { return text_; }
  // The columns it takes, in order.
  std::vector<std::size_t> columns() const;

 private:
  struct Piece {
    std::string text;
    std::optional<std::size_t> column;
    bool capitals = false;
  };
  std::string text_;
  std::vector<Piece> pieces_;
};

// The column of that name in the header row (ignoring case and blanks around it), if any.
std::optional<std::size_t> findColumn(const Row& header, std::string_view name);

// The column as a template names it: "{Street}".
std::string braced(const Row& header, std::size_t column);
// The columns so named, with `between` between them: "{First} {Last}".
std::string bracedAll(const Row& header, const std::vector<std::size_t>& columns, std::string_view between);

// The row's cell of a column, empty for a column the row is too short to hold.
const std::string& cellOf(const Row& row, std::size_t column);

// The text with its capital letters A to Z made small.
std::string lowered(std::string_view text);

// The text in UTF-8 with its small letters made capitals ("Łódź" as "ŁÓDŹ"); a letter without a
// capital of its own ("ß") stays as it is.
std::string inCapitals(std::string_view text);

// The text without blanks and tabs at either end.
std::string_view trimmed(std::string_view text);

}  // namespace kestran::files
