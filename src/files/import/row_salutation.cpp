/*
 * Tries the layout's templates in turn, each of which may give nothing for a row, then a fixed
 * text, and brings the result onto one line.
 */
#include "files/import/row_salutation.h"

#include "files/import/list_entries.h"

namespace kestran::files {

namespace {

constexpr std::string_view kSalutationEmpty = "{}: the salutation's cells are empty: written as \"{}\"";

}  // namespace

std::string salutationOf(const ImportLayout& layout, const Row& row, const ListText& text) {
  std::optional<std::string> salutation;
  bool fellBack = false;
  if (layout.salutation) {
    salutation = layout.salutation->fill(row);
    fellBack = !salutation;
  }
  if (!salutation && layout.defaultSalutation) {
    salutation = layout.defaultSalutation->fill(row);
    if (!salutation && layout.wholeNameSalutation) salutation = layout.wholeNameSalutation->fill(row);
    // A whole-name template that fills is no fallback. With no template in the layout fellBack
    // stays false, so the fixed text goes unnoted.
    fellBack = fellBack || !salutation;
  }
  if (!salutation) salutation = kFallbackSalutation;
  salutation = oneLine(std::move(*salutation));
  if (fellBack) text.note(kSalutationEmpty, *salutation);
  return *salutation;
}

}  // namespace kestran::files
