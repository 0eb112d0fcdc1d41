// kestran-files import and export: a CSV made into a list that the program itself prints from, and
// the list exported back into the same cells.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/byte_sources.h"
#include "files/csv_export.h"
#include "files/csv_import.h"
#include "files/files_error.h"
#include "files_run.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran::files {
namespace {

using kestran::testing::fileBytes;
using kestran::testing::crlf;
using kestran::testing::TempDir;

// Quoted fields, an embedded comma, a doubled quote, a line break inside a quoted cell, UTF-8 letters
// (one code page 437 lacks), an empty cell, a column that is no part of an address, a row without
// an address, and a byte-order mark.
const std::string kContacts =
    "\xEF\xBB\xBF"
    "Name,Company,Street,City,Postcode,Email\r\n"
    "\"Zoë \"\"Zed\"\" Brontë\",\"Acme, Inc.\",12 Mill Rd,Łódź,30211,zoe@example.org\r\n"
    "René Zola,,\"5 Rue\nVerte\",Paris,75001,\r\n"
    ",,,,,nobody@example.org\r\n";

TEST(FilesImport, ListHoldsTheCellsInCodePage437) {
  ImportOptions options;
  options.returnAddress = {"Kestrel Hill", "40 Quarry Lane"};
  options.salutation = "Dear {name}:";
  options.firstNumber = 7;
  const ImportResult result = importCsv(kContacts, options);
  EXPECT_EQ(result.list, crlf({"RET",
                               "Kestrel Hill",
                               "40 Quarry Lane",
                               "-",
                               "7*",
                               "Zo\x89 \"Zed\" Bront\x89",
                               "Acme, Inc.",
                               "12 Mill Rd",
                               "L\xA2"
                               "dz",
                               "30211",
                               "-",
                               "Dear Zo\x89 \"Zed\" Bront\x89:",
                               "8*",
                               "Ren\x82 Zola",
                               "5 Rue",
                               "Verte",
                               "Paris",
                               "75001",
                               "-",
                               "Dear Ren\x82 Zola:"}));
  EXPECT_EQ(result.notes, (std::vector<std::string>{
                              "columns taken as address lines: Name, Company, Street, City, Postcode",
                              "row 2: \"Ł\" has no code page 437 form: written as \"L\"",
                              "row 2: \"ź\" has no code page 437 form: written as \"z\"",
                              "row 4: no address, skipped",
                          }));
}

TEST(FilesImport, NamedColumnsAndDefaultSalutation) {
  ImportOptions options;
  options.lineColumns = {"street", " Name "};
  const ImportResult result = importCsv("Name,Street\r\nAnn,1 Oak\r\nBob,\r\n", options);
  // The salutation greets the name column, though it is not the first line.
  EXPECT_EQ(result.list, crlf({"1*", "1 Oak", "Ann", "-", "Dear Ann:", "2*", "Bob", "-", "Dear Bob:"}));
  EXPECT_TRUE(result.notes.empty());
}

TEST(FilesImport, CellOfAMinusIsLeftOutOfTheAddress) {
  // A "-" cell or line would end the address there and make the next line the salutation.
  const ImportResult result =
      importCsv("Name,Street,City\r\nAnn,-,Bath\r\nBob,\"Mill House\n -\",Wells\r\nCy, - ,-\r\n", {});
  EXPECT_EQ(result.list, crlf({"1*", "Ann", "Bath", "-", "Dear Ann:", "2*", "Bob", "Mill House", "Wells", "-",
                               "Dear Bob:", "3*", "Cy", "-", "Dear Cy:"}));
  EXPECT_EQ(result.notes, (std::vector<std::string>{
                              "columns taken as address lines: Name, Street, City",
                              "row 2: a line \"-\" would end the address there: left out",
                              "row 3: a line \"-\" would end the address there: left out",
                              "row 4: a line \"-\" would end the address there: left out",
                          }));
}

TEST(FilesImport, DefaultColumnsTakenInAddressOrder) {
  // "Company Name" is a company and "Street Name" a street, not a name; an e-mail address is left out.
  const ImportResult result = importCsv(
      "Zip,Country,City,Street Name,E-mail Address,Company Name,Phone,Full Name,State\r\n"
      "30211,Norway,Oslo,Elm Street,a@b,Acme,555,Ann Able,Viken\r\n",
      {});
  EXPECT_EQ(result.list, crlf({"1*", "Ann Able", "Acme", "Elm Street", "Oslo", "Viken", "30211", "Norway",
                               "-", "Dear Ann Able:"}));
  EXPECT_EQ(result.notes,
            (std::vector<std::string>{"columns taken as address lines: Full Name, Company Name, "
                                      "Street Name, City, State, Zip, Country"}));
}

TEST(FilesImport, RefusesWhatItCannotRead) {
  struct Refusal {
    const char* name;
    std::string csv;
    ImportOptions options;
    std::string message;
  };
  ImportOptions unknownLine;
  unknownLine.lineColumns = {"Name", "Phone"};
  ImportOptions unknownSalutation;
  unknownSalutation.salutation = "Dear {First}:";
  const std::vector<Refusal> refusals = {
      {"unclosed quote",
       "Name\r\nAnn\r\n\"Bob\r\nCy\r\n",
       {},
       "row 3: malformed CSV: a quoted field is not closed"},
      {"quote after a closing quote",
       "Name,City\r\n\"Ann\"x,Oslo\r\n",
       {},
       "row 2: malformed CSV: a quote stands"},
      {"quote inside a plain field", "Name\r\nAnn\r\nB\"ob\r\n", {}, "row 3: malformed CSV: a quote stands"},
      {"no header row", "", {}, "the CSV holds no header row"},
      {"no address column", "Phone,Email\r\n1,a@b\r\n", {}, "no column looks like part of an address"},
      {"unknown line column", "Name\r\nAnn\r\n", unknownLine, "no column is named \"Phone\""},
      {"unknown salutation column", "Name\r\nAnn\r\n", unknownSalutation, "no column is named \"First\""},
      {"not UTF-8", "Name\r\nRen\xE9\r\n", {}, "row 2: not UTF-8 text"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    try {
      importCsv(r.csv, r.options);
      ADD_FAILURE() << "accepted";
    } catch (const FilesError& error) {
      EXPECT_NE(error.message.find(r.message), std::string::npos) << error.message;
    }
  }
}

// The imported list printed by the program itself: an envelope batch of both entries with the
// return address, through the pipe console.
TEST(FilesImport, RoundTripThroughTheProgram) {
  TempDir dir;
  dir.write("contacts.csv", kContacts);
  const kestran::testing::FilesRun import = kestran::testing::runFiles(
      {"import", "--return", "Kestrel Hill|40 Quarry Lane", "contacts.csv"}, dir.path());
  ASSERT_EQ(import.status, 0) << import.errors;
  EXPECT_NE(import.errors.find("row 4: no address, skipped"), std::string::npos) << import.errors;
  dir.write("ROLL.TXT", import.output);

  // Colour, information, ready; ENV; list, #6, return address, CONT, BATCH of 2; NONE; addressee 1,
  // print; no next batch; NONE back to the main menu, NONE and Y to leave.
  const std::string keys = "1\n\nY\nENV\nroll.txt\n#6\nY\nCONT\nBATCH\n2\nNONE\n1\nY\nN\nNONE\nNONE\nY\n";
  const kestran::testing::ProgramRun run = kestran::testing::runProgram(keys, {dir.path(), "", {}});
  EXPECT_EQ(run.status, 0);
  // Each #6 envelope: the return address on lines 1 and 2, the address from line 11, indented 21
  // columns, and empty lines to the envelope's 21 lines. é is code page 437's byte 0x82 on paper.
  const auto envelope = [](const std::vector<std::string>& address) {
    std::string bytes = crlf({"Kestrel Hill", "40 Quarry Lane"});
    for (int line = 3; line <= 10; ++line) bytes += "\r\n";
    for (const std::string& line : address) bytes += std::string(21, ' ') + line + "\r\n";
    for (std::size_t line = 10 + address.size(); line < 21; ++line) bytes += "\r\n";
    return bytes;
  };
  EXPECT_EQ(fileBytes(dir.path() / "printer.txt"),
            envelope({"Zo\x89 \"Zed\" Bront\x89", "Acme, Inc.", "12 Mill Rd",
                      "L\xA2"
                      "dz",
                      "30211"}) +
                envelope({"Ren\x82 Zola", "5 Rue", "Verte", "Paris", "75001"}));
}

TEST(FilesExport, ExportOfTheImportedListGivesTheCellsBack) {
  ImportOptions options;
  options.returnAddress = {"Kestrel Hill", "40 Quarry Lane"};
  options.salutation = "Hello {Name}";
  const std::string list = importCsv(
                               "Name,Company,Street\r\n"
                               "\"Zoë \"\"Zed\"\" Brontë\",\"Acme, Inc.\",12 Mill Rd\r\n"
                               "René Zola,,5 Rue Verte\r\n",
                               options)
                               .list;
  SingleFile files([&] { return memorySource(list); });
  const ExportResult exported = exportCsv(files);
  EXPECT_EQ(
      exported.csv,
      "\"number\",\"line 1\",\"line 2\",\"line 3\",\"salutation\"\r\n"
      "\"RET\",\"Kestrel Hill\",\"40 Quarry Lane\",\"\",\"\"\r\n"
      "\"1\",\"Zoë \"\"Zed\"\" Brontë\",\"Acme, Inc.\",\"12 Mill Rd\",\"Hello Zoë \"\"Zed\"\" Brontë\"\r\n"
      "\"2\",\"René Zola\",\"5 Rue Verte\",\"\",\"Hello René Zola\"\r\n");
  EXPECT_TRUE(exported.notes.empty());
}

TEST(FilesExport, EntryCutShortByTheEndIsKeptWithANote) {
  SingleFile files([] { return memorySource(crlf({"Notes first.", "3*", "Cy", "-"})); });
  const ExportResult exported = exportCsv(files);
  EXPECT_EQ(exported.csv, "\"number\",\"line 1\",\"salutation\"\r\n\"3\",\"Cy\",\"\"\r\n");
  ASSERT_EQ(exported.notes.size(), 1u);
  EXPECT_NE(exported.notes[0].find("it has no salutation line"), std::string::npos);
}

}  // namespace
}  // namespace kestran::files
