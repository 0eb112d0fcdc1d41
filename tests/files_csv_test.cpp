// kestran-files import and export: a CSV made into a list that the program itself prints from, the
// list exported back into the same cells, and an exported list imported back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/check/list_check.h"
#include "files/export/csv_export.h"
#include "files/import/csv_import.h"
#include "files/io/byte_sources.h"
#include "files/io/files_error.h"
#include "files_run.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran::files {
namespace {

using kestran::testing::crlf;
using kestran::testing::fileBytes;
using kestran::testing::TempDir;

// Feeds CSV text and lists from memory straight to importCsv and exportCsv and compares the lists,
// notes and refusals they give; one test goes through both programs to the printed envelopes.
// Expected lists are in code page 437 with CR LF line ends, while the CSV is UTF-8 except where a
// case says otherwise. check and findingsText read a finished list the way kestran-files check
// does, so that a test can ask for a list without findings. refusal turns a thrown FilesError into
// text, and exportedAndImported chains both directions for the round trips. In the messages the
// header row counts as row 1, so the first data row is row 2.
std::vector<Finding> check(const std::string& list) {
  return checkList([&] { return memorySource(list); });
}

// A list without findings gives an empty string, so a test compares with "" and a failure prints
// the findings themselves.
std::string findingsText(const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& finding : findings)
    text += std::to_string(finding.line) + ": " + finding.message + "\n";
  return text;
}

// The message of the FilesError the import gives, or "accepted".
std::string refusal(std::string_view csv, const ImportOptions& options) {
  // Only FilesError is caught; any other exception reaches the test and fails it.
  try {
    importCsv(csv, options);
  } catch (const FilesError& error) {
    return error.message;
  }
  // Reached when the import throws nothing. A test that expected a refusal then fails with this
  // word in its output.
  return "accepted";
}

// Takes the text --lines would carry, in either form: column names with commas or bars between
// them, or templates with braces. The other options keep their defaults.
ImportOptions withLines(std::string lines) {
  ImportOptions options;
  options.lines = std::move(lines);
  return options;
}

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
  EXPECT_EQ(result.list,
            crlf({"RET", "Kestrel Hill", "40 Quarry Lane", "-", "7*", "Zo\x89 \"Zed\" Bront\x89",
                  "Acme, Inc.", "12 Mill Rd", "LODZ, 30211", "-", "Dear Zo\x89 \"Zed\" Bront\x89:", "8*",
                  "Ren\x82 Zola", "5 Rue", "Verte", "PARIS, 75001", "-", "Dear Ren\x82 Zola:"}));
  EXPECT_EQ(result.notes, (std::vector<std::string>{
                              "the columns are address columns recognised by their names; the entries take "
                              "these lines:",
                              "address: --lines '{Name}|{Company}|{Street}|{^City}, {Postcode}'",
                              "row 2: \"Ł\" has no code page 437 form: written as \"L\"",
                              "row 2: \"Ó\" has no code page 437 form: written as \"O\"",
                              "row 2: \"Ź\" has no code page 437 form: written as \"Z\"",
                              "1 row without a postal address left out: row 4",
                              "the column Email (2 rows) reaches no envelope: left out",
                              "transliterated 3 characters that code page 437 lacks",
                          }));
}

TEST(FilesImport, ColumnNamesWithoutBracesAreLinesOfTheirOwn) {
  // The salutation greets the name column, though it is not the first line; Bob's row has a name
  // but no street, so no postal address.
  const ImportResult result =
      importCsv("Name,Street\r\nAnn,1 Oak\r\nBob,\r\nCy,2 Elm\r\n", withLines("street, Name"));
  // Cy is entry 2, though his is the third data row: numbers go to entries, not to rows, so a row
  // left out makes no gap.
  EXPECT_EQ(result.list,
            crlf({"1*", "1 Oak", "Ann", "-", "Dear Ann:", "2*", "2 Elm", "Cy", "-", "Dear Cy:"}));
  // With --lines given there is no note about the columns chosen, which leaves only the one about
  // Bob's row.
  EXPECT_EQ(result.notes, (std::vector<std::string>{"1 row without a postal address left out: row 3"}));
  // A bar separates plain column names just as a comma does.
  EXPECT_EQ(importCsv("Name,Street\r\nAnn,1 Oak\r\n", withLines("Street|Name")).list,
            crlf({"1*", "1 Oak", "Ann", "-", "Dear Ann:"}));
}

TEST(FilesImport, DefaultColumnsTakenInAddressOrder) {
  // "Company Name" is a company and "Street Name" a street, not a name; an e-mail address is left out.
  const ImportResult result = importCsv(
      "Zip,Country,City,Street Name,E-mail Address,Company Name,Phone,Full Name,State\r\n"
      "30211,Norway,Oslo,Elm Street,a@b,Acme,555,Ann Able,Viken\r\n",
      {});
  // Norway writes the postcode before the town, and no region.
  EXPECT_EQ(result.list,
            crlf({"1*", "Ann Able", "Acme", "Elm Street", "30211 Oslo", "Norway", "-", "Dear Ann Able:"}));
  EXPECT_EQ(
      result.notes,
      (std::vector<std::string>{
          "the columns are address columns recognised by their names; the entries take these lines:",
          "address: --lines '{Full Name}|{Company Name}|{Street Name}|{^City}, {^State} {Zip}|{Country}'",
          "the town line follows the postal order of each address's country; without a country known: "
          "\"Town, Region Postcode\"",
          "salutation: --salutation 'Dear {Full Name}:'",
          "the columns E-mail Address (1 row) and Phone (1 row) reach no envelope: left out"}));
}

// A row without a country is written as in the country the columns' language stands for, and the
// note says which order that is.
TEST(FilesImport, TheOrderWithoutACountryIsTheOneTheNoteNames) {
  struct Case {
    const char* language;
    std::string csv;
    std::vector<std::string> address;
    std::string order;  // the end of the note on the town line
  };
  const Case cases[] = {
      {"English", "Name,Street,City,State,Zip,Country\r\nAnn Able,12 Mill Road,Springfield,IL,62701,\r\n",
       {"Ann Able", "12 Mill Road", "SPRINGFIELD, IL 62701"}, "\"Town, Region Postcode\""},
      {"German", "Vorname,Nachname,Stra\xC3\x9F" "e,PLZ,Ort,Land\r\nErika,Muster,Ring 1,10115,Berlin,\r\n",
       {"Erika Muster", "Ring 1", "10115 Berlin"}, "\"Postcode Town\""},
      // 名, 姓, 番地 (自宅), 市町村 (自宅), 都道府県 (自宅), 郵便番号 (自宅), 国/地域 (自宅)
      {"Japanese",
       "\xE5\x90\x8D,\xE5\xA7\x93,\xE7\x95\xAA\xE5\x9C\xB0 (\xE8\x87\xAA\xE5\xAE\x85),"
       "\xE5\xB8\x82\xE7\x94\xBA\xE6\x9D\x91 (\xE8\x87\xAA\xE5\xAE\x85),"
       "\xE9\x83\xBD\xE9\x81\x93\xE5\xBA\x9C\xE7\x9C\x8C (\xE8\x87\xAA\xE5\xAE\x85),"
       "\xE9\x83\xB5\xE4\xBE\xBF\xE7\x95\xAA\xE5\x8F\xB7 (\xE8\x87\xAA\xE5\xAE\x85),"
       "\xE5\x9B\xBD/\xE5\x9C\xB0\xE5\x9F\x9F (\xE8\x87\xAA\xE5\xAE\x85)\r\n"
       "Taro,Yamada,1-2-3 Shiba,Minato-ku,Tokyo,105-0014,\r\n",
       {"Taro Yamada", "1-2-3 Shiba", "Minato-ku, TOKYO", "105-0014"},
       "\"Town, Region\" above the postcode, as in Japan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const ImportResult result = importCsv(c.csv, {});
    std::vector<std::string> entry = {"1*"};
    entry.insert(entry.end(), c.address.begin(), c.address.end());
    ASSERT_EQ(result.list.substr(0, crlf(entry).size()), crlf(entry));
    const std::string note =
        "the town line follows the postal order of each address's country; without a country known: " + c.order;
    EXPECT_NE(std::find(result.notes.begin(), result.notes.end(), note), result.notes.end())
        << ::testing::PrintToString(result.notes);
  }
}

// Each template line of --lines against one row: the line it gives, or none.
TEST(FilesImport, LineTemplates) {
  struct Case {
    const char* name;
    std::string header;
    std::string row;
    std::string lines;
    std::vector<std::string> address;  // the entry's lines; empty: the row has no address
  };
  const std::vector<Case> cases = {
      {"cells and text", "First,Last,Town", "Ann,Able,Bath", "{First} {Last}|{Town}", {"Ann Able", "Bath"}},
      {"an empty cell's blank squeezed",
       "First,Middle,Last,Town",
       "Ann,,Able,Bath",
       "{First} {Middle} {Last}|{Town}",
       {"Ann Able", "Bath"}},
      {"town line whole",
       "City,Region,Zip",
       "Springfield,IL,62704",
       "{City}, {Region} {Zip}",
       {"Springfield, IL 62704"}},
      {"town line without its city", "City,Region,Zip", ",IL,62704", "{City}, {Region} {Zip}", {"IL 62704"}},
      {"town line without its region",
       "City,Region,Zip",
       "Springfield,,62704",
       "{City}, {Region} {Zip}",
       {"Springfield, 62704"}},
      {"town line without its postcode",
       "City,Region,Zip",
       "Springfield,IL,",
       "{City}, {Region} {Zip}",
       {"Springfield, IL"}},
      {"a line whose cells are all empty gives none",
       "Name,Dept,Street",
       "Ann,,1 Oak",
       "{Name}|Attn: {Dept}|{Street}",
       {"Ann", "1 Oak"}},
      {"text before a cell kept with it",
       "Name,Dept,Street",
       "Ann,Sales,1 Oak",
       "{Name}|Attn: {Dept}|{Street}",
       {"Ann", "Attn: Sales", "1 Oak"}},
      {"a line of text alone is always there",
       "Name,Street",
       "Ann,1 Oak",
       "{Name}|{Street}|USA",
       {"Ann", "1 Oak", "USA"}},
      {"a cell's own blanks inside are kept, around it not",
       "Name,Street",
       "  Ann  Able ,1 Oak",
       "{Name}|{Street}",
       {"Ann  Able", "1 Oak"}},
      {"a cell with line breaks gives lines",
       "Name,Street",
       "Ann,\"1 Oak\r\n\r\n  Flat 2\"",
       "{Name}|{Street}",
       {"Ann", "1 Oak", "Flat 2"}},
      {"a brace without its end is text",
       "Name,Street",
       "Ann,1 Oak",
       "{Name} {x|{Street}",
       {"Ann {x", "1 Oak"}},
      {"column names in any case", "Name,Street", "Ann,1 Oak", "{ NAME }|{street}", {"Ann", "1 Oak"}},
      // {^Column}: the cell in capitals, of any letter that has one; code page 437 then takes them as
      // it takes any letter ("Ł" as "L", "Ü" as its own capital), and "ß" has none.
      {"a cell in capitals",
       "Name,Street,Town",
       "Ann,Große Straße 1,Łódź",
       "{^Name}|{^Street}|{^ Town } {Name}",
       {"ANN",
        "GRO\xE1"
        "E STRA\xE1"
        "E 1",
        "LODZ Ann"}},
      {"no postal cell: no address", "Name,Street,City", "Ann,,", "{Name}|{Street}|{City}", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportOptions options = withLines(c.lines);
    options.salutation = "Hello";
    const ImportResult result = importCsv(c.header + "\r\n" + c.row + "\r\n", options);
    if (c.address.empty()) {
      EXPECT_EQ(result.list, "");
      continue;
    }
    std::vector<std::string> entry{"1*"};
    entry.insert(entry.end(), c.address.begin(), c.address.end());
    entry.insert(entry.end(), {"-", "Hello"});
    EXPECT_EQ(result.list, crlf(entry));
  }
}

TEST(FilesImport, SalutationWhoseCellsAreEmptyFallsBack) {
  const std::string csv =
      "Name,Given,Company,Street\r\n"
      "Ann Able,Ann,,1 Oak\r\n"  // the template
      "Bob Brook,,,2 Elm\r\n"    // the default, which greets the column named like a name
      ",,Acme,3 Ash\r\n";        // the last resort
  ImportOptions options = withLines("{Name}|{Company}|{Street}");
  options.salutation = "Dear {Given}:";
  const ImportResult result = importCsv(csv, options);
  EXPECT_EQ(result.list, crlf({"1*", "Ann Able", "1 Oak", "-", "Dear Ann:", "2*", "Bob Brook", "2 Elm", "-",
                               "Dear Bob Brook:", "3*", "Acme", "3 Ash", "-", "Dear Sir or Madam:"}));
  EXPECT_EQ(result.notes, (std::vector<std::string>{
                              "row 3: the salutation's cells are empty: written as \"Dear Bob Brook:\"",
                              "row 4: the salutation's cells are empty: written as \"Dear Sir or Madam:\"",
                          }));
  // Without --salutation, the default alone: no note while its cells are filled (the notes are the
  // columns taken, their template and the salutation's).
  EXPECT_EQ(importCsv("Name,Street\r\nAnn,1 Oak\r\n", {}).notes.size(), 3u);
}

// The bytes a CSV of one address takes in other separators and character sets.
std::string utf16(std::u16string_view text, bool littleEndian, bool byteOrderMark) {
  std::string bytes;
  // The mark is U+FEFF: the bytes FF FE when the low byte comes first, FE FF when the high byte
  // does.
  if (byteOrderMark) bytes += littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  // The loop goes over 16-bit units, not characters, so a character outside the basic plane passes
  // as its two surrogates, as UTF-16 wants.
  for (const char16_t unit : text) {
    // For ü, U+00FC, low is 0xFC and high is 0x00: the bytes are FC 00 in little-endian order and
    // 00 FC in big-endian order.
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    // The braces build a string of exactly two bytes. The high byte is zero for most of the text
    // here, and a string built from a plain char pointer would end at it.
    bytes += littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

TEST(FilesImport, SeparatorsAndCharacterSets) {
  struct Case {
    const char* name;
    std::string csv;
    std::string encoding;
    std::optional<char> separator;
    std::string separatorNote;  // empty: none
  };
  // Jürgen Groß of Hauptstraße 5, München, in each form: ü is 0x81, ß 0xE1 and Ü 0x9A in code page
  // 437; the town of an address without a country is written in capitals, as in the United States.
  const std::string list = crlf({"1*", "J\x81rgen Gro\xE1",
                                 "Hauptstra\xE1"
                                 "e 5",
                                 "M\x9ANCHEN", "-", "Dear J\x81rgen Gro\xE1:"});
  const std::vector<Case> cases = {
      {"commas", "Name,Street,City\r\nJürgen Groß,Hauptstraße 5,München\r\n", "", {}, ""},
      {"semicolons",
       "Name;Street;City\r\nJürgen Groß;Hauptstraße 5;München\r\n",
       "",
       {},
       "the fields are separated by semicolons, as in the header row"},
      {"tabs",
       "Name\tStreet\tCity\r\nJürgen Groß\tHauptstraße 5\tMünchen\r\n",
       "",
       {},
       "the fields are separated by tabs, as in the header row"},
      {"semicolons inside quotes do not count",
       "Name,Street,City,\"Notes; or remarks\"\r\nJürgen Groß,Hauptstraße 5,München,\r\n",
       "",
       {},
       ""},
      {"sep= line",
       "sep=;\r\nName;Street;City\r\nJürgen Groß;Hauptstraße 5;München\r\n",
       "",
       {},
       "the fields are separated by semicolons, as the first line \"sep=\" says"},
      {"sep= line with LF",
       "sep=|\nName|Street|City\nJürgen Groß|Hauptstraße 5|München\n",
       "",
       {},
       "the fields are separated by \"|\", as the first line \"sep=\" says"},
      {"named separator over the header row's",
       "Name|Street|City|Notes, more\r\nJürgen Groß|Hauptstraße 5|München|\r\n", "", '|', ""},
      {"windows-1252",
       "Name;Street;City\r\nJ\xFCrgen Gro\xDF;Hauptstra\xDF"
       "e 5;M\xFCnchen\r\n",
       "windows-1252",
       {},
       "the fields are separated by semicolons, as in the header row"},
      {"latin1",
       "Name,Street,City\r\nJ\xFCrgen Gro\xDF,Hauptstra\xDF"
       "e 5,M\xFCnchen\r\n",
       "latin1",
       {},
       ""},
      {"UTF-16 with its byte-order mark",
       utf16(u"Name,Street,City\r\nJürgen Groß,Hauptstraße 5,München\r\n", true, true),
       "UTF-16",
       {},
       ""},
      {"UTF-16BE with its byte-order mark, read without --encoding",
       utf16(u"Name,Street,City\r\nJürgen Groß,Hauptstraße 5,München\r\n", false, true),
       "",
       {},
       ""},
      {"UTF-16BE without one",
       utf16(u"Name\tStreet\tCity\r\nJürgen Groß\tHauptstraße 5\tMünchen\r\n", false, false),
       "UTF-16BE",
       {},
       "the fields are separated by tabs, as in the header row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportOptions options;
    options.reading.encoding = c.encoding;
    options.reading.separator = c.separator;
    const ImportResult result = importCsv(c.csv, options);
    EXPECT_EQ(result.list, list);
    const bool noted = !result.notes.empty() && result.notes.front() == c.separatorNote;
    EXPECT_EQ(noted, !c.separatorNote.empty()) << (result.notes.empty() ? "" : result.notes.front());
  }
}

TEST(FilesImport, RefusesWhatItCannotRead) {
  struct Refusal {
    const char* name;
    std::string csv;
    ImportOptions options;
    std::string message;
  };
  ImportOptions unknownLine = withLines("Name,Phone");
  ImportOptions unknownSalutation;
  unknownSalutation.salutation = "Dear {First}:";
  ImportOptions windows1252;
  windows1252.reading.encoding = "windows-1252";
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
      {"no address column",
       "Phone,Email\r\n1,a@b\r\n",
       {},
       "no column holds a part of a postal address (a street, PO box, postcode or town); the columns read "
       "are: Phone, Email; name the address lines with --lines, for example --lines '{Phone}|{Email}'"},
      {"name and company alone are no postal address",
       "First Name,Last Name,Company\r\nAnn,Able,Acme\r\n",
       {},
       "no column holds a part of a postal address (a street, PO box, postcode or town); the columns read "
       "are: First Name, Last Name, Company; name the address lines with --lines, for example "
       "--lines '{First Name} {Last Name}|{Company}'"},
      {"unknown line column", "Name\r\nAnn\r\n", unknownLine, "no column is named \"Phone\""},
      {"unknown salutation column", "Name\r\nAnn\r\n", unknownSalutation, "no column is named \"First\""},
      {"a data row not UTF-8",
       "Name\r\nAnn\r\nRen\xE9\r\n",
       {},
       "row 3: not UTF-8 text (the byte 0xE9 after \"Ren\"): name the file's character set with --encoding, "
       "for example --encoding windows-1252"},
      {"the header row not UTF-8",
       "Name,Stra\xDF"
       "e\r\nAnn,Elm\r\n",
       {},
       "row 1: not UTF-8 text (the byte 0xDF after \"Stra\")"},
      {"a column not taken is not UTF-8 either",
       "Name,Notes\r\nAnn,caf\xE9\r\n",
       {},
       "row 2: not UTF-8 text"},
      {"an overlong form is not UTF-8", "Name\r\nA\xC0\xAE\r\n", {}, "row 2: not UTF-8 text (the byte 0xC0"},
      {"UTF-16LE without its byte-order mark, named as such",
       utf16(u"Name\r\nAnn\r\n", true, false),
       {},
       "row 1: the file is UTF-16LE, not UTF-8: name it with --encoding UTF-16, or convert it first with "
       "iconv -f UTF-16 -t UTF-8"},
      {"UTF-16 without its byte-order mark",
       utf16(u"Name,City\r\nAnn,Oslo\r\n", false, false),
       {},
       "row 1: the file is UTF-16BE"},
      {"a byte the set named lacks", "Name\r\nAnn\r\nBob\x81\r\n", windows1252,
       "row 3: the byte 0x81 is no character of windows-1252"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    const std::string message = refusal(r.csv, r.options);
    EXPECT_EQ(message.rfind(r.message, 0), 0u) << message;
  }
}

// What a file holds reaches the terminal only as text: a control character in a column name or a
// cell that a note or refusal quotes is shown as \xNN, so that it can neither retitle the window nor
// clear the screen.
TEST(FilesImport, MessagesShowTheControlCharactersTheyQuote) {
  EXPECT_EQ(refusal("Who\x1B]0;PWNED\x07,Email\r\nAnn,a@b\r\n", {}),
            "no column holds a part of a postal address (a street, PO box, postcode or town); the columns read "
            "are: Who\\x1b]0;PWNED\\x07, Email; name the address lines with --lines, for example --lines "
            "'{Who\\x1b]0;PWNED\\x07}|{Email}'; a file whose first row is already an address needs a row naming "
            "its columns above it");
  EXPECT_EQ(refusal("Name,Street\r\nAnn,1 Oak\r\n", withLines("{Name}|{Str\x1B[2Jeet}")),
            "no column is named \"Str\\x1b[2Jeet\"");
  // A control character a note quotes: a DEL in a cell is left out, and a --return line, which no
  // cell gave, is quoted as it was given.
  ImportOptions options;
  options.returnAddress = {"5 Unit\x1B[2J *"};
  const ImportResult kept = importCsv("Name\x1B[31m,Street\r\nAnn,\"1 Oak\n7 Elm\x7F\"\r\n", options);
  // A name column that a control character makes unknown is greeted, but not taken as the name.
  EXPECT_EQ(kept.list, crlf({"RET", "5 Unit\x1B[2J", "-", "1*", "1 Oak", "7 Elm", "-", "Dear Ann:"}));
  EXPECT_EQ(kept.notes,
            (std::vector<std::string>{
                "the columns are address columns recognised by their names; the entries take these "
                "lines:",
                "address: --lines '{Street}'",
                "salutation: --salutation 'Dear {Name\\x1b[31m}:'",
                "--return: the line \"5 Unit\\x1b[2J *\" would be taken as an entry's header: "
                "written as \"5 Unit\\x1b[2J\"",
                "row 2: a control character (0x7F) in a cell: left out",
            }));
  // The command's standard error holds no escape at all.
  TempDir dir;
  dir.write("who.csv", "Who\x1B]0;PWNED\x07,Email\r\nAnn,a@b\r\n");
  const kestran::testing::FilesRun run = kestran::testing::runFiles({"import", "who.csv"}, dir.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("Who\\x1b]0;PWNED\\x07"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find('\x1B'), std::string::npos) << run.errors;
}

// Cells that would be read otherwise than they were meant: each is made harmless with a note naming
// its row, and the list written has no finding.
TEST(FilesImport, CellsThatWouldMisleadTheProgram) {
  struct Case {
    const char* name;
    std::string row;  // Name,Street,Note
    std::vector<std::string> lines;
    std::string salutation;
    std::string note;
    std::optional<std::string> salutationTemplate{};
  };
  const std::vector<Case> cases = {
      {"Ctrl-Z",
       "Ann\x1A,1 Oak,",
       {"Ann", "1 Oak"},
       "Dear Ann:",
       "row 2: a Ctrl-Z in a cell, where the program would end the list: left out"},
      {"NUL",
       std::string("An\0n,1 Oak,", 11),
       {"Ann", "1 Oak"},
       "Dear Ann:",
       "row 2: a NUL byte in a cell: left out"},
      {"another control",
       "Ann\x1B[1m,1 Oak,",
       {"Ann[1m", "1 Oak"},
       "Dear Ann[1m:",
       "row 2: a control character (0x1B) in a cell: left out"},
      {"a C1 control",
       "Ann\xC2\x85,1 Oak,",
       {"Ann", "1 Oak"},
       "Dear Ann:",
       "row 2: a control character (0x85) in a cell: left out"},
      {"a header line",
       "Ann,3*,",
       {"Ann", "3"},
       "Dear Ann:",
       "row 2: the line \"3*\" would be taken as an entry's header: written as \"3\""},
      {"a street ending in *",
       "Ann,\"1 Oak\n7 Elm Court *\",",
       {"Ann", "1 Oak", "7 Elm Court"},
       "Dear Ann:",
       "row 2: the line \"7 Elm Court *\" would be taken as an entry's header: written as \"7 Elm Court\""},
      {"a salutation ending in *",
       "Ann,1 Oak,5 thanks *",
       {"Ann", "1 Oak"},
       "5 thanks",
       "row 2: the line \"5 thanks *\" would be taken as an entry's header: written as \"5 thanks\"",
       "{Note}"},
      {"a line that reads as RET",
       "RET,\"1 Oak\nret \",",
       {"1 Oak"},
       "Dear RET:",
       "row 2: a line \"RET\" would be taken for the start of the RET entry: left out"},
      {"a salutation that reads as RET",
       "Ann,1 Oak,RET",
       {"Ann", "1 Oak"},
       "Dear Sir or Madam:",
       "row 2: the salutation \"RET\" would be taken for the start of the RET entry: written as \"Dear Sir "
       "or "
       "Madam:\"",
       "{Note}"},
      {"a minus behind a character written as nothing",
       "Ann,\"1 Oak\n\xEF\xBB\xBF-\",",
       {"Ann", "1 Oak"},
       "Dear Ann:",
       "row 2: a line \"-\" would end the address there: left out"},
      {"a header line behind a character written as nothing",
       "Ann,\"1 Oak\n\xEF\xBB\xBF"
       "5*\",",
       {"Ann", "1 Oak", "5"},
       "Dear Ann:",
       "row 2: the line \"\xEF\xBB\xBF"
       "5*\" would be taken as an entry's header: written as \"\xEF\xBB\xBF"
       "5\""},
      {"a minus", "Ann,-,", {"Ann"}, "", ""},
      {"a cell line of a minus",
       "Ann,\"1 Oak\n -\n-\",",
       {"Ann", "1 Oak"},
       "Dear Ann:",
       "row 2: a line \"-\" would end the address there: left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportOptions options = withLines("{Name}|{Street}");
    options.salutation = c.salutationTemplate;
    const ImportResult result = importCsv("Name,Street,Note\r\n" + c.row + "\r\n", options);
    if (c.salutation.empty()) {
      // Nothing but the name is left: no postal address.
      EXPECT_EQ(result.list, "");
      continue;
    }
    std::vector<std::string> entry{"1*"};
    entry.insert(entry.end(), c.lines.begin(), c.lines.end());
    entry.insert(entry.end(), {"-", c.salutation});
    EXPECT_EQ(result.list, crlf(entry));
    EXPECT_NE(std::find(result.notes.begin(), result.notes.end(), c.note), result.notes.end())
        << ::testing::PrintToString(result.notes);
    EXPECT_EQ(findingsText(check(result.list)), "");
  }
  // A control character in a column no line takes is no concern of the list: the column is only
  // named as one that reaches no envelope.
  EXPECT_EQ(importCsv("Name,Street,Note\r\nAnn,1 Oak,\x1A\r\n", withLines("{Name}|{Street}")).notes,
            (std::vector<std::string>{"the column Note (1 row) reaches no envelope: left out"}));
}

TEST(FilesImport, NotesCountFieldsAndTransliterationsOncePerRow) {
  const std::string csv =
      "Name,Street,City\r\n"
      "Łukasz Łęk,Łąkowa 1,Łódź\r\n"  // Ł four times, ę and ą once each, and the town in capitals
      "Ann,1 Oak\r\n"
      "Bob,2 Elm,Bath,UK,extra\r\n"
      "Cy\r\n"
      "Łucja,3 Ash,Ełk\r\n";
  const ImportResult result = importCsv(csv, {});
  EXPECT_EQ(result.notes,
            (std::vector<std::string>{
                "the columns are address columns recognised by their names; the entries take these lines:",
                "address: --lines '{Name}|{Street}|{^City}'",
                "salutation: --salutation 'Dear {Name}:'",
                "row 2: \"Ł\" has no code page 437 form: written as \"L\"",
                "row 2: \"ę\" has no code page 437 form: written as \"e\"",
                "row 2: \"ą\" has no code page 437 form: written as \"a\"",
                "row 2: \"Ó\" has no code page 437 form: written as \"O\"",
                "row 2: \"Ź\" has no code page 437 form: written as \"Z\"",
                "row 3 has 2 fields where the header row has 3: the missing cells are taken as empty",
                "row 4 has 5 fields where the header row has 3: the fields past the last column are "
                "left out",
                "row 5 has 1 field where the header row has 3: the missing cells are taken as empty",
                // "Ełk" is written "EŁK": one letter twice.
                "row 6: \"Ł\" has no code page 437 form: written as \"L\"",
                "1 row without a postal address left out: row 5",
                "transliterated 14 characters that code page 437 lacks",
            }));
}

TEST(FilesImport, StartNumberThatRowsWouldCarryPastTheLimitIsRefused) {
  const std::string csv = "Name,Street\r\nAnn,1 Oak\r\nBob,2 Elm\r\nCy,\r\n";  // two entries
  ImportOptions options;
  // Two entries from here would be 16777215 and 16777216, one past the limit. Cy has no street and
  // isn't counted; otherwise the message would name 16777217 and a lower start.
  options.firstNumber = 16777215;
  EXPECT_EQ(
      refusal(csv, options),
      "--first-number 16777215 would number the entries up to 16777216, past 16777215, the highest number "
      "the program's questions take: start at 16777214 or below");
  // The highest start that still fits: Ann gets 16777214 and Bob 16777215, the limit itself.
  options.firstNumber = 16777214;
  const ImportResult result = importCsv(csv, options);
  // The line end before the number makes sure that it is the whole header, and the name after it
  // that it belongs to the second entry.
  EXPECT_NE(result.list.find("\r\n16777215*\r\nBob\r\n"), std::string::npos);
  EXPECT_EQ(findingsText(check(result.list)), "");
}

// Streets that start with the numbers of later entries: the advice names a start above them all,
// and the list numbered from it has no envelope finding left.
TEST(FilesImport, HouseNumbersThatCollideWithEntryNumbersGetAStartAboveThem) {
  const std::string csv = "Name,Street\r\nAnn,2 Elm\r\nBob,12 Oak\r\nCy,3 Ash\r\nDee,1 Yew\r\n";
  ImportOptions options;
  options.returnAddress = {"Kestrel Hill", "4 Quarry Lane"};
  // By default the entries are numbered from the lowest hundred from which no line is taken for an
  // entry's start.
  const ImportResult safe = importCsv(csv, options);
  EXPECT_EQ(findingsText(check(safe.list)), "");
  EXPECT_NE(safe.list.find("\r\n100*\r\nAnn\r\n"), std::string::npos);
  EXPECT_EQ(safe.notes.back(),
            "entries numbered from 100 to 103: from 1, an address line that starts with an entry's number (a "
            "house number, a postcode) would start that entry's envelope, or a batch would run on into it; from "
            "100 none does");
  // A start the user gives is kept; the collision it causes is a finding, with advice.
  options.firstNumber = 1;
  const ImportResult first = importCsv(csv, options);
  EXPECT_NE(findingsText(check(first.list)).find("envelope 2 starts here"), std::string::npos);
  EXPECT_EQ(
      first.notes.back(),
      "address lines start with the numbers of later entries (such as 2), so that their envelopes would "
      "start there: --first-number 100 numbers the entries where none does");
  options.firstNumber = 13;
  const ImportResult renumbered = importCsv(csv, options);
  EXPECT_EQ(findingsText(check(renumbered.list)), "");
  EXPECT_EQ(renumbered.notes.back().find("--first-number"), std::string::npos);

  // A number above every entry and the one after the last, or a line below its own header, is no
  // collision: the entries keep their numbers from 1.
  for (const char* fine :
       {"Name,Street\r\nAnn,9 Elm\r\nBob,1 Oak\r\n", "Name,Street\r\nAnn,1 Elm\r\nBob,2 Oak\r\n"}) {
    const ImportResult kept = importCsv(fine, {});
    EXPECT_TRUE(kept.list.starts_with("1*\r\n")) << fine;
    EXPECT_EQ(findingsText(check(kept.list)), "") << fine;
  }
  // A line that starts with the number after the last entry would give a batch run a false envelope.
  const ImportResult past = importCsv("Name,Street\r\nAnn,2b Elm\r\n", {});
  EXPECT_TRUE(past.list.starts_with("100*\r\n")) << past.list;
}

// The program splits a line of 255 characters or more and reads the rest as a line of its own, so
// that a long postcode once became the start of an envelope. Every such line is broken at a blank,
// or cut where it has none, and noted; the list then reads as it was written.
TEST(FilesImport, LinesTooLongForTheProgramToReadAreBrokenOrCut) {
  struct Case {
    const char* name;
    std::string csv;
    ImportOptions options;
    std::vector<std::string> lines;  // the list's, each line in full
    std::string note;                // a note the import gives
  };
  const std::string digits(270, '5');
  const std::string words = std::string(200, 'a') + " " + std::string(100, 'b');
  std::string ligatures = std::string(30, 'x') + " ";
  for (int i = 0; i < 130; ++i) ligatures += "\xC5\x93";  // œ, written "oe"
  const auto writtenLigatures = [](int count) {
    std::string written;
    for (int i = 0; i < count; ++i) written += "oe";
    return written;
  };
  ImportOptions business;
  business.address = AddressWanted::Business;
  business.order = EntryOrder::Postcode;
  ImportOptions greeting;
  greeting.salutation = "{Greeting}";
  ImportOptions returnAddress;
  returnAddress.returnAddress = {"Kestrel Hill", words};
  const std::vector<Case> cases = {
      {"a postcode without blanks, cut",
       "Name,Business Street,Business City,Business Postal Code\r\nAnn,Oak Row,Bath," + digits + "\r\n",
       business,
       {"1*", "Ann", "Oak Row", "BATH,", std::string(254, '5'), std::string(16, '5'), "-", "Dear Ann:"},
       "row 2: the line \"BATH, " + digits +
           "\" has 276 characters, and the program splits a line of 255 or more: cut into lines of at most "
           "254"},
      {"a street broken at its blank",
       "Name,Street\r\nAnn," + words + "\r\n",
       {},
       {"1*", "Ann", std::string(200, 'a'), std::string(100, 'b'), "-", "Dear Ann:"},
       "row 2: the line \"" + words +
           "\" has 301 characters, and the program splits a line of 255 or more: broken at a blank"},
      {"measured as written: a character code page 437 writes as two",
       "Name,Street\r\nAnn," + ligatures + "\r\n",
       {},
       {"1*", "Ann", std::string(30, 'x'), writtenLigatures(127), writtenLigatures(3), "-", "Dear Ann:"},
       "row 2: the line \"" + ligatures +
           "\" has 291 characters, and the program splits a line of 255 or more: cut into lines of at most "
           "254"},
      {"a line of 254 kept whole",
       "Name,Street\r\nAnn," + std::string(254, 's') + "\r\n",
       {},
       {"1*", "Ann", std::string(254, 's'), "-", "Dear Ann:"},
       ""},
      {"a salutation cut",
       "Name,Street,Greeting\r\nAnn,1 Oak,Dear " + std::string(260, 'o') + "\r\n",
       greeting,
       {"1*", "Ann", "1 Oak", "-", "Dear " + std::string(249, 'o')},
       "row 2: the salutation has 265 characters, and the program splits a line of 255 or more: cut after "
       "the first 254"},
      {"a line of an export's row",
       "number,line 1,salutation\r\n3," + digits + ",Hi\r\n",
       {},
       {"3*", std::string(254, '5'), std::string(16, '5'), "-", "Hi"},
       "row 2: the line \"" + digits +
           "\" has 270 characters, and the program splits a line of 255 or more: cut into lines of at most "
           "254"},
      {"a line of --return",
       "Name,Street\r\nAnn,1 Oak\r\n",
       returnAddress,
       {"RET", "Kestrel Hill", std::string(200, 'a'), std::string(100, 'b'), "-", "1*", "Ann", "1 Oak", "-",
        "Dear Ann:"},
       "--return: the line \"" + words +
           "\" has 301 characters, and the program splits a line of 255 or more: broken at a blank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportResult result = importCsv(c.csv, c.options);
    EXPECT_EQ(result.list, crlf(c.lines));
    if (!c.note.empty()) {
      EXPECT_NE(std::find(result.notes.begin(), result.notes.end(), c.note), result.notes.end())
          << ::testing::PrintToString(result.notes);
    }
    // The program reads each line as written: check finds no line it splits, and no envelope that
    // starts inside an entry.
    const std::string findings = findingsText(check(result.list));
    EXPECT_EQ(findings.find("255"), std::string::npos) << findings;
    EXPECT_EQ(findings.find("starts here"), std::string::npos) << findings;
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
  EXPECT_NE(import.errors.find("1 row without a postal address left out: row 4"), std::string::npos)
      << import.errors;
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
            envelope({"Zo\x89 \"Zed\" Bront\x89", "Acme, Inc.", "12 Mill Rd", "LODZ, 30211"}) +
                envelope({"Ren\x82 Zola", "5 Rue", "Verte", "PARIS, 75001"}));
}

TEST(FilesExport, ExportOfTheImportedListGivesTheCellsBack) {
  ImportOptions options;
  options.returnAddress = {"Kestrel Hill", "40 Quarry Lane"};
  // A greeting unlike the default, so that the export must take it from the list.
  options.salutation = "Hello {Name}";
  const std::string list = importCsv(
                               "Name,Company,Street\r\n"
                               "\"Zoë \"\"Zed\"\" Brontë\",\"Acme, Inc.\",12 Mill Rd\r\n"
                               "René Zola,,5 Rue Verte\r\n",
                               options)
                               .list;
  // The lambda refers to the list and doesn't own it, so the list has to outlive files.
  SingleFile files([&] { return memorySource(list); });
  const ExportResult exported = exportCsv(files);
  // The longest address has three lines, which sets the number of "line" columns; shorter entries
  // are filled up with empty cells. The return address becomes a row of its own with RET for its
  // number and no greeting. Quotes inside a cell are doubled, and the text is UTF-8 again.
  EXPECT_EQ(
      exported.csv,
      "\"number\",\"line 1\",\"line 2\",\"line 3\",\"salutation\"\r\n"
      "\"RET\",\"Kestrel Hill\",\"40 Quarry Lane\",\"\",\"\"\r\n"
      "\"1\",\"Zoë \"\"Zed\"\" Brontë\",\"Acme, Inc.\",\"12 Mill Rd\",\"Hello Zoë \"\"Zed\"\" Brontë\"\r\n"
      "\"2\",\"René Zola\",\"5 Rue Verte\",\"\",\"Hello René Zola\"\r\n");
  EXPECT_TRUE(exported.notes.empty());
}

TEST(FilesExport, EntryCutShortByTheEndIsKeptWithANote) {
  // The list ends right after the minus, where the greeting should follow, and it opens with a
  // line that belongs to no entry.
  SingleFile files([] { return memorySource(crlf({"Notes first.", "3*", "Cy", "-"})); });
  const ExportResult exported = exportCsv(files);
  // "Notes first." doesn't appear in the CSV, and Cy's row keeps an empty greeting. His single
  // address line gives a single "line" column.
  EXPECT_EQ(exported.csv, "\"number\",\"line 1\",\"salutation\"\r\n\"3\",\"Cy\",\"\"\r\n");
  ASSERT_EQ(exported.notes.size(), 1u);
  EXPECT_NE(exported.notes[0].find("it has no salutation line"), std::string::npos);
}

// The options apply to the import only, and the notes of both steps are dropped. The CSV between
// them isn't seen by the tests, so they show only what the two directions do together.
std::string exportedAndImported(const std::string& list, const ImportOptions& options = {}) {
  SingleFile files([&] { return memorySource(list); });
  return importCsv(exportCsv(files).csv, options).list;
}

// Every byte code page 437 has but the controls, in a line of its own.
std::string codePageCharacters() {
  std::string line;
  // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
  // never end. The line is 224 bytes long, starts with a blank, and holds the quote and the comma
  // that CSV has to protect.
  for (int byte = 0x20; byte <= 0xFF; ++byte) line += static_cast<char>(byte);
  return line;
}

// A list that uses only what CSV can carry comes back from export and import byte for byte: the RET
// entry, header numbers of any form, every character of code page 437, TABs, quotes and commas,
// blanks at either end, empty lines inside an address, an empty address and an empty salutation.
TEST(FilesRoundTrip, ExportThenImportGivesTheSameList) {
  // Each entry tries something that could get lost: a TAB and blanks at the ends of lines, an
  // empty line between two others, 2.5 with neither address nor greeting, 007 with its zeros, a
  // number of eight digits and a line of 254 letters. "Hi, Bob -" ends in a minus but isn't a line
  // of a minus alone, so it ends no address.
  const std::string list = crlf({"RET",
                                 "Kestrel Hill Society",
                                 "\t40 Quarry Lane",
                                 "-",
                                 "3*",
                                 "Ann \"Nan\" Able, Esq.",
                                 "",
                                 "  Suite 5  ",
                                 codePageCharacters(),
                                 "-",
                                 "Dear Ann:",
                                 "2.5*",
                                 "-",
                                 "",
                                 "007*",
                                 "Bob",
                                 "-",
                                 "Hi, Bob -",
                                 "12345678*",
                                 "Cy",
                                 std::string(254, 'y'),
                                 "-",
                                 "Dear Cy:"});
  // Without --first-number the header numbers come back as they were written, 007 and 2.5
  // included.
  EXPECT_EQ(exportedAndImported(list), list);

  // With --first-number the entries are numbered afresh, all else kept.
  ImportOptions renumbered;
  // The entries 3, 2.5, 007 and 12345678 become 10, 11, 12 and 13. RET has no number and uses none
  // up.
  renumbered.firstNumber = 10;
  const std::string again = exportedAndImported(list, renumbered);
  EXPECT_NE(again.find("\r\n10*\r\nAnn \"Nan\""), std::string::npos);
  EXPECT_NE(again.find("\r\n12*\r\nBob\r\n"), std::string::npos);
  // The old number must not be left anywhere, neither as a header nor as text in an entry.
  EXPECT_EQ(again.find("007*"), std::string::npos);
}

// What a CSV of entries cannot carry, and what the list looks like after export and import.
TEST(FilesRoundTrip, WhatDoesNotSurvive) {
  struct Case {
    const char* name;
    std::string list;
    std::string back;
  };
  // Lines outside entries, a second RET entry and entries numbered 0 or below have no row in the
  // CSV, so they are gone. An entry without its greeting comes back complete, with an empty line
  // in that place. "2 Elm*" passes the export inside its address, but the import takes it for a
  // possible header and drops the star. With bare LF the list has no entries to export, so nothing
  // comes back.
  const std::vector<Case> cases = {
      {"lines between entries", crlf({"Friends:", "1*", "Ann", "-", "Hi", "", "2*", "Bob", "-", "Hi"}),
       crlf({"1*", "Ann", "-", "Hi", "2*", "Bob", "-", "Hi"})},
      {"empty lines at the end of an address", crlf({"1*", "Ann", "", "-", "Hi"}),
       crlf({"1*", "Ann", "-", "Hi"})},
      {"blanks around a header number", crlf({" 1 *", "Ann", "-", "Hi"}), crlf({"1*", "Ann", "-", "Hi"})},
      {"headers numbered 0 or below", crlf({"0*", "Nil", "-", "Hi", "1*", "Ann", "-", "Hi"}),
       crlf({"1*", "Ann", "-", "Hi"})},
      {"a second RET entry", crlf({"RET", "Home", "-", "RET", "Office", "-", "1*", "Ann", "-", "Hi"}),
       crlf({"RET", "Home", "-", "1*", "Ann", "-", "Hi"})},
      {"a Ctrl-Z padding the end", crlf({"1*", "Ann", "-", "Hi"}) + "\x1A\x1A",
       crlf({"1*", "Ann", "-", "Hi"})},
      {"an entry cut short by the end", crlf({"1*", "Ann", "-"}), crlf({"1*", "Ann", "-", ""})},
      {"an address line that ends in \"*\" after a number", crlf({"1*", "Ann", "2 Elm*", "-", "Hi"}),
       crlf({"1*", "Ann", "2 Elm", "-", "Hi"})},
      {"bare LF line ends", "1*\nAnn\n-\nHi\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(exportedAndImported(c.list), c.back);
  }
}

TEST(FilesRoundTrip, RowsOfTheExportShapeEditedByHand) {
  // A row added in a spreadsheet without a number takes the next whole number; the RET row gives
  // way to --return; a row of empty cells is left out.
  const std::string csv =
      "number,line 1,line 2,salutation\r\n"
      "RET,Old Home,,\r\n"
      "4,Ann,1 Oak,Dear Ann\r\n"
      ",Bob,2 Elm,Dear Bob\r\n"
      ",,,\r\n";
  ImportOptions options;
  // A return address given here takes the place of the RET row in the CSV, so "Old Home" must not
  // appear.
  options.returnAddress = {"New Home"};
  const ImportResult result = importCsv(csv, options);
  // The row numbered 4 keeps its number, and Bob, who has none, gets 4 + 1 = 5.
  EXPECT_EQ(result.list, crlf({"RET", "New Home", "-", "4*", "Ann", "1 Oak", "-", "Dear Ann", "5*", "Bob",
                               "2 Elm", "-", "Dear Bob"}));
  // The first note shows that the header was recognised as the export's own, which is why the rows
  // are taken as entries and no address columns are chosen. The row of empty cells is counted as
  // left out and gets neither a number nor a note about one.
  EXPECT_EQ(result.notes,
            (std::vector<std::string>{
                "the columns are those kestran-files export writes: each row is an entry as it stood "
                "in its list",
                "row 2: the RET row left out: --return gives the return address",
                "row 4: \"\" is no entry number: numbered 5",
                "1 row without a postal address left out: row 5",
            }));
}

}  // namespace
}  // namespace kestran::files
