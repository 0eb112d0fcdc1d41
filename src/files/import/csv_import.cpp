#include "files/import/csv_import.h"

#include "console/message_text.h"
#include "files/import/address_books.h"
#include "files/import/address_places.h"
#include "files/import/contact_columns.h"
#include "files/import/contact_rows.h"
#include "files/import/export_rows.h"
#include "files/import/header_row.h"
#include "files/import/row_cells.h"
#include "files/import/row_stages.h"
#include "files/import/text_forms.h"
#include "files/io/byte_sources.h"
#include "files/io/files_error.h"

namespace kestran::files {

namespace {

constexpr std::string_view kReturnOption = "--return";
constexpr std::string_view kNoPostalAddress = "{COUNT} without a postal address left out: {ROWS}";
constexpr std::string_view kNoEntries = "no row gave an entry: the list written is empty";
constexpr std::string_view kInFile = "{FILE}: {NOTE}";
constexpr std::string_view kFileRow = "{FILE}, row {ROW}";
constexpr std::string_view kContacts = "the file is read as {FORMAT}: {COUNT} {WHAT}";

// What every file of an import shares: the list's text, its entries and numbering, the addresses
// seen; and what is read from the file being read.
struct Import {
  const ImportOptions& options;
  const NoteSink& note;
  ListText text;
  EntryNumbering numbering;
  ListEntries entries;
  DuplicateAddresses duplicates;
  BookPlaces places;
  bool sorted;
  bool keepNumbers = false;
  std::string book;       // the file's name in the notes; empty: the one file, named by the command
  bool contacts = false;  // a vCard or LDIF file, whose places are lines
  bool returnWritten = false;

  // The RET entry of --return, once the first file has said what it is.
  void writeReturnAddress() {
    if (returnWritten || options.returnAddress.empty()) return;
    returnWritten = true;
    entries.writeReturnAddress(options.returnAddress, std::string(kReturnOption));
  }

  Import(const ImportOptions& o, const NoteSink& n)
      : options(o),
        note(n),
        text(n),
        numbering(o.firstNumber, o.order != EntryOrder::AsRead, text),
        entries(text, numbering, o.order != EntryOrder::AsRead),
        sorted(o.order != EntryOrder::AsRead) {}

  // A note about the file as a whole: named by the file when several are read.
  void fileNote(const std::string& said) const {
    note(book.empty() ? said : filled(kInFile, {{"FILE", visibleText(book)}, {"NOTE", said}}));
  }

  std::string place(std::size_t number) const {
    if (contacts) return linePlace(visibleText(book), number);
    return book.empty() ? rowName(number)
                        : filled(kFileRow, {{"FILE", visibleText(book)}, {"ROW", std::to_string(number)}});
  }

  // The rows of one file, each made an entry by the layout its header chose.
  void takeRows(const ImportLayout& layout, std::size_t columns,
                const std::function<bool(Row&, std::size_t&)>& next,
                const std::function<void(const Row&)>& unused) {
    RowTally noPostalAddress(contacts);
    RowStages stages{options, layout, text, entries, duplicates, noPostalAddress, places};
    ExportRows exportRows(keepNumbers);
    Row row;
    std::size_t number = 0;
    while (next(row, number)) {
      text.startPlace(place(number));
      noteFieldCount(row, columns, text);
      cleanCells(row, layout.usedColumns, text);
      if (layout.listExport) {
        exportRows.import(row, number, stages);
      } else {
        unused(row);
        importContactRow(row, number, stages);
      }
    }
    if (noPostalAddress.count() > 0) {
      fileNote(
          filled(kNoPostalAddress, {{"COUNT", counted(noPostalAddress.count(), contacts ? "contact" : "row",
                                                      contacts ? "contacts" : "rows")},
                                    {"ROWS", noPostalAddress.rows()}}));
    }
  }

  void readContacts(PeekedSource& source, BookFormat format) {
    const ContactRows rows = contactRows(files::readContacts(source, format, book, options.reading.encoding));
    const ImportLayout layout = chooseLayout(rows.header, std::nullopt, std::nullopt, options.address);
    const bool vcard = format == BookFormat::Vcard;
    const std::size_t count = rows.rows.size();
    fileNote(filled(
        kContacts, {{"FORMAT", vcard ? "vCard" : "LDIF"},
                    {"COUNT", std::to_string(count)},
                    {"WHAT", vcard ? (count == 1 ? "card" : "cards") : (count == 1 ? "entry" : "entries")}}));
    writeReturnAddress();
    UnusedColumns unused(rows.header, layout.usedColumns, vcard ? "card" : "entry",
                         vcard ? "cards" : "entries");
    std::size_t at = 0;
    takeRows(
        layout, rows.header.size(),
        [&](Row& row, std::size_t& number) {
          if (at == rows.rows.size()) return false;
          row = rows.rows[at];
          number = rows.lines[at++];
          return true;
        },
        [&](const Row& row) { unused.count(row); });
    if (const std::optional<std::string> said = unused.note()) fileNote(*said);
  }

  void readCsv(PeekedSource& source, bool alone) {
    CsvRows rows(source.utf16Converted(options.reading.encoding), options.reading);
    HeaderRow header = findHeaderRow(rows, options.lines);
    const ImportLayout layout =
        chooseLayout(header.names, options.lines, options.salutation, options.address);
    noteHeaderRow(rows, header, [&](const std::string& said) { fileNote(said); });
    for (const std::string& line : layout.description) fileNote(line);
    writeReturnAddress();
    // An export's own numbers are kept only where it is the one file of the import.
    keepNumbers = alone && layout.listExport && !options.firstNumber && !sorted;
    UnusedColumns unused(header.names, layout.usedColumns);
    std::size_t before = 0;
    takeRows(
        layout, header.names.size(),
        [&](Row& row, std::size_t& number) {
          if (before < header.rowsAfter.size()) {
            row = std::move(header.rowsAfter[before].first);
            number = header.rowsAfter[before++].second;
            return true;
          }
          if (!rows.next(row)) return false;
          number = rows.rowNumber();
          return true;
        },
        [&](const Row& row) { unused.count(row); });
    if (const std::optional<std::string> said = unused.note()) fileNote(*said);
  }

  void read(ByteSource& file, bool alone) {
    PeekedSource source(file);
    const BookFormat format = bookFormat(source.start());
    contacts = format != BookFormat::Csv;
    places.startBook(book, contacts);
    if (contacts) {
      readContacts(source, format);
    } else {
      readCsv(source, alone);
    }
  }
};

}  // namespace

// The pipeline of an import: each file's header row (or its cards) chooses how rows become entries;
// each row's cells are cleaned, its address chosen and fitted, and its entry kept aside; after the
// last row of the last file the entries are numbered and written.
ImportOutcome importBooks(const std::vector<BookInput>& books, const ImportOptions& options,
                          const BytesSink& list, const NoteSink& note) {
  Import import(options, note);
  for (const BookInput& book : books) {
    import.book = book.name;
    ByteSource* source = book.source ? book.source : book.open();
    try {
      import.read(*source, books.size() == 1);
    } catch (const InputFault& fault) {
      // With several files, a refusal names the file it comes from.
      if (book.name.empty()) throw;
      throw InputFault{{filled(kInFile, {{"FILE", visibleText(book.name)}, {"NOTE", fault.message}})}};
    } catch (const FilesError& error) {
      if (book.name.empty()) throw;
      throw FilesError{filled(kInFile, {{"FILE", visibleText(book.name)}, {"NOTE", error.message}})};
    }
  }
  import.text.sayCount();
  ImportOutcome outcome;
  outcome.entries = import.entries.count();
  if (outcome.entries == 0) note(std::string(kNoEntries));
  import.entries.writeAll(import.numbering.firstOf(outcome.entries, import.keepNumbers, outcome.advice),
                          list);
  return outcome;
}

ImportOutcome importCsv(ByteSource& csv, const ImportOptions& options, const BytesSink& list,
                        const NoteSink& note) {
  return importBooks({BookInput{"", &csv, {}}}, options, list, note);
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
