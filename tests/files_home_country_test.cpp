// The home country from the locale, and the country line of an address mailed from there.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "files/import/countries.h"
#include "files/import/home_country.h"

namespace kestran::files {
namespace {

TEST(FilesHomeCountry, TheLocalesTerritory) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::optional<std::string> code;
  };
  const Case cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, "DE"},
      {{{"LANG", "en_US"}}, "US"},
      {{{"LANG", "de_AT@euro"}}, "AT"},
      {{{"LANG", "en_GB.utf8"}, {"LC_ADDRESS", "de_CH.UTF-8"}}, "CH"},
      {{{"LANG", "en_GB.utf8"}, {"LC_ADDRESS", ""}}, "GB"},
      {{{"LC_ALL", "fr_FR.UTF-8"}, {"LC_ADDRESS", "de_DE.UTF-8"}}, "FR"},
      // A locale without a territory says nothing, and a later variable is not asked.
      {{{"LC_ADDRESS", "C.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, std::nullopt},
      {{{"LANG", "C"}}, std::nullopt},
      {{{"LANG", "POSIX"}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto home = homeCountryFromEnvironment([&](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    });
    ASSERT_EQ(home.has_value(), c.code.has_value()) << testing::PrintToString(c.environment);
    if (home) {
      EXPECT_EQ(home->code, *c.code);
    }
  }
  const auto home = homeCountryFromEnvironment([](const char* name) -> const char* {
    return std::string(name) == "LANG" ? "de_DE.UTF-8" : nullptr;
  });
  ASSERT_TRUE(home);
  EXPECT_EQ(home->origin, "LANG=de_DE.UTF-8");
}

TEST(FilesHomeCountry, HomeMailWithoutTheCountryAbroadWithItLastInCapitals) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string country;
    std::string home;
    std::vector<std::string> mailed;
  };
  const std::vector<std::string> springfield = {"Ann Able", "12 Mill Road", "Springfield, IL 62701", "US"};
  const Case cases[] = {
      {"at home", springfield, "US", "US", {"Ann Able", "12 Mill Road", "Springfield, IL 62701"}},
      {"at home, the country by its name", {"Ann Able", "Springfield, IL 62701", "United States"}, "United States",
       "us", {"Ann Able", "Springfield, IL 62701"}},
      {"abroad, from a post that takes English", springfield, "US", "GB",
       {"Ann Able", "12 Mill Road", "Springfield, IL 62701", "UNITED STATES"}},
      {"abroad, from Deutsche Post, which takes German", springfield, "US", "DE",
       {"Ann Able", "12 Mill Road", "Springfield, IL 62701", "VEREINIGTE STAATEN"}},
      {"a German name from Germany", {"Erika Muster", "Hauptstr. 5", "1010 Wien", "Österreich"}, "Österreich",
       "DE", {"Erika Muster", "Hauptstr. 5", "1010 Wien", "ÖSTERREICH"}},
      {"Germany from abroad", {"Erika Muster", "Hauptstr. 5", "70565 Stuttgart", "Deutschland"}, "Deutschland",
       "FR", {"Erika Muster", "Hauptstr. 5", "70565 Stuttgart", "GERMANY"}},
      {"a country not known stays as it is", {"Ann Able", "Somewhere", "Atlantis"}, "Atlantis", "US",
       {"Ann Able", "Somewhere", "Atlantis"}},
      {"no country", {"Ann Able", "Springfield"}, "", "US", {"Ann Able", "Springfield"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = c.lines;
    placeCountryLine(lines, c.country, HomeCountry{c.home, "--home-country"});
    EXPECT_EQ(lines, c.mailed);
  }
}

TEST(FilesHomeCountry, CountryCodesAsAddressBooksWriteThem) {
  for (const char* cell : {"DE", "de", "DEU", "Germany", "GERMANY", "Deutschland", " Deutschland "}) {
    EXPECT_EQ(countryCode(cell), "DE") << cell;
  }
  EXPECT_EQ(countryCode("USA"), "US");
  EXPECT_EQ(countryCode("Atlantis"), std::nullopt);
  EXPECT_EQ(countryCode(""), std::nullopt);
  EXPECT_TRUE(isKnownCountryCode("de"));
  EXPECT_FALSE(isKnownCountryCode("XX"));
  EXPECT_FALSE(isKnownCountryCode("DEU"));
}

}  // namespace
}  // namespace kestran::files
