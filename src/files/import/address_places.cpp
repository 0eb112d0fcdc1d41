/*
 * Makes the street, town and country lines of an address from the cells of a row, and counts the
 * columns that are left unused. placeLinesOfRow gathers the parts, sorts out a street cell that
 * repeats the whole address, and leaves the order of the lines to placeLines; placeLineTemplates
 * goes the same way with column names in braces in place of cells. UnusedColumns stands apart: it
 * is built from the header, fed each row through count, and asked for its note at the end.
 */
#include "files/import/address_places.h"

#include <algorithm>

#include "console/message_text.h"
#include "files/import/address_template.h"
#include "files/import/postal_order.h"

namespace kestran::files {

namespace {

constexpr std::string_view kUnusedColumns = "the columns {COLUMNS} reach no envelope: left out";
constexpr std::string_view kUnusedColumn = "the column {COLUMNS} reaches no envelope: left out";
constexpr std::string_view kColumnRows = "{NAME} ({COUNT} {ROWS})";

std::string cell(const Row& row, const std::optional<std::size_t>& column) {
  // A column that is not there and a row too short to reach it both give an empty string, so
  // callers need only test for empty.
  return column ? std::string(trimmed(cellOf(row, *column))) : std::string();
}

std::vector<std::string> cellLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = trimmed(text.substr(0, end));
    // Blank lines are dropped, which also takes care of "\r\n": the cut at "\r" leaves an empty
    // piece before "\n".
    if (!line.empty()) lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Whether a street cell holds a whole address: lines of its own, among them the town or the
// postcode that the other columns give.
bool holdsWholeAddress(const std::string& street, const std::string& town, const std::string& postcode) {
  // One line is not enough: "12 London Road" in the town London is a street that happens to hold
  // the town's name.
  if (cellLines(street).size() < 2) return false;
  const std::string text = lowered(street);
  return (!town.empty() && text.find(lowered(town)) != std::string::npos) ||
         (!postcode.empty() && text.find(lowered(postcode)) != std::string::npos);
}

}  // namespace

std::vector<std::string> placeLinesOfRow(const PlaceColumns& columns, const Row& row) {
  PlaceParts parts;
  parts.town = cell(row, columns.town);
  parts.region = cell(row, columns.region);
  parts.postcode = cell(row, columns.postcode);
  if (columns.postcodeAndTown) {
    auto [postcode, town] = splitPostcodeAndTown(cell(row, columns.postcodeAndTown));
    // Columns of their own win over the combined cell, which fills only what they leave empty.
    if (parts.postcode.empty()) parts.postcode = std::move(postcode);
    if (parts.town.empty()) parts.town = std::move(town);
  }
  const std::string country = cell(row, columns.country);
  std::vector<std::string> streets;
  for (const std::size_t c : columns.streets) streets.push_back(cell(row, c));
  // The parts, or the whole, never both: a street cell with the whole address goes where the parts
  // hold a street of their own; alone, it is the address as written.
  std::vector<std::string> kept;
  std::optional<std::string> whole;
  for (const std::string& street : streets) {
    if (holdsWholeAddress(street, parts.town, parts.postcode)) {
      // The first cell with a whole address is kept and further ones are dropped, or the address
      // could be written twice.
      if (!whole) whole = street;
    } else if (!street.empty()) {
      kept.push_back(street);
    }
  }
  std::vector<std::string> lines;
  if (whole && kept.empty()) {
    lines = cellLines(*whole);
    // Written as it stands, the cell may name the country already, in any mix of ASCII case; the
    // country is added only where it does not.
    const bool countryIn = !country.empty() && lowered(*whole).find(lowered(country)) != std::string::npos;
    if (!country.empty() && !countryIn && columns.writeCountry) lines.push_back(country);
    return lines;
  }
  for (const std::string& street : kept) {
    for (std::string& line : cellLines(street)) {
      // A line that a street cell before already holds is written once.
      if (std::find(parts.streets.begin(), parts.streets.end(), line) == parts.streets.end())
        parts.streets.push_back(std::move(line));
    }
  }
  // The box goes in after the streets, as the last of the street lines.
  if (const std::string box = cell(row, columns.poBox); !box.empty()) parts.streets.push_back(box);
  lines = placeLines(countryOfAddress(country, columns.language), parts);
  if (!country.empty() && columns.writeCountry) lines.push_back(country);
  return lines;
}

std::vector<std::string> placeLineTemplates(const PlaceColumns& columns, const Row& header) {
  const auto braced = [&](const std::optional<std::size_t>& c) {
    return c ? "{" + std::string(trimmed(header[*c])) + "}" : std::string();
  };
  PlaceParts parts;
  parts.templates = true;
  for (const std::size_t c : columns.streets) parts.streets.push_back(braced(c));
  if (columns.poBox) parts.streets.push_back(braced(columns.poBox));
  // A combined column stands in as the town where there is no town column, since a template cannot
  // split a cell that is not read yet.
  parts.town = braced(columns.town ? columns.town : columns.postcodeAndTown);
  parts.region = braced(columns.region);
  parts.postcode = braced(columns.postcode);
  // There is no row to take a country from, so the empty name leaves the choice to the columns'
  // language.
  std::vector<std::string> lines = placeLines(countryOfAddress("", columns.language), parts);
  if (columns.country) lines.push_back(braced(columns.country));
  return lines;
}

std::string nameOnce(std::string name) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t end = std::min(name.find(' ', at), name.size());
    if (end > at) words.emplace_back(std::string_view(name).substr(at, end - at));
    at = end + 1;
  }
  // The longest repeat is tried first. "Ann de Vries de Vries" has five words: with k = 2 the last
  // two equal the two before them, and the first three are kept, "Ann de Vries".
  const std::size_t n = words.size();
  // Only where other words stand before the two: "Jo Jo" may be a name as given.
  for (std::size_t k = n / 2; k >= 1; --k) {
    if (n <= 2 * k) continue;
    const auto end = words.end(), half = end - static_cast<std::ptrdiff_t>(k);
    if (!std::equal(half, end, half - static_cast<std::ptrdiff_t>(k))) continue;
    std::string once;
    for (std::size_t i = 0; i + k < n; ++i) {
      if (!once.empty()) once += ' ';
      once += words[i];
    }
    return once;
  }
  return name;
}

UnusedColumns::UnusedColumns(const Row& header, const std::vector<std::size_t>& used, std::string_view one,
                             std::string_view many)
    : one_(one), many_(many) {
  for (std::size_t c = 0; c < header.size(); ++c) {
    // A column without a title is passed over, as the note would have no name for it.
    if (std::find(used.begin(), used.end(), c) != used.end() || trimmed(header[c]).empty()) continue;
    columns_.push_back(c);
    names_.emplace_back(trimmed(header[c]));
  }
  // names_, columns_ and rows_ run in step: one index stands for the same column in all three.
  rows_.assign(columns_.size(), 0);
}

void UnusedColumns::count(const Row& row) {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (!trimmed(cellOf(row, columns_[i])).empty()) ++rows_[i];
  }
}

std::optional<std::string> UnusedColumns::note() const {
  std::vector<std::string> named;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    // A column that was empty in every counted row is not worth a mention, so note must come after
    // the last call of count.
    if (rows_[i] == 0) continue;
    named.push_back(filled(kColumnRows, {{"NAME", visibleText(names_[i])},
                                         {"COUNT", std::to_string(rows_[i])},
                                         {"ROWS", rows_[i] == 1 ? one_ : many_}}));
  }
  if (named.empty()) return std::nullopt;
  std::string list;
  for (std::size_t i = 0; i < named.size(); ++i) {
    // The last name is joined with "and", the ones before it with commas: "A, B and C", or "A and
    // B" for two.
    if (i != 0) list += i + 1 == named.size() ? " and " : ", ";
    list += named[i];
  }
  return filled(named.size() == 1 ? kUnusedColumn : kUnusedColumns, {{"COLUMNS", list}});
}

}  // namespace kestran::files
