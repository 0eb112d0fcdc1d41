// The envelopes the program itself prints from lists that kestran-files import made of address
// books, byte for byte; a batch run past the last entry of a list numbered above its house numbers;
// and check reading a pipe, a FIFO and /dev/stdin as it reads the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files_run.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

namespace fs = std::filesystem;

// One envelope the program should print. `number` is text because the first entry's number is
// typed at the addressee question; the numbers of later entries are not typed, as the batch moves
// on by itself. `address` holds the bare lines, without the 21 columns of indent that
// smallEnvelope adds.
struct Entry {
  std::string number;
  std::vector<std::string> address;  // code page 437
};

// `csv` goes to disk byte for byte and `entries` stand in printing order. There must be at least
// one entry, since the test takes the first one's number to start the batch.
struct EnvelopeCase {
  const char* name;
  std::string csv;
  std::vector<Entry> entries;
};

// A #6 envelope with the return address: its two lines, empty lines to line 10, the address from
// line 11 indented 21 columns, and empty lines to the envelope's 21 lines.
std::string smallEnvelope(const std::vector<std::string>& address) {
  // These two lines must match the --return argument of the imports below, where a bar separates
  // them.
  std::string bytes = crlf({"Kestrel Hill", "40 Quarry Lane"});
  for (int line = 3; line <= 10; ++line) bytes += "\r\n";
  // The address bytes are compared as they stand, so a letter outside ASCII has to be given here
  // in the printer's code page, not in the UTF-8 of the CSV.
  for (const std::string& line : address) bytes += std::string(21, ' ') + line + "\r\n";
  // The count starts at the lines already written. A three-line address has filled 13, so 8 empty
  // lines follow; an address of 11 lines reaches 21 and gets none. A longer one would push every
  // later envelope of the batch out of place.
  for (std::size_t line = 10 + address.size(); line < 21; ++line) bytes += "\r\n";
  return bytes;
}

// Colour, information, ready; ENV; the list, #6, the return address, CONT, a BATCH of `count`; NONE;
// the first addressee, print; no next batch; NONE back to the main menu, NONE and Y to leave.
std::string batchKeys(const std::string& first, std::size_t count) {
  // Each line feed ends one answer, so a question added to or dropped from the program shifts all
  // the answers after it. `count` must not exceed the entries from `first` onwards: the closing
  // answers are reached only when the batch ends by itself.
  return "1\n\nY\nENV\nroll.txt\n#6\nY\nCONT\nBATCH\n" + std::to_string(count) + "\nNONE\n" + first +
         "\nY\nN\nNONE\nNONE\nY\n";
}

// Takes each address book through both programs: kestran-files turns the CSV into a list, KESTRAN
// prints that list, and the printer's bytes are compared with envelopes built from the expected
// addresses alone.
TEST(FilesAddressBookEnvelopes, EachShapePrintsItsEnvelopes) {
  const std::string tall = "\"Suite 1\nFloor 2\nWing 3\nBlock 4\nGate 5\nYard 6\nDock 7\nPier 8\nQuay 9\"";
  // Some literals are split right after an escape because a hex escape takes in every hex digit
  // that follows: without the split, the "e" after \x9F would become part of the number. The same
  // holds for \xE1 in an expected address, the code page 437 byte for the letter that the CSV
  // writes as \xC3\x9F.
  const std::vector<EnvelopeCase> cases = {
      {"German desktop address book",
       "Vorname,Nachname,Anzeigename,Spitzname,Privat: Adresse,Privat: Adresse 2,Privat: Ort,"
       "Privat: Bundesland,Privat: PLZ,Privat: Land,Dienstlich: Adresse,Dienstlich: Ort,Dienstlich: PLZ,"
       "Organisation\r\n"
       "Max,Muster,Maxi,maxim,Privatstr. 88,,Halle,Sachsen-Anhalt,06108,DE,,,,Muster AG\r\n",
       {{"1", {"Max Muster", "Privatstr. 88", "06108 Halle", "DE"}}}},
      {"German mail client, semicolons and a byte-order mark",
       "\xEF\xBB\xBFVorname;Nachname;2. Vorname;Name;Spitzname;Stra\xC3\x9F"
       "e (privat);Ort (privat);"
       "Postleitzahl (privat);Bundesland (privat);Land/Region (privat);Firma\r\n"
       "Erika;Beispiel;Maria;Erika Beispiel;Eri;Gartenweg 9;Weimar;99423;Th\xC3\xBCringen;;Kunst GmbH\r\n",
       {{"1", {"Erika Maria Beispiel", "Gartenweg 9", "99423 Weimar"}}}},
      {"German mail client, business, private and other addresses",
       "Anrede,Vorname,Weitere Vornamen,Nachname,Suffix,Firma,Abteilung,Position,Stra\xC3\x9F"
       "e gesch\xC3\xA4"
       "ftlich,"
       "Stra\xC3\x9F"
       "e gesch\xC3\xA4"
       "ftlich 2,Ort gesch\xC3\xA4"
       "ftlich,Region gesch\xC3\xA4"
       "ftlich,"
       "Postleitzahl gesch\xC3\xA4"
       "ftlich,Land/Region gesch\xC3\xA4"
       "ftlich,Stra\xC3\x9F"
       "e privat,Ort privat,"
       "Bundesland/Kanton privat,Postleitzahl privat,Land/Region privat,Weitere Stra\xC3\x9F"
       "e,Weiterer Ort,"
       "Weitere Postleitzahl,Weiteres/e Land/Region\r\n"
       "Frau,Erika,,Beispiel,,Kunstwerk GmbH,Einkauf,Leiterin,Werkweg 3,Halle B,Jena,,07743,Deutschland,"
       "Gartenweg 9,Weimar,,99423,,,,,\r\n"
       "Herr,Jan,,Probe,,,,,,,,,,,,,,,,Seestra\xC3\x9F"
       "e 4,Wien,1010,\xC3\x96sterreich\r\n",
       {{"1", {"Frau Erika Beispiel", "Kunstwerk GmbH", "Werkweg 3", "Halle B", "07743 Jena", "Deutschland"}},
        {"2",
         {"Herr Jan Probe",
          "Seestra\xE1"
          "e 4",
          "1010 Wien", "\x99sterreich"}}}},
      {"a business program's firm and its contact person",
       "Name1;Name2;Stra\xC3\x9F"
       "e;Plz;Ort;Anrede;Titel;Vorname;Nachname\r\n"
       "Holzbau Korn;Zimmerei;Am Hang 1;04109;Leipzig;Herr;Dr.;Udo;Korn\r\n",
       {{"1", {"Holzbau Korn", "Zimmerei", "Herr Dr. Udo Korn", "Am Hang 1", "04109 Leipzig"}}}},
      {"the web mail's new columns: the first address, labelled Home, without the company",
       "First Name,Middle Name,Last Name,Nickname,Organization Name,Address 1 - Label,Address 1 - Street,"
       "Address 1 - City,Address 1 - Postal Code,Address 1 - Country,Address 2 - Label,Address 2 - Street,"
       "Address 2 - City,Address 2 - Postal Code,Address 2 - Country\r\n"
       "Anna,,Schmidt,Anni,Schmidt & Co,Home,Hauptstr. 5,Berlin,10115,DE,Work,Werkstr. "
       "1,Potsdam,14467,DE\r\n",
       {{"1", {"Anna Schmidt", "Hauptstr. 5", "10115 Berlin", "DE"}}}},
      {"English desktop address book, Home ZipCode and Work City",
       "First Name,Last Name,Display Name,Nickname,Home Address,Home Address 2,Home City,Home State,"
       "Home ZipCode,Home Country,Business Street,Work City,Work State,Work Zip,Work Country,Organization\r\n"
       "Ann,Able,Annie,annie,7 Elm Row,Apt 3,Springfield,IL,62704,USA,40 Works Rd,Peoria,IL,61602,USA,"
       "Able Works\r\n",
       {{"1", {"Ann Able", "Able Works", "40 Works Rd", "PEORIA, IL 61602", "USA"}}}},
      {"a PO box",
       "Name,Business Street,Business Address PO Box,Business City,Business State,Business Postal Code\r\n"
       "Cy Crane,,PO Box 12,Albany,NY,12201\r\n",
       {{"1", {"Cy Crane", "PO Box 12", "ALBANY, NY 12201"}}}},
      {"a one-cell address, as written",
       "Name,Company,Home Address\r\nAdam Quill,Inkwell Ltd,\"9 Home Way, Troy, NY, 12180\"\r\n",
       {{"1", {"Adam Quill", "9 Home Way, Troy, NY, 12180"}}}},
      {"related people and a date stay off the envelope",
       "First name,Surname,Mum first name,Mum surname,Sister first name,Birthday,Street,Town,Postcode,"
       "Country\r\n"
       "Susie,Jones,Mary,Jones,Kate,1990-04-01,3 Mill Lane,Leeds,LS2 7AB,UK\r\n",
       {{"1", {"Susie Jones", "3 Mill Lane", "LEEDS", "LS2 7AB", "UK"}}}},
      {"a row without an address is left out, a preamble passed over",
       "Notes:\r\n\"For the winter cards, with love\"\r\nName,Street,City\r\nBo Birch,Oak Row,Derby\r\n"
       "Di Dale,,\r\n",
       {{"1", {"Bo Birch", "Oak Row", "DERBY"}}}},
      {"a duplicate is one entry",
       "Name,Street,City\r\nBo Birch,Oak Row,Derby\r\nBO BIRCH,Oak  Row,derby\r\nEd Elm,Ash Row,Ely\r\n",
       {{"1", {"Bo Birch", "Oak Row", "DERBY"}}, {"2", {"Ed Elm", "Ash Row", "ELY"}}}},
      {"a long name loses its middle name",
       "First Name,Middle Name,Last Name,Street,City\r\n"
       "Maximiliana,Konstantina Bartholomea,Wolkenstein-Rodenegg,Oak Row,Derby\r\n",
       {{"1", {"Maximiliana Wolkenstein-Rodenegg", "Oak Row", "DERBY"}}}},
      {"an address of 11 lines fills a #6 envelope to its last line",
       "Name,Street,City\r\nEd Elm," + tall + ",Ely\r\n",
       {{"1",
         {"Ed Elm", "Suite 1", "Floor 2", "Wing 3", "Block 4", "Gate 5", "Yard 6", "Dock 7", "Pier 8",
          "Quay 9", "ELY"}}}},
      {"house numbers and postcodes from 1 to 99,999",
       "Name,Street,City,Postcode,Country\r\n"
       "Al Ash,2 Elm Row,Ely,CB7 4AA,UK\r\nBe Bay,1 Far Road,Paris,75005,France\r\n"
       "Cy Cole,99999 Long Road,Troy,12180,USA\r\n",
       {{"100", {"Al Ash", "2 Elm Row", "ELY", "CB7 4AA", "UK"}},
        {"101", {"Be Bay", "1 Far Road", "75005 PARIS", "France"}},
        {"102", {"Cy Cole", "99999 Long Road", "TROY, 12180", "USA"}}}},
  };
  for (const EnvelopeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case, so that no list or printer.txt of an earlier case can be taken
    // for this one's.
    TempDir dir;
    dir.write("book.csv", c.csv);
    // The list comes back as the command's output and not as a file. If the import fails, the
    // assertion below ends the whole test, and the remaining cases do not run.
    const FilesRun import =
        runFiles({"import", "--strict", "--return", "Kestrel Hill|40 Quarry Lane", "book.csv"}, dir.path());
    // --strict: check finds nothing in the list written.
    ASSERT_EQ(import.status, 0) << import.errors;
    std::string envelopes;
    for (const Entry& entry : c.entries) envelopes += smallEnvelope(entry.address);
    // The keys ask for roll.txt in small letters; the program finds files without regard to case.
    dir.write("ROLL.TXT", import.output);
    // The batch is exactly as long as the list, so it finishes without asking for a number that no
    // entry has.
    const ProgramRun run =
        runProgram(batchKeys(c.entries.front().number, c.entries.size()), {dir.path(), "", {}});
    EXPECT_EQ(run.status, 0);
    // Comparing the whole file also catches an envelope too many, such as one for a duplicate or
    // for a row without an address.
    EXPECT_EQ(fileBytes(dir.path() / "printer.txt"), envelopes) << import.output;
  }
}

// Numbered above its house numbers, a list ends a batch run at its last entry: the run asks the
// next number, no line carries it, and the program stops with "Input past end" before printing more.
TEST(FilesAddressBookEnvelopes, BatchPastTheLastEntryStopsAtOnce) {
  TempDir dir;
  dir.write("book.csv", "Name,Street,City\r\nAnn Able,2b Elm Row,Ely\r\n");
  const FilesRun import =
      runFiles({"import", "--return", "Kestrel Hill|40 Quarry Lane", "book.csv"}, dir.path());
  ASSERT_EQ(import.status, 0) << import.errors;
  // The keys below type 100 as the addressee, so the entry must really have that number. The line
  // ends on both sides make this match a whole line, not the tail of a longer number.
  ASSERT_TRUE(import.output.find("\r\n100*\r\n") != std::string::npos) << import.output;
  dir.write("ROLL.TXT", import.output);
  // A batch of 5 on a list of one entry. The input ends with the Y that starts printing, because
  // the program stops by itself and reads no closing answers.
  const ProgramRun run =
      runProgram("1\n\nY\nENV\nroll.txt\n#6\nY\nCONT\nBATCH\n5\nNONE\n100\nY\n", {dir.path(), "", {}});
  EXPECT_NE(run.output.find("Input past end"), std::string::npos);
  // The one envelope was printed whole before the stop, and nothing of a second one follows it.
  EXPECT_EQ(fileBytes(dir.path() / "printer.txt"), smallEnvelope({"Ann Able", "2b Elm Row", "ELY"}));
}

// The output of a shell command run in `directory` with kestran-files on the PATH, and its status.
std::pair<std::string, int> shell(const std::string& command, const fs::path& directory) {
  // PATH is set as a step of its own, not as a prefix to one command, so it holds for both sides
  // of a pipe in `command`. The script is placed between double quotes below, so `command` must
  // not contain any.
  const std::string script = "cd '" + directory.string() + "' && PATH='" +
                             fs::path(KESTRAN_FILES_BINARY).parent_path().string() + "':\"$PATH\" && " +
                             command;
  // The redirection stands outside the quoted script and so covers everything run in it, error
  // messages included.
  FILE* pipe = popen(("sh -c \"" + script + "\" 2>&1").c_str(), "r");
  if (pipe == nullptr) return {"(the shell could not be started)", -1};
  std::string out;
  char buffer[4096];
  // Reads up to the end of the output before closing, as a command still writing to a closed pipe
  // could be ended by a signal. The block is not null-terminated, hence the explicit length.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  // An exit status exists only if the shell ended normally; -1 stands for any other end, as it
  // does for a shell that did not start. For a pipe it is the status of the last command.
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(FilesAddressBookEnvelopes, CheckReadsAPipeAFifoAndStandardInputAsTheFile) {
  TempDir dir;
  // A street line that starts a wrong envelope, a long line, and the same address twice.
  dir.write("ROLL.WS", crlf({"1*", "Ann Able", "2 Elm Row", "-", "Dear Ann:", "2*", "Bo Birch",
                             "The Old Rectory of Saint Mary the Virgin, Upper Hill", "-", "Dear Bo:", "3*",
                             "ann able", "2 ELM ROW", "-", "Hi"}));
  // The run on the plain file is the reference for the other two. The assertions after it make
  // sure that it holds real findings, so that the comparisons cannot pass on empty output.
  const auto [onFile, fileStatus] = shell("kestran-files check ROLL.WS", dir.path());
  ASSERT_EQ(fileStatus, 1) << onFile;
  ASSERT_NE(onFile.find("the same address as entry 1 on line 1"), std::string::npos) << onFile;
  ASSERT_NE(onFile.find("this address line has 52 characters"), std::string::npos) << onFile;
  // Gives the reference output as it should read for another file name. Every line must begin with
  // ROLL.WS and end with a line feed: the first seven characters are replaced without being looked
  // at.
  const auto renamed = [&](const std::string& text, const std::string& name) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = text.find('\n', at);
      // Keeps what stands between the name and the line feed. For a line from 0 with its line feed
      // at 40, that is 33 characters from position 7; the line feed is then added back.
      out += name +
             text.substr(at + std::string("ROLL.WS").size(), end - at - std::string("ROLL.WS").size()) + "\n";
      at = end + 1;
    }
    return out;
  };
  // The status is that of check, the last command of the pipe, and not that of cat.
  const auto [pipe, pipeStatus] = shell("cat ROLL.WS | kestran-files check /dev/stdin", dir.path());
  EXPECT_EQ(pipe, renamed(onFile, "/dev/stdin"));
  EXPECT_EQ(pipeStatus, 1);
  // The FIFO has to exist before the shell runs, or the redirection into it would create a regular
  // file and the test would read that instead.
  ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  // Opening a FIFO for writing waits until someone opens it for reading. The writer therefore runs
  // in the background; in the foreground it would wait forever for a check that had not been
  // started.
  const auto [fifo, fifoStatus] = shell("(cat ROLL.WS > fifo &) ; kestran-files check fifo", dir.path());
  EXPECT_EQ(fifo, renamed(onFile, "fifo"));
  EXPECT_EQ(fifoStatus, 1);
}

}  // namespace
}  // namespace kestran::testing
