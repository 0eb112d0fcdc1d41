#include "files/import/postal_order.h"

#include <array>
#include <string>

#include "files/import/address_template.h"

namespace kestran::files {

namespace {

struct CountryOrder {
  std::string_view name;  // as lowered() gives it
  PostalOrder order;
};

constexpr PostalOrder kAmerican = PostalOrder::TownRegionPostcode;
constexpr PostalOrder kContinental = PostalOrder::PostcodeTown;
constexpr PostalOrder kBritish = PostalOrder::TownThenPostcode;

// Country names and codes as address books write them, in English and in the countries' own words.
constexpr std::array kCountries{
    CountryOrder{"us", kAmerican},
    CountryOrder{"usa", kAmerican},
    CountryOrder{"u.s.", kAmerican},
    CountryOrder{"u.s.a.", kAmerican},
    CountryOrder{"united states", kAmerican},
    CountryOrder{"united states of america", kAmerican},
    CountryOrder{"vereinigte staaten", kAmerican},
    CountryOrder{"ca", kAmerican},
    CountryOrder{"can", kAmerican},
    CountryOrder{"canada", kAmerican},
    CountryOrder{"kanada", kAmerican},
    CountryOrder{"gb", kBritish},
    CountryOrder{"uk", kBritish},
    CountryOrder{"u.k.", kBritish},
    CountryOrder{"united kingdom", kBritish},
    CountryOrder{"great britain", kBritish},
    CountryOrder{"england", kBritish},
    CountryOrder{"scotland", kBritish},
    CountryOrder{"wales", kBritish},
    CountryOrder{"northern ireland", kBritish},
    CountryOrder{"großbritannien", kBritish},
    CountryOrder{"vereinigtes königreich", kBritish},
    CountryOrder{"ie", kBritish},
    CountryOrder{"ireland", kBritish},
    CountryOrder{"irland", kBritish},
    CountryOrder{"d", kContinental},
    CountryOrder{"de", kContinental},
    CountryOrder{"deu", kContinental},
    CountryOrder{"germany", kContinental},
    CountryOrder{"deutschland", kContinental},
    CountryOrder{"a", kContinental},
    CountryOrder{"at", kContinental},
    CountryOrder{"austria", kContinental},
    CountryOrder{"österreich", kContinental},
    CountryOrder{"Österreich", kContinental},
    CountryOrder{"ch", kContinental},
    CountryOrder{"switzerland", kContinental},
    CountryOrder{"schweiz", kContinental},
    CountryOrder{"suisse", kContinental},
    CountryOrder{"svizzera", kContinental},
    CountryOrder{"li", kContinental},
    CountryOrder{"liechtenstein", kContinental},
    CountryOrder{"fr", kContinental},
    CountryOrder{"france", kContinental},
    CountryOrder{"frankreich", kContinental},
    CountryOrder{"be", kContinental},
    CountryOrder{"belgium", kContinental},
    CountryOrder{"belgien", kContinental},
    CountryOrder{"belgique", kContinental},
    CountryOrder{"belgië", kContinental},
    CountryOrder{"nl", kContinental},
    CountryOrder{"netherlands", kContinental},
    CountryOrder{"the netherlands", kContinental},
    CountryOrder{"nederland", kContinental},
    CountryOrder{"niederlande", kContinental},
    CountryOrder{"lu", kContinental},
    CountryOrder{"luxembourg", kContinental},
    CountryOrder{"luxemburg", kContinental},
    CountryOrder{"it", kContinental},
    CountryOrder{"italy", kContinental},
    CountryOrder{"italia", kContinental},
    CountryOrder{"italien", kContinental},
    CountryOrder{"es", kContinental},
    CountryOrder{"spain", kContinental},
    CountryOrder{"españa", kContinental},
    CountryOrder{"spanien", kContinental},
    CountryOrder{"pt", kContinental},
    CountryOrder{"portugal", kContinental},
    CountryOrder{"dk", kContinental},
    CountryOrder{"denmark", kContinental},
    CountryOrder{"danmark", kContinental},
    CountryOrder{"dänemark", kContinental},
    CountryOrder{"se", kContinental},
    CountryOrder{"sweden", kContinental},
    CountryOrder{"sverige", kContinental},
    CountryOrder{"schweden", kContinental},
    CountryOrder{"no", kContinental},
    CountryOrder{"norway", kContinental},
    CountryOrder{"norge", kContinental},
    CountryOrder{"norwegen", kContinental},
    CountryOrder{"fi", kContinental},
    CountryOrder{"finland", kContinental},
    CountryOrder{"suomi", kContinental},
    CountryOrder{"finnland", kContinental},
    CountryOrder{"pl", kContinental},
    CountryOrder{"poland", kContinental},
    CountryOrder{"polska", kContinental},
    CountryOrder{"polen", kContinental},
    CountryOrder{"cz", kContinental},
    CountryOrder{"czechia", kContinental},
    CountryOrder{"czech republic", kContinental},
    CountryOrder{"tschechien", kContinental},
    CountryOrder{"sk", kContinental},
    CountryOrder{"slovakia", kContinental},
    CountryOrder{"slowakei", kContinental},
    CountryOrder{"hu", kContinental},
    CountryOrder{"hungary", kContinental},
    CountryOrder{"ungarn", kContinental},
    CountryOrder{"si", kContinental},
    CountryOrder{"slovenia", kContinental},
    CountryOrder{"slowenien", kContinental},
    CountryOrder{"hr", kContinental},
    CountryOrder{"croatia", kContinental},
    CountryOrder{"kroatien", kContinental},
    CountryOrder{"gr", kContinental},
    CountryOrder{"greece", kContinental},
    CountryOrder{"griechenland", kContinental},
    CountryOrder{"is", kContinental},
    CountryOrder{"iceland", kContinental},
    CountryOrder{"island", kContinental},
};

}  // namespace

PostalOrder postalOrderOf(std::string_view country, ColumnLanguage language) {
  const std::string name = lowered(trimmed(country));
  for (const CountryOrder& known : kCountries) {
    if (name == known.name) return known.order;
  }
  return language == ColumnLanguage::German ? kContinental : kAmerican;
}

}  // namespace kestran::files
