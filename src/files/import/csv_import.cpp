#include "files/import/csv_import.h"

#include "files/import/contact_rows.h"
#include "files/import/export_rows.h"
#include "files/import/header_row.h"
#include "files/import/row_cells.h"
#include "files/import/row_stages.h"
#include "files/io/byte_sources.h"

namespace kestran::files {

namespace {

constexpr std::string_view kReturnOption = "--return";
constexpr std::string_view kNoPostalAddress = "{COUNT} without a postal address left out: {ROWS}";
constexpr std::string_view kNoEntries = "no row gave an entry: the list written is empty";

}  // namespace

// The pipeline of an import: the header row chooses how rows become entries; each row's cells are
// cleaned, its address chosen and fitted, and its entry kept aside; after the last row the entries
// are numbered and written.
ImportOutcome importCsv(ByteSource& csv, const ImportOptions& options, const BytesSink& list,
                        const NoteSink& note) {
  CsvRows rows(csv, options.reading);
  HeaderRow header = findHeaderRow(rows, options.lines);
  const ImportLayout layout = chooseLayout(header.names, options.lines, options.salutation, options.address);
  noteHeaderRow(rows, header, note);
  for (const std::string& line : layout.description) note(line);

  const bool sorted = options.order != EntryOrder::AsRead;
  ListText text(note);
  EntryNumbering numbering(options.firstNumber, sorted, text);
  ListEntries entries(text, numbering, sorted);
  DuplicateAddresses duplicates;
  RowTally noPostalAddress;
  RowStages stages{options, layout, text, entries, duplicates, noPostalAddress};
  const bool keepNumbers = layout.listExport && !options.firstNumber && !sorted;
  ExportRows exportRows(keepNumbers);

  if (!options.returnAddress.empty())
    entries.writeReturnAddress(options.returnAddress, std::string(kReturnOption));
  const auto take = [&](Row& row, std::size_t number) {
    text.startPlace(rowName(number));
    noteFieldCount(row, header.names.size(), text);
    cleanCells(row, layout.usedColumns, text);
    if (layout.listExport) {
      exportRows.import(row, number, stages);
    } else {
      importContactRow(row, number, stages);
    }
  };
  for (auto& [row, number] : header.rowsAfter) take(row, number);
  header.rowsAfter.clear();
  Row row;
  while (rows.next(row)) take(row, rows.rowNumber());

  if (noPostalAddress.count() > 0) {
    note(filled(kNoPostalAddress, {{"COUNT", counted(noPostalAddress.count(), "row", "rows")},
                                   {"ROWS", noPostalAddress.rows()}}));
  }
  text.sayCount();
  ImportOutcome outcome;
  outcome.entries = entries.count();
  if (outcome.entries == 0) note(std::string(kNoEntries));
  entries.writeAll(numbering.firstOf(outcome.entries, keepNumbers, outcome.advice), list);
  return outcome;
}

ImportResult importCsv(std::string_view csv, const ImportOptions& options) {
  ImportResult result;
  const std::unique_ptr<ByteSource> source = memorySource(csv);
  const ImportOutcome outcome = importCsv(
      *source, options, [&](std::string_view bytes) { result.list += bytes; },
      [&](const std::string& note) { result.notes.push_back(note); });
  result.notes.insert(result.notes.end(), outcome.advice.begin(), outcome.advice.end());
  return result;
}

}  // namespace kestran::files
