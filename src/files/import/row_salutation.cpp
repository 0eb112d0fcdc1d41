#include "files/import/row_salutation.h"

#include "files/import/list_entries.h"

namespace kestran::files {

namespace {

constexpr std::string_view kSalutationEmpty = "{}: the salutation's cells are empty: written as \"{}\"";

}  // namespace

PersonName personOf(const ImportLayout& layout, const Row& row) {
  const auto cell = [&](const std::optional<std::size_t>& column) {
    return column ? oneLine(std::string(trimmed(cellOf(row, *column)))) : std::string();
  };
  std::string title;
  for (const std::size_t column : layout.titleColumns) {
    const std::string part = cell(column);
    if (!part.empty()) title += (title.empty() ? "" : " ") + part;
  }
  PersonName person{title, cell(layout.givenColumn), cell(layout.familyOnlyColumn), cell(layout.displayColumn)};
  if (person.given.empty() && person.family.empty()) {
    if (const std::size_t blank = person.whole.rfind(' '); blank != std::string::npos) {
      person.given = std::string(trimmed(person.whole.substr(0, blank)));
      person.family = person.whole.substr(blank + 1);
    }
  }
  return person;
}

std::string salutationOf(const ImportLayout& layout, const Row& row, const ListText& text) {
  // Without a template of the user's, a person is greeted in the list's language and form.
  if (layout.greetsByName && !layout.listExport) {
    if (std::optional<std::string> personal = personalSalutation(personOf(layout, row), layout.language))
      return oneLine(std::move(*personal));
  }
  std::optional<std::string> salutation;
  bool fellBack = false;
  if (layout.salutation) {
    salutation = layout.salutation->fill(row);
    fellBack = !salutation;
  }
  if (!salutation && layout.defaultSalutation) {
    salutation = layout.defaultSalutation->fill(row);
    if (!salutation && layout.wholeNameSalutation) salutation = layout.wholeNameSalutation->fill(row);
    fellBack = fellBack || !salutation;
  }
  if (!salutation) salutation = kFallbackSalutation;
  salutation = oneLine(std::move(*salutation));
  if (fellBack) text.note(kSalutationEmpty, *salutation);
  return *salutation;
}

}  // namespace kestran::files
