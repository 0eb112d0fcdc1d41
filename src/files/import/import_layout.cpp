#include "files/import/import_layout.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "files/shared/command_line.h"
#include "files/shared/files_error.h"

namespace kestran::files {

namespace {

constexpr std::string_view kNoAddressColumns =
    "no column looks like part of an address (name, company, street, city, state, postcode, country): "
    "name them with --lines";
constexpr std::string_view kWebMail = "the columns are those of a web mail contact export";
constexpr std::string_view kDesktopMail = "the columns are those of a desktop mail client's contact export";
constexpr std::string_view kFirstOfThese =
    "; each entry takes the first of these addresses that its row has:";
constexpr std::string_view kTheseLines = "; the entries take these lines:";
constexpr std::string_view kListExport =
    "the columns are those kestran-files export writes: each row is an entry as it stood in its list";
constexpr std::string_view kColumnsTaken = "columns taken as address lines: ";
constexpr std::string_view kLinesOption = "--lines ";
constexpr std::string_view kSalutationOption = "salutation: --salutation ";
constexpr std::string_view kNumberColumn = "number";
constexpr std::string_view kLineColumn = "line ";
constexpr std::string_view kSalutationColumn = "salutation";

using Names = std::initializer_list<std::string_view>;

// The first of the names that the header row holds, as the header row writes it.
std::optional<std::string> column(const Row& header, Names names) {
  for (std::string_view name : names) {
    if (const auto found = findColumn(header, name)) return std::string(trimmed(header[*found]));
  }
  return std::nullopt;
}

std::string braced(const std::optional<std::string>& name) {
  return name ? "{" + *name + "}" : std::string();
}

// The pieces that are there, with `between` between them.
std::string joined(std::initializer_list<std::string> pieces, std::string_view between) {
  std::string text;
  for (const std::string& piece : pieces) {
    if (piece.empty()) continue;
    if (!text.empty()) text += between;
    text += piece;
  }
  return text;
}

// "City, Region Postcode", of the parts the header row has.
std::string townLine(const std::optional<std::string>& city, const std::optional<std::string>& region,
                     const std::optional<std::string>& postcode) {
  return joined({braced(city), joined({braced(region), braced(postcode)}, " ")}, ", ");
}

// The parts of an address in the order they are written on an envelope, each with the words its
// column names use. A column takes the first part whose word it holds, with the name looked at
// last, so that "Company Name" is a company and "Street Name" a street.
constexpr int kNameOrder = 0;
constexpr int kFirstPostalOrder = 2;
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

std::vector<std::size_t> postalColumnsOf(const Row& header, const std::vector<std::size_t>& columns) {
  std::vector<std::size_t> postal;
  for (const std::size_t c : columns) {
    if (addressOrder(header[c]) >= kFirstPostalOrder) postal.push_back(c);
  }
  return postal;
}

// A choice of address lines written as templates; `postal` names the columns that make it postal.
AddressChoice choiceOf(const Row& header, std::string name, std::initializer_list<std::string> lines,
                       std::initializer_list<std::optional<std::string>> postal) {
  AddressChoice choice;
  choice.name = std::move(name);
  for (const std::string& line : lines) {
    if (!line.empty()) choice.lines.emplace_back(line, header);
  }
  for (const std::optional<std::string>& column : postal) {
    if (column) choice.postalColumns.push_back(*findColumn(header, *column));
  }
  return choice;
}

std::string linesOption(const AddressChoice& choice) {
  std::string text;
  for (const AddressTemplate& line : choice.lines) {
    if (!text.empty()) text += '|';
    text += line.text();
  }
  return std::string(kLinesOption) + shellQuoted(text);
}

struct Shape {
  std::string_view said;
  std::vector<AddressChoice> choices;
  std::string salutation;  // a template; empty when the names give none
};

// The web mail service's export: "Given Name", "Family Name", "Organization Name", and for each
// address N "Address N - Street", "- City", "- Region", "- Postal Code", "- Country", or all of it in
// "Address N - Formatted".
std::optional<Shape> webMailShape(const Row& header) {
  const auto given = column(header, {"Given Name", "First Name"});
  const auto family = column(header, {"Family Name", "Last Name"});
  const auto full = given || family ? std::nullopt : column(header, {"Name"});
  const std::string name = joined({braced(column(header, {"Name Prefix"})), braced(given),
                                   braced(column(header, {"Additional Name", "Middle Name"})), braced(family),
                                   braced(column(header, {"Name Suffix"})), braced(full)},
                                  " ");
  const std::string company = braced(column(header, {"Organization Name", "Organization 1 - Name"}));
  Shape shape{kWebMail, {}, {}};
  for (int n = 1;; ++n) {
    const std::string part = "Address " + std::to_string(n) + " - ";
    const auto street = column(header, {part + "Street"});
    const auto extended = column(header, {part + "Extended Address"});
    const auto box = column(header, {part + "PO Box"});
    const auto city = column(header, {part + "City"});
    const auto region = column(header, {part + "Region"});
    const auto postcode = column(header, {part + "Postal Code"});
    const auto country = column(header, {part + "Country"});
    const auto formatted = column(header, {part + "Formatted"});
    const bool structured = street || extended || box || city || region || postcode || country;
    if (!structured && !formatted) break;
    const std::string address = "address " + std::to_string(n);
    if (structured) {
      shape.choices.push_back(choiceOf(header, address,
                                       {name, company, braced(street), braced(extended), braced(box),
                                        townLine(city, region, postcode), braced(country)},
                                       {street, extended, box, city, region, postcode, country}));
    }
    if (formatted) {
      shape.choices.push_back(
          choiceOf(header, address + " as one cell", {name, company, braced(formatted)}, {formatted}));
    }
  }
  if (shape.choices.empty()) return std::nullopt;
  const std::string greeted = given || family ? joined({braced(given), braced(family)}, " ") : braced(full);
  if (!greeted.empty()) shape.salutation = "Dear " + greeted + ":";
  return shape;
}

// The desktop mail client's export: "First Name", "Last Name", "Company", and the business, home and
// other addresses, each in "Business Street", "Business City", "Business State", "Business Postal
// Code", "Business Country/Region" and so on.
std::optional<Shape> desktopMailShape(const Row& header) {
  const auto first = column(header, {"First Name"});
  const auto last = column(header, {"Last Name"});
  const std::string name =
      joined({braced(column(header, {"Title"})), braced(first), braced(column(header, {"Middle Name"})),
              braced(last), braced(column(header, {"Suffix"}))},
             " ");
  const std::string company = braced(column(header, {"Company"}));
  Shape shape{kDesktopMail, {}, {}};
  for (const std::string_view kind : {"Business", "Home", "Other"}) {
    const std::string part = std::string(kind) + " ";
    const auto street = column(header, {part + "Street"});
    const auto street2 = column(header, {part + "Street 2"});
    const auto street3 = column(header, {part + "Street 3"});
    const auto box = column(header, {part + "PO Box"});
    const auto city = column(header, {part + "City"});
    const auto state = column(header, {part + "State"});
    const auto postcode = column(header, {part + "Postal Code"});
    const auto country = column(header, {part + "Country/Region", part + "Country"});
    if (!street && !street2 && !street3 && !box && !city && !state && !postcode && !country) continue;
    // A company belongs on its business address only.
    shape.choices.push_back(
        choiceOf(header, lowered(kind) + " address",
                 {name, kind == "Business" ? company : std::string(), braced(street), braced(street2),
                  braced(street3), braced(box), townLine(city, state, postcode), braced(country)},
                 {street, street2, street3, box, city, state, postcode, country}));
  }
  if (shape.choices.empty()) return std::nullopt;
  const std::string greeted = joined({braced(first), braced(last)}, " ");
  if (!greeted.empty()) shape.salutation = "Dear " + greeted + ":";
  return shape;
}

std::optional<ListExportColumns> listExportColumns(const Row& header) {
  if (header.size() < 2) return std::nullopt;
  const auto is = [&](std::size_t column, std::string_view name) {
    return lowered(trimmed(header[column])) == name;
  };
  if (!is(0, kNumberColumn) || !is(header.size() - 1, kSalutationColumn)) return std::nullopt;
  ListExportColumns columns;
  columns.salutation = header.size() - 1;
  for (std::size_t c = 1; c + 1 < header.size(); ++c) {
    if (!is(c, std::string(kLineColumn) + std::to_string(c))) return std::nullopt;
    columns.lines.push_back(c);
  }
  return columns;
}

// A line for each column whose name looks like part of an address, in the order of an envelope.
AddressChoice columnsByName(const Row& header, std::vector<std::string>& description) {
  std::vector<std::pair<int, std::size_t>> taken;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (const int order = addressOrder(header[i]); order >= 0) taken.emplace_back(order, i);
  }
  if (taken.empty()) throw FilesError{std::string(kNoAddressColumns)};
  std::stable_sort(taken.begin(), taken.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  AddressChoice choice;
  choice.name = "address";
  std::string names;
  std::vector<std::size_t> columns;
  for (const auto& [order, c] : taken) {
    const std::string name(trimmed(header[c]));
    if (!names.empty()) names += ", ";
    names += name;
    choice.lines.emplace_back("{" + name + "}", header);
    columns.push_back(c);
  }
  choice.postalColumns = postalColumnsOf(header, columns);
  description.push_back(std::string(kColumnsTaken) + names + " (" + linesOption(choice) + ")");
  return choice;
}

// The user's --lines: templates separated by "|", or, without any "{", column names separated by
// "|" or commas, each a line of its own.
AddressChoice userLines(const Row& header, const std::string& lines) {
  AddressChoice choice;
  choice.name = "address";
  const bool templates = lines.find('{') != std::string::npos;
  const char separator = templates || lines.find('|') != std::string::npos ? '|' : ',';
  std::vector<std::size_t> columns;
  for (const std::string& piece : split(lines, separator)) {
    const AddressTemplate line(templates ? piece : "{" + piece + "}", header);
    for (const std::size_t c : line.columns()) columns.push_back(c);
    choice.lines.push_back(line);
  }
  choice.postalColumns = postalColumnsOf(header, columns);
  return choice;
}

// "Dear {C}:", C the first column named like a name, else the first column of the first line.
std::optional<AddressTemplate> plainSalutation(const Row& header, const std::vector<AddressChoice>& choices) {
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (addressOrder(header[i]) == kNameOrder) {
      return AddressTemplate("Dear {" + std::string(trimmed(header[i])) + "}:", header);
    }
  }
  for (const AddressChoice& choice : choices) {
    for (const AddressTemplate& line : choice.lines) {
      if (const auto columns = line.columns(); !columns.empty()) {
        return AddressTemplate("Dear {" + std::string(trimmed(header[columns.front()])) + "}:", header);
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::string shellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

ImportLayout chooseLayout(const Row& header, const std::optional<std::string>& lines,
                          const std::optional<std::string>& salutation) {
  ImportLayout layout;
  if (salutation) layout.salutation.emplace(*salutation, header);
  std::optional<Shape> shape = webMailShape(header);
  if (!shape) shape = desktopMailShape(header);

  if (lines) {
    layout.choices.push_back(userLines(header, *lines));
  } else if ((layout.listExport = listExportColumns(header))) {
    layout.description.push_back(std::string(kListExport));
  } else if (shape) {
    layout.choices = shape->choices;
    const std::string_view how = layout.choices.size() > 1 ? kFirstOfThese : kTheseLines;
    layout.description.push_back(std::string(shape->said) + std::string(how));
    for (const AddressChoice& choice : layout.choices) {
      layout.description.push_back(choice.name + ": " + linesOption(choice));
    }
  } else {
    layout.choices.push_back(columnsByName(header, layout.description));
  }

  if (!layout.listExport) {
    if (shape && !shape->salutation.empty()) {
      layout.defaultSalutation.emplace(shape->salutation, header);
    } else {
      layout.defaultSalutation = plainSalutation(header, layout.choices);
    }
    if (!salutation && shape && !lines && layout.defaultSalutation) {
      layout.description.push_back(std::string(kSalutationOption) +
                                   shellQuoted(layout.defaultSalutation->text()));
    }
  }

  std::vector<std::size_t>& used = layout.usedColumns;
  if (layout.listExport) {
    used.push_back(layout.listExport->number);
    used.insert(used.end(), layout.listExport->lines.begin(), layout.listExport->lines.end());
    used.push_back(layout.listExport->salutation);
  }
  for (const AddressChoice& choice : layout.choices) {
    for (const AddressTemplate& line : choice.lines) {
      for (const std::size_t c : line.columns()) used.push_back(c);
    }
    used.insert(used.end(), choice.postalColumns.begin(), choice.postalColumns.end());
  }
  for (const auto* greeting : {&layout.salutation, &layout.defaultSalutation}) {
    if (*greeting) {
      for (const std::size_t c : (*greeting)->columns()) used.push_back(c);
    }
  }
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  return layout;
}

}  // namespace kestran::files
