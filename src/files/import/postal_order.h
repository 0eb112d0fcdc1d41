#pragma once
// The order in which an address's town, region and postcode are written, as the post of the
// address's country wants them.
#include <string_view>

#include "files/import/column_meanings.h"

namespace kestran::files {

enum class PostalOrder {
  TownRegionPostcode,  // "Springfield, IL 62704": the United States and Canada
  PostcodeTown,        // "10115 Berlin": Germany, Austria, Switzerland, most of continental Europe
  TownThenPostcode,    // "LEEDS" and "LS1 4AB" on lines of their own: the United Kingdom and Ireland
};

// The order for a country cell ("DE", "Germany", "Deutschland", "USA"); a country not known, or
// none, takes the order of the columns' language.
PostalOrder postalOrderOf(std::string_view country, ColumnLanguage language);

}  // namespace kestran::files
