#pragma once
// One entry for the people who live at one address: one letter, one envelope, one label. Its name
// line names them together, in the list's language, in the longest form that fits the envelope.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "files/import/column_meanings.h"
#include "files/import/salutations.h"

namespace kestran::files {

// The name line's forms for the people, longest first:
//   two with one family name: "Ann and Bo Able", then "The Able Family";
//   two with two: "Ann Able and Bo Best", then "Ann Able and household";
//   three or more with one family name: "The Able Family";
//   three or more names: "Ann Able and household".
// People without the parts of a name go by their whole name ("Ann Able and Bo Best"). In German:
// "Ann und Bo Muster", "Familie Muster", "Ann Muster und Bo Best", "Ann Muster und Haushalt".
std::vector<std::string> householdNameForms(const std::vector<PersonName>& people, ColumnLanguage language);

// The first form that fits, else the last (the shortest): `fits` says whether a line fits the
// envelope.
std::string householdNameLine(const std::vector<PersonName>& people, ColumnLanguage language,
                              const std::function<bool(const std::string&)>& fits);

// The rows of an import by their address with the name left out: with --households, a row at an
// address seen before joins the entry made there; without, the addresses of more than one person are
// counted, for the note that names the option.
class Households {
 public:
  explicit Households(bool merge) : merge_(merge) {}

  struct Household {
    std::uint64_t entry;    // the entry made from its first row, counted from 0
    std::size_t nameLines;  // the lines its first row's name took in that entry
    std::vector<std::size_t> rows;
    std::vector<PersonName> people;
    bool inCapitals = false;  // its country's post writes the name in capitals (Canada's)
  };

  // A row whose address, without the name, `firstRow` had first (none: it is the first). Returns
  // true when the row joins an entry made before (only with merging): it makes no entry of its own.
  // Otherwise the row makes `entry`, its name taking `nameLines` lines, in capitals when
  // `inCapitals`.
  bool add(std::optional<std::size_t> firstRow, std::size_t row, const PersonName& person,
           std::uint64_t entry, std::size_t nameLines, bool inCapitals = false);

  // With merging: the households of more than one person, in the order of their first rows.
  std::vector<const Household*> shared() const;
  // Without: how many addresses more than one person has, and the first row of each (the first few).
  std::uint64_t sharedAddresses() const { return sharedCount_; }
  const std::vector<std::size_t>& sharedFirstRows() const { return sharedFirstRows_; }

 private:
  bool merge_;
  std::vector<Household> households_;                   // with merging, one for each address
  std::unordered_map<std::size_t, std::size_t> at_;     // a first row to its household
  std::unordered_map<std::size_t, bool> counted_;       // without merging: the first rows counted
  std::uint64_t sharedCount_ = 0;
  std::vector<std::size_t> sharedFirstRows_;
};

}  // namespace kestran::files
