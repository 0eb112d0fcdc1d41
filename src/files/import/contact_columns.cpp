/*
 * Lays contacts out as a table, with nine cells for the person and nine more for each address. The
 * contact with the most addresses sets the width, and shorter rows are filled up with empty cells,
 * so that all rows are as long as the header.
 */
#include "files/import/contact_columns.h"

#include <algorithm>

namespace kestran::files {

namespace {

// The names of the columns, as import reads them (see column_meanings.cpp).
constexpr std::string_view kNameColumns[] = {"Name Prefix", "Given Name",  "Additional Name",
                                             "Family Name", "Name Suffix", "Full Name",
                                             "Company",     "Department",  "Job Title"};
// The order must be that in which contactRows pushes an address's cells, as nothing but the
// position ties a cell to its column.
constexpr std::string_view kAddressColumns[] = {
    "Type", "Street", "Extended Address", "PO Box", "City", "Region", "Postal Code", "Country", "Formatted"};

// Work and Home get fixed words; another type keeps the name that the address came with.
std::string typeName(const ContactAddress& address) {
  switch (address.type) {
    case ContactAddressType::Work:
      return "Work";
    case ContactAddressType::Home:
      return "Home";
    case ContactAddressType::Other:
      break;
  }
  return address.name;
}

}  // namespace

ContactRows contactRows(const std::vector<Contact>& contacts) {
  ContactRows result;
  std::size_t addresses = 0;
  // With contacts of one and three addresses this is 3, and the header gets 9 + 3 * 9 = 36
  // columns.
  for (const Contact& contact : contacts) addresses = std::max(addresses, contact.addresses.size());
  for (const std::string_view name : kNameColumns) result.header.emplace_back(name);
  for (std::size_t a = 1; a <= addresses; ++a) {
    for (const std::string_view part : kAddressColumns)
      result.header.push_back("Address " + std::to_string(a) + " - " + std::string(part));
  }
  for (const Contact& c : contacts) {
    Row row{c.prefix, c.given, c.middle, c.family, c.suffix, c.fullName, c.company, c.department, c.jobTitle};
    for (const ContactAddress& a : c.addresses) {
      // The address as written only where the parts are not there: one address, written once.
      const std::string whole = a.hasParts() ? "" : a.label;
      for (const std::string* cell :
           {&a.street, &a.extended, &a.poBox, &a.locality, &a.region, &a.postcode, &a.country, &whole}) {
        // The type has no field to point to, so it is put in just before the street, the first of
        // the eight.
        if (cell == &a.street) row.push_back(typeName(a));
        row.push_back(*cell);
      }
    }
    row.resize(result.header.size());
    result.rows.push_back(std::move(row));
    result.lines.push_back(c.line);
  }
  return result;
}

}  // namespace kestran::files
