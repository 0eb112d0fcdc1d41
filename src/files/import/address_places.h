#pragma once
// The lines of a row's address below its name and company, made when the row is read: the parts in
// their columns put in the order of the address's country, a combined postcode-and-town cell split,
// and a cell that repeats what the other columns hold (a whole address in a street cell) used once.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "files/import/column_meanings.h"
#include "files/import/csv_rows.h"

namespace kestran::files {

// The columns of one address, by their meaning.
struct PlaceColumns {
  std::vector<std::size_t> streets;  // in the order they are written: street, second line, ...
  std::optional<std::size_t> poBox, town, region, postcode, postcodeAndTown, country;
  ColumnLanguage language = ColumnLanguage::English;
  bool writeCountry = true;  // the country's cell as the last line
};

// The lines of the row's address; the country line last, as the cell writes it.
std::vector<std::string> placeLinesOfRow(const PlaceColumns& columns, const Row& row);

// The same lines as templates ("{Home City}, {Home State} {Home ZIP}") in the order of the country
// the columns' language stands for: what standard error shows, to copy into --lines.
std::vector<std::string> placeLineTemplates(const PlaceColumns& columns, const Row& header);

// A name made of parts of which one already holds another ("Susie Jones" beside "Jones"): the words
// that stand twice in a row at its end written once.
std::string nameOnce(std::string name);

// The columns that hold a value in some row and reach no envelope, counted as the rows are read,
// for the one note that names them.
class UnusedColumns {
 public:
  // `one` and `many` name what is counted: "row" and "rows", "card" and "cards".
  UnusedColumns(const Row& header, const std::vector<std::size_t>& used, std::string_view one = "row",
                std::string_view many = "rows");
  void count(const Row& row);
  // "the columns Nickname (2 rows) and Phone (1 row) reach no envelope: left out", or nothing.
  std::optional<std::string> note() const;

 private:
  std::vector<std::string> names_;
  std::vector<std::size_t> columns_;
  std::vector<std::uint64_t> rows_;
  std::string one_, many_;
};

}  // namespace kestran::files
