#include "files/import/contact_rows.h"

#include "files/import/envelope_fit.h"
#include "files/import/row_salutation.h"

namespace kestran::files {

namespace {

constexpr std::string_view kWithoutMiddle =
    "{}: the name is longer than the {} characters of {} envelope's line: written without the middle name";

std::vector<std::string> splitLines(const std::vector<std::string>& cells) {
  std::vector<std::string> lines;
  for (const std::string& cell : cells) {
    for (const std::string_view piece : linesOf(cell)) {
      if (const std::string_view kept = trimmed(piece); !kept.empty()) lines.emplace_back(kept);
    }
  }
  return lines;
}

// The address --address asks for, else the first that the row has.
const AddressChoice* chosenAddress(const ImportLayout& layout, const Row& row, AddressWanted wanted) {
  for (const bool wantedOnly : {true, false}) {
    if (wantedOnly && wanted == AddressWanted::Default) continue;
    for (const AddressChoice& choice : layout.choices) {
      if (wantedOnly && !isWanted(choice, row, wanted)) continue;
      if (const auto lines = addressLinesOf(choice, row, false); lines && !splitLines(*lines).empty()) {
        return &choice;
      }
    }
  }
  return nullptr;
}

// The lines of the address, without the middle name when the name is too long for an envelope.
std::vector<std::string> addressLines(const AddressChoice& chosen, const Row& row, const ListText& text,
                                      const ImportOptions& options) {
  std::vector<std::string> lines = splitLines(*addressLinesOf(chosen, row, false));
  if (chosen.nameWithoutMiddle && !lines.empty() && characters(lines.front()) > options.lineRoom &&
      !chosen.companyAbove) {
    std::vector<std::string> shorter = splitLines(*addressLinesOf(chosen, row, true));
    if (!shorter.empty() && shorter.front() != lines.front()) {
      text.note(kWithoutMiddle, std::to_string(options.lineRoom), options.envelope);
      lines = std::move(shorter);
    }
  }
  return lines;
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// Family name, then given name; the first line when the columns give none.
std::string nameKey(const ImportLayout& layout, const Row& row, const std::vector<std::string>& lines) {
  std::string family = layout.familyColumn ? lowered(trimmed(cellOf(row, *layout.familyColumn))) : "";
  const std::string given = layout.givenColumn ? lowered(trimmed(cellOf(row, *layout.givenColumn))) : "";
  if (family.empty() && given.empty() && !lines.empty()) family = lowered(lines.front());
  return family + '\x01' + given;
}

}  // namespace

void importContactRow(const Row& row, std::size_t rowNumber, RowStages& stages) {
  const AddressChoice* chosen = chosenAddress(stages.layout, row, stages.options.address);
  if (!chosen) {
    stages.noPostalAddress.add(rowNumber);
    return;
  }
  std::vector<std::string> lines = addressLines(*chosen, row, stages.text, stages.options);
  breakLinesTooLongToRead(lines, stages.text);
  fitLinesToEnvelope(lines, stages.text, stages.options);
  stages.entries.leaveOutTerminators(lines);
  if (lines.empty()) {
    stages.noPostalAddress.add(rowNumber);
    return;
  }
  if (isRepeated(lines, rowNumber, stages, true)) return;
  std::string key;
  if (stages.options.order == EntryOrder::Postcode && chosen->postcodeColumn) {
    key = upper(trimmed(cellOf(row, *chosen->postcodeColumn)));
  } else if (stages.options.order == EntryOrder::Name) {
    key = nameKey(stages.layout, row, lines);
  }
  stages.entries.writeEntry({}, lines, salutationOf(stages.layout, row, stages.text), std::move(key));
}

}  // namespace kestran::files
