// A mailing as people receive it, through the built programs: households imported as one entry and
// printed as one envelope and one letter; no country line on home mail; salutations in the list's
// language; entry numbers that start small and that check finds clean; the gaps check notes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "files/import/csv_import.h"
#include "files_run.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

// Runs imports, checks and print jobs on small address books and compares the resulting files and
// messages with expected text. CSV text goes into a temporary folder, an import turns it into a
// list, and two of the tests print from that list by feeding the program prepared answers. The
// helpers build both those answers and the bytes that the print must have. The salutation test is
// the exception: it calls the importer directly and starts no program. These two lines are
// repeated as text in importRun's --return option, so a change here needs the same change there.
const std::vector<std::string> kReturnAddress = {"Kestrel Hill", "40 Quarry Lane"};

// A #6 envelope with the return address: its two lines, empty lines to line 10, the address from
// line 11 indented 21 columns, and empty lines to the envelope's 21 lines.
std::string smallEnvelope(const std::vector<std::string>& address) {
  std::string bytes = crlf(kReturnAddress);
  for (int line = 3; line <= 10; ++line) bytes += "\r\n";
  for (const std::string& line : address) bytes += std::string(21, ' ') + line + "\r\n";
  // Fills up to 21 lines whatever the address takes. With three address lines the count starts at
  // 13 and adds 8 empty lines: 2 + 8 + 3 + 8 = 21. An address of more than 11 lines would get no
  // filling and would run past the envelope.
  for (std::size_t line = 10 + address.size(); line < 21; ++line) bytes += "\r\n";
  return bytes;
}

// A batch of #6 envelopes of roll.txt with the return address, from `first`.
std::string envelopeKeys(const std::string& first, std::size_t count) {
  // One answer for each question, in the order the program asks, so an answer added or dropped
  // shifts those after it. The file name, the size, the count and the first entry number have to
  // stay at their places; the empty second line is an answer too.
  return "1\n\nY\nENV\nroll.txt\n#6\nY\nCONT\nBATCH\n" + std::to_string(count) + "\nNONE\n" + first +
         "\nY\nN\nNONE\nNONE\nY\n";
}

// One letter of roll.txt for `number`, dated June 1; the run is ended at the next question.
std::string letterKeys(const std::string& number) {
  // The empty line after the date is an answer of its own, and the entry number must come right
  // after it. The text of the letter comes from LETTER.TXT, which the test has to write before the
  // run.
  return "1\n\nY\nLET\nroll.txt\nLETTER.TXT\nN\nNONE\nY\n0\nY\nCONT\nSEL\nNONE\nY\nJune 1\n\n" + number +
         "\nY\nY\nY\n";
}

// The letter's heading as printed: each address line from column 6, an empty line, the salutation.
std::string letterHeading(const std::vector<std::string>& address, const std::string& salutation) {
  // Gives only a part of the printed letter, so callers search for it in the output and don't
  // compare the whole file.
  std::string bytes;
  for (const std::string& line : address) bytes += "     " + line + "\r\n";
  return bytes + "\r\n     " + salutation + "\r\n";
}

// Imports book.csv from `dir` with a return address. With --strict a finding of check in the list
// shows in the exit status, so a status of 0 also says that the list is clean. Without -o among
// the options the list comes back as the run's output.
FilesRun importRun(const std::vector<std::string>& options, const TempDir& dir,
                   const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  // The bar separates the two lines of the return address within one argument.
  std::vector<std::string> arguments = {"import", "--strict", "--return", "Kestrel Hill|40 Quarry Lane"};
  // The options go in before the file name, which stays the last argument.
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back("book.csv");
  return runFilesMeasured(arguments, dir.path(), environment, 60);
}

TEST(FilesMailing, AHouseholdIsOneEnvelopeAndOneLetter) {
  // One CSV text and what it must become at three stages: the list entry, the printed pieces and
  // the note on standard error.
  struct Case {
    const char* what;
    std::string csv;
    std::vector<std::string> address;  // the household's entry, number 1
    std::string salutation;
    std::string note;
  };
  // The header is row 1 of the file, which is why the notes speak of rows 2 and 3 for the first
  // two people.
  const std::string english = "First Name,Last Name,Street,City\r\n";
  // The name line depends on the number of people and on their family names, and the salutation
  // doesn't just copy it. In the case of the long names, both in full would take 25 + 5 + 26 = 56
  // characters; "and household" brings the line down to 39, while the salutation still greets both
  // by first name. In the Canadian case the address is in capitals but the salutation is not.
  const Case cases[] = {
      {"two with one family name",
       english + "Ann,Able,12 Mill Road,Springfield\r\nBo,Able,12 Mill Road,Springfield\r\n",
       {"Ann and Bo Able", "12 Mill Road", "SPRINGFIELD"}, "Dear Ann and Bo:",
       "rows 2 and 3: one household at one address: written as \"Ann and Bo Able\""},
      {"three with one family name",
       english + "Ann,Able,12 Mill Road,Springfield\r\nBo,Able,12 Mill Road,Springfield\r\n"
                 "Cy,Able,12 Mill Road,Springfield\r\n",
       {"The Able Family", "12 Mill Road", "SPRINGFIELD"}, "Dear Friends:",
       "rows 2, 3 and 4: one household at one address: written as \"The Able Family\""},
      {"two family names", english + "Ann,Able,12 Mill Road,Springfield\r\nBo,Best,12 Mill Road,Springfield\r\n",
       {"Ann Able and Bo Best", "12 Mill Road", "SPRINGFIELD"}, "Dear Ann and Bo:",
       "rows 2 and 3: one household at one address: written as \"Ann Able and Bo Best\""},
      {"a name line too long for a #10 envelope",
       english + "Maximiliane,Oberhollenzer,12 Mill Road,Springfield\r\n"
                 "Bartholomaeus,Winterbottom,12 Mill Road,Springfield\r\n",
       {"Maximiliane Oberhollenzer and household", "12 Mill Road", "SPRINGFIELD"},
       "Dear Maximiliane and Bartholomaeus:",
       "rows 2 and 3: one household at one address: written as \"Maximiliane Oberhollenzer and household\""},
      {"the same address in other capitals and blanks",
       english + "Ann,Able,12 Mill Road,Springfield\r\nBo,Able,12  MILL road , SPRINGFIELD\r\n",
       {"Ann and Bo Able", "12 Mill Road", "SPRINGFIELD"}, "Dear Ann and Bo:",
       "rows 2 and 3: one household at one address: written as \"Ann and Bo Able\""},
      {"a name in one cell", "Name,Street,City\r\nAnn Able,12 Mill Road,Springfield\r\nBo Able,12 Mill Road,Springfield\r\n",
       {"Ann and Bo Able", "12 Mill Road", "SPRINGFIELD"}, "Dear Ann and Bo:",
       "rows 2 and 3: one household at one address: written as \"Ann and Bo Able\""},
      {"in Canada, whose post writes the whole address in capitals",
       "First Name,Last Name,Street,City,Province,Postal Code,Country\r\n"
       "Ann,Able,1 Maple Ave,Ottawa,ON,K1A 0B1,Canada\r\nBo,Able,1 Maple Ave,Ottawa,ON,K1A 0B1,Canada\r\n",
       {"ANN AND BO ABLE", "1 MAPLE AVE", "OTTAWA ON K1A 0B1", "Canada"}, "Dear Ann and Bo:",
       "rows 2 and 3: one household at one address: written as \"ANN AND BO ABLE\""},
      {"German columns",
       "Vorname,Nachname,Stra\xC3\x9F"
       "e,PLZ,Ort\r\nAnna,Muster,Hauptstr. 5,10115,Berlin\r\nBernd,Muster,Hauptstr. 5,10115,Berlin\r\n",
       {"Anna und Bernd Muster", "Hauptstr. 5", "10115 Berlin"}, "Guten Tag Anna und Bernd,",
       "rows 2 and 3: one household at one address: written as \"Anna und Bernd Muster\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so that no list or print of an earlier case can satisfy the
    // checks of a later one.
    TempDir dir;
    dir.write("book.csv", c.csv);
    const FilesRun import = importRun({"--households", "-o", "roll.txt"}, dir);
    // --strict: check finds nothing in the list written.
    ASSERT_EQ(import.status, 0) << import.errors;
    EXPECT_NE(import.errors.find("kestran-files: book.csv: " + c.note + "\n"), std::string::npos) << import.errors;
    // The whole list as it must be: the return address block closed by "-", then entry 1 with its
    // address, another "-" and the salutation. As the file is compared byte for byte, a second
    // entry for another member of the household would fail the test.
    std::vector<std::string> list = {"RET", kReturnAddress[0], kReturnAddress[1], "-", "1*"};
    list.insert(list.end(), c.address.begin(), c.address.end());
    list.insert(list.end(), {"-", c.salutation});
    EXPECT_EQ(fileBytes(dir.path() / "roll.txt"), crlf(list));

    // A batch of one, starting at entry 1, which is the household.
    const ProgramRun envelopes = runProgram(envelopeKeys("1", 1), {dir.path(), "", {}});
    EXPECT_EQ(envelopes.status, 0) << envelopes.errors;
    EXPECT_EQ(fileBytes(dir.path() / "printer.txt"), smallEnvelope(c.address));

    // LETTER.TXT is the text that the keys name, and letter.txt is where the print is read from.
    // The two names differ only in capitals, so this needs a file system that tells them apart.
    dir.write("LETTER.TXT", crlf({"We meet on Friday."}));
    // The status is left unchecked, since the answers run out before the program is done; what was
    // printed by then is what counts.
    runProgram(letterKeys("1"), {dir.path(), "letter.txt", {}});
    EXPECT_NE(fileBytes(dir.path() / "letter.txt").find(letterHeading(c.address, c.salutation)), std::string::npos)
        << fileBytes(dir.path() / "letter.txt");
  }
}

// Without --households the people keep an entry each; import counts their addresses, and check
// names the option beside the entry that shares one.
TEST(FilesMailing, WithoutTheOptionTheSharedAddressesAreNamed) {
  TempDir dir;
  // Two pairs share an address, in rows 2 and 3 and in rows 5 and 6, and Cy Cole in row 4 shares
  // none. The note names the first row of each pair, hence "rows 2 and 5". The first pair also
  // differs in capitals, which must not keep the two apart.
  dir.write("book.csv",
            "Name,Street,City\r\nAnn Able,12 Mill Road,Springfield\r\nBo Able,12 mill road,Springfield\r\n"
            "Cy Cole,3 Ash Row,Ely\r\nDi Dale,7 Oak Lane,York\r\nEd Dale,7 Oak Lane,York\r\n");
  const FilesRun import = runFiles({"import", "-o", "roll.txt", "book.csv"}, dir.path());
  ASSERT_EQ(import.status, 0) << import.errors;
  EXPECT_NE(import.errors.find("kestran-files: book.csv: 2 addresses have more than one person, first in rows 2 "
                               "and 5: --households makes one entry, one letter and one envelope for the "
                               "people at each\n"),
            std::string::npos)
      << import.errors;
  const FilesRun check = runFiles({"check", "roll.txt"}, dir.path());
  EXPECT_EQ(check.status, 0);  // notes: nothing misprints
  EXPECT_EQ(check.output,
            "roll.txt:7: the same address as entry 1 on line 1, for another name: kestran-files import "
            "--households makes one entry, one letter and one envelope for the people at one address\n"
            "roll.txt:25: the same address as entry 4 on line 19, for another name: kestran-files import "
            "--households makes one entry, one letter and one envelope for the people at one address\n");
}

TEST(FilesMailing, HomeMailGoesWithoutTheCountryLine) {
  // One book for all four cases, with an address from each of three countries, so that only the
  // option and the environment decide which country line is dropped. Germany is written
  // "Deutschland" here and still has to be recognized.
  const std::string book =
      "Name,Street,City,State,Zip,Country\r\n"
      "Ann Able,12 Mill Road,Springfield,IL,62704,US\r\n"
      "Eli East,18 Rose Street,Leeds,,LS1 4AB,United Kingdom\r\n"
      "Erika Muster,Hauptstr. 5,Berlin,,10115,Deutschland\r\n";
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::vector<std::string>> addresses;  // code page 437
    std::string note;                                 // the home country's, empty for none
  };
  // The home country also decides the language of the country lines: from Germany the United
  // States become VEREINIGTE STAATEN, from Britain they stay UNITED STATES. With no home country
  // known, the lines keep the rows' own spelling and capitals.
  const Case cases[] = {
      {"a US list from the US",
       {"--home-country", "US"},
       {},
       {{"Ann Able", "12 Mill Road", "SPRINGFIELD, IL 62704"},
        {"Eli East", "18 Rose Street", "LEEDS", "LS1 4AB", "UNITED KINGDOM"},
        {"Erika Muster", "Hauptstr. 5", "10115 Berlin", "GERMANY"}},
       "home country US (from --home-country)"},
      {"from Germany, by the locale, the countries abroad in German",
       {},
       {{"LANG", "de_DE.UTF-8"}},
       {{"Ann Able", "12 Mill Road", "SPRINGFIELD, IL 62704", "VEREINIGTE STAATEN"},
        {"Eli East", "18 Rose Street", "LEEDS", "LS1 4AB", "VEREINIGTES K\x99NIGREICH"},
        {"Erika Muster", "Hauptstr. 5", "10115 Berlin"}},
       "home country DE (from LANG=de_DE.UTF-8)"},
      {"LC_ADDRESS before LANG",
       {},
       {{"LANG", "de_DE.UTF-8"}, {"LC_ADDRESS", "en_GB.UTF-8"}},
       {{"Ann Able", "12 Mill Road", "SPRINGFIELD, IL 62704", "UNITED STATES"},
        {"Eli East", "18 Rose Street", "LEEDS", "LS1 4AB"},
        {"Erika Muster", "Hauptstr. 5", "10115 Berlin", "GERMANY"}},
       "home country GB (from LC_ADDRESS=en_GB.UTF-8)"},
      {"no locale and no option: every country line as the rows have it",
       {},
       {},
       {{"Ann Able", "12 Mill Road", "SPRINGFIELD, IL 62704", "US"},
        {"Eli East", "18 Rose Street", "LEEDS", "LS1 4AB", "United Kingdom"},
        {"Erika Muster", "Hauptstr. 5", "10115 Berlin", "Deutschland"}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("book.csv", book);
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"-o", "roll.txt"});
    const FilesRun import = importRun(options, dir, c.environment);
    ASSERT_EQ(import.status, 0) << import.errors;
    if (c.note.empty()) {
      // Searches for the words with a blank between them, so the option's name "--home-country" in
      // some other message would not count as the note.
      EXPECT_EQ(import.errors.find("home country"), std::string::npos) << import.errors;
    } else {
      EXPECT_NE(import.errors.find("kestran-files: book.csv: " + c.note +
                                   ": addresses there are written without the country line, those abroad end "
                                   "with the country in capitals; --home-country CODE names another\n"),
                std::string::npos)
          << import.errors;
    }
    // As printed: the country abroad on the envelope's last address line.
    const ProgramRun run = runProgram(envelopeKeys("1", c.addresses.size()), {dir.path(), "", {}});
    EXPECT_EQ(run.status, 0) << run.errors;
    std::string envelopes;
    // The batch prints its envelopes one after another in the order of the rows, so three
    // addresses make 63 lines.
    for (const auto& address : c.addresses) envelopes += smallEnvelope(address);
    EXPECT_EQ(fileBytes(dir.path() / "printer.txt"), envelopes);
  }
  // The folders of the cases are gone with the loop, so the refusal of an unknown code gets one of
  // its own.
  TempDir dir;
  dir.write("book.csv", book);
  const FilesRun unknown = runFiles({"import", "--home-country", "ZZ", "book.csv"}, dir.path());
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.errors.find("--home-country needs a country's two-letter ISO 3166 code, such as US, GB or DE, "
                                "not \"ZZ\""),
            std::string::npos)
      << unknown.errors;
}

// The salutation line of the entry a one-row CSV makes.
std::string salutationOf(const std::string& csv, const files::ImportOptions& options = {}) {
  // Finds the first line that is only "-" and returns the line after it. This holds as long as the
  // options set no return address, because that block ends with "-" as well and comes first in the
  // list. Without such a line the result carries the whole list, so that a failed comparison shows
  // what was written.
  const std::string list = files::importCsv(csv, options).list;
  const std::size_t terminator = list.find("\r\n-\r\n");
  if (terminator == std::string::npos) return "no entry: " + list;
  // Skips the five bytes of the terminator: two line ends of two bytes and the "-".
  const std::size_t start = terminator + 5;
  return list.substr(start, list.find("\r\n", start) - start);
}

TEST(FilesMailing, SalutationsInTheColumnsLanguageAndForm) {
  // The literal is split after \x9F because a hexadecimal escape takes in as many hex digits as
  // follow, and the "e" of the column name would be read as one of them.
  const std::string german = "Vorname,Nachname,Stra\xC3\x9F"
                             "e,PLZ,Ort\r\n";
  const std::string germanTitled = "Anrede,Titel,Vorname,Nachname,Stra\xC3\x9F"
                                   "e,PLZ,Ort\r\n";
  struct Case {
    const char* what;
    std::string csv;
    std::string salutation;  // code page 437
  };
  // A form of address with the family name gives the formal greeting, and without one the greeting
  // uses the full name. In German, "Dr." alone does not tell between "geehrte" and "geehrter", so
  // that case expects the neutral "Guten Tag". The input is UTF-8 and the result code page 437:
  // the two bytes C3 BC come out as the single byte 81.
  const Case cases[] = {
      // A desktop export's Title is the form of address; a plain spreadsheet's may be a job title.
      {"English, a title column",
       "Title,First Name,Middle Name,Last Name,Business Street,Business City\r\nMs.,Ann,,Able,Elm Row,Ely\r\n",
       "Dear Ms. Able:"},
      {"English, a Name Prefix column",
       "Name Prefix,Given Name,Family Name,Street,City\r\nDr.,Ann,Able,Elm Row,Ely\r\n", "Dear Dr. Able:"},
      {"English, no title", "First Name,Last Name,Street,City\r\nAnn,Able,Elm Row,Ely\r\n", "Dear Ann Able:"},
      {"English, an empty title",
       "Title,First Name,Middle Name,Last Name,Business Street,Business City\r\n,Ann,,Able,Elm Row,Ely\r\n",
       "Dear Ann Able:"},
      {"German, Frau", germanTitled + "Frau,,Erika,Muster,Hauptstr. 5,10115,Berlin\r\n",
       "Sehr geehrte Frau Muster,"},
      {"German, Herr Dr.", germanTitled + "Herr,Dr.,Udo,Korn,Hauptstr. 5,10115,Berlin\r\n",
       "Sehr geehrter Herr Dr. Korn,"},
      {"German, a title that says no form", germanTitled + ",Dr.,Udo,Korn,Hauptstr. 5,10115,Berlin\r\n",
       "Guten Tag Dr. Udo Korn,"},
      {"German, no title", german + "Erika,Muster,Hauptstr. 5,10115,Berlin\r\n", "Guten Tag Erika Muster,"},
      {"German, the name in code page 437", german + "J\xC3\xBCrgen,M\xC3\xBCller,Hauptstr. 5,10115,Berlin\r\n",
       "Guten Tag J\x81rgen M\x81ller,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(salutationOf(c.csv), c.salutation);
  }
  // --salutation still decides.
  files::ImportOptions own;
  own.salutation = "Hallo {Vorname}!";
  EXPECT_EQ(salutationOf(german + "Erika,Muster,Hauptstr. 5,10115,Berlin\r\n", own), "Hallo Erika!");
}

// The list's first entry number as import wrote it.
std::string firstNumber(const std::string& list) {
  const std::size_t star = list.find("*\r\n");
  return star == std::string::npos ? "" : list.substr(0, star);
}

// Lines that start with numbers from 1 to 99999: the entries take the smallest run from which none
// is taken for an entry's start, and check (--strict) finds the list clean.
TEST(FilesMailing, EntriesTakeTheSmallestSafeNumbers) {
  // The rows become entries in their order, and `first` is the number that the first of them must
  // get.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> rows;  // street, town
    std::string first;
  };
  std::vector<std::pair<std::string, std::string>> postcodes;
  for (int n = 0; n < 24; ++n) {
    postcodes.emplace_back("Hauptstr.", n % 2 == 0 ? "70565 Stuttgart" : "39104 Magdeburg");
  }
  std::vector<std::pair<std::string, std::string>> ownNumbers;
  std::vector<std::pair<std::string, std::string>> reversed;
  for (int n = 1; n <= 24; ++n) {
    // Entry 5 has "5 Mill Road" here, a number the batch has already reached; in `reversed` entry
    // 1 has "24 Mill Road", which would pass for the start of entry 24. The same house numbers
    // thus allow a start at 1 in one order and force it to 100 in the other.
    ownNumbers.emplace_back(std::to_string(n) + " Mill Road", "Leeds");
    reversed.emplace_back(std::to_string(25 - n) + " Mill Road", "Leeds");
  }
  // In the fifth case two entries from 1 would end at 2, but a line starts with 3, the number a
  // batch looks for next, so they move to 100. In the last case three entries from 1 collide with
  // "3 Elm Row", and from 100 to 102 with "102 Hill Street", which leaves 200.
  const Case cases[] = {
      {"postcodes far above the entries", postcodes, "1"},
      {"each entry's house number its own number", ownNumbers, "1"},
      {"house numbers of later entries", reversed, "100"},
      {"numbers from 1 to 99999 far from the entries",
       {{"1 Elm Row", "99999 Far End"}, {"99 Oak Lane", "5000 Town"}, {"100 Ash Way", "39104 Magdeburg"}},
       "1"},
      {"the number after the last entry", {{"Elm Row", "Ely"}, {"3 Oak Lane", "York"}}, "100"},
      {"a number in the first hundred too", {{"3 Elm Row", "102 Hill Street"}, {"Oak Lane", "York"}, {"Ash", "Ely"}},
       "200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string csv = "Name,Street,Town\r\n";
    int n = 0;
    for (const auto& [street, town] : c.rows) csv += "Member " + std::to_string(++n) + "," + street + "," + town + "\r\n";
    dir.write("book.csv", csv);
    // The layout keeps street and town on lines of their own, so a number at the start of either
    // one begins a printed line.
    const FilesRun import = importRun({"--lines", "{Name}|{Street}|{Town}"}, dir);
    EXPECT_EQ(import.status, 0) << import.errors;
    // The first "-" line closes the return address block; the three bytes skipped are the "-" and
    // its line end, so the rest starts at the first entry's header.
    const std::string list = import.output.substr(import.output.find("-\r\n") + 3);
    EXPECT_EQ(firstNumber(list), c.first) << import.errors;
  }
}

TEST(FilesMailing, AThousandEntriesWithHouseNumbersUpTo999StartSmall) {
  TempDir dir;
  std::string csv = "Name,Street,Town\r\n";
  for (int n = 0; n < 1000; ++n) {
    // 7 and 999 have no common factor, so the first 999 rows use the house numbers from 1 to 999
    // once each, in scattered order: 1, 8, 15 and so on. The last row gets 1 again.
    csv += "Member " + std::to_string(n) + "," + std::to_string(1 + (n * 7) % 999) + " Long Road,Leeds\r\n";
  }
  dir.write("book.csv", csv);
  const FilesRun import = importRun({}, dir);
  // --strict: check finds the list clean.
  EXPECT_EQ(import.status, 0) << import.errors;
  const std::string list = import.output.substr(import.output.find("-\r\n") + 3);
  const long first = std::stol(firstNumber(list));
  // Accepts 1 or a full hundred up to 1000, not one exact number. A start at 1000 is beyond the
  // highest house number, 999, so a search in steps of a hundred need go no further.
  EXPECT_TRUE(first == 1 || (first % 100 == 0 && first <= 1000)) << first;
}

// Two imports joined: check notes the gap that stops a batch of envelopes, but not one that a line
// carries the batch over (that line's envelope is check's finding of its own).
TEST(FilesMailing, CheckNotesAGapThatStopsABatchOfEnvelopes) {
  // Builds a list of twelve entries in two runs, 100 to 105 and 113 to 118, with an additional
  // line in entry 102 when `streetOf102` is not empty.
  const auto list = [](const std::string& streetOf102) {
    std::vector<std::string> lines;
    for (const int n : {100, 101, 102, 103, 104, 105, 113, 114, 115, 116, 117, 118}) {
      lines.insert(lines.end(), {std::to_string(n) + "*", "Member " + std::to_string(n)});
      if (n == 102 && !streetOf102.empty()) lines.push_back(streetOf102);
      lines.insert(lines.end(), {"-", "Dear member"});
    }
    return crlf(lines);
  };
  TempDir dir;
  dir.write("JOINED.TXT", list(""));
  // 106 is the first number missing after 105, so this street line is what a batch looking for
  // entry 106 would find.
  dir.write("CARRIED.TXT", list("106 Oak Row"));
  const FilesRun joined = runFiles({"check", "JOINED.TXT"}, dir.path());
  EXPECT_EQ(joined.status, 0);
  EXPECT_EQ(joined.output, "JOINED.TXT:25: no entry 106 to 112: a batch of envelopes from 105 stops at 106\n");
  const FilesRun carried = runFiles({"check", "CARRIED.TXT"}, dir.path());
  EXPECT_EQ(carried.output.find("no entry"), std::string::npos) << carried.output;
  // A line may start with a number no whole-number type holds; the gap is still told.
  dir.write("HUGE.TXT", list("30000000000000000000000000 Long Road"));
  const FilesRun huge = runFiles({"check", "HUGE.TXT"}, dir.path());
  EXPECT_EQ(huge.status, 0) << huge.errors;
  EXPECT_NE(huge.output.find("HUGE.TXT:26: no entry 106 to 112: a batch of envelopes from 105 stops at 106\n"),
            std::string::npos)
      << huge.output;
}

}  // namespace
}  // namespace kestran::testing
