// kestran-files import of the contact exports people have, recognised by their column names: the
// list each fixture gives, what standard error says about it, and the envelopes the program itself
// prints from that list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files_run.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(KESTRAN_SOURCE_DIR) / "tests" / "fixtures";

struct Entry {
  std::vector<std::string> address;  // code page 437
  std::string salutation;
};

struct ExportCase {
  const char* fixture;
  std::vector<std::string> said;  // lines of standard error, after "kestran-files: FIXTURE: "
  std::vector<Entry> entries;
};

std::vector<ExportCase> exportCases() {
  return {
      {"webmail_contacts.csv",
       {"the columns are those of a web mail contact export; each entry takes the first of these addresses "
        "that its row has:",
        "address 1: --lines '{Name Prefix} {Given Name} {Additional Name} {Family Name} {Name Suffix}|"
        "{Organization Name}|{Address 1 - Street}|{Address 1 - Extended Address}|{Address 1 - PO Box}|"
        "{^Address 1 - City}, {^Address 1 - Region} {Address 1 - Postal Code}|{Address 1 - Country}'",
        "address 1 as one cell: --lines '{Name Prefix} {Given Name} {Additional Name} {Family Name} "
        "{Name Suffix}|{Organization Name}|{Address 1 - Formatted}'",
        "the town line follows the postal order of each address's country; without a country known: "
        "\"Town, Region Postcode\"",
        "salutation: by each row's title and name (\"Dear Ms. Able:\", else \"Dear Ann Able:\"); one form for "
        "every row: --salutation 'Dear {Given Name} {Family Name}:'",
        "row 5: \"Ł\" has no code page 437 form: written as \"L\"",
        "row 5: \"ł\" has no code page 437 form: written as \"l\"",
        "row 6: the salutation's cells are empty: written as \"Dear Sir or Madam:\"",
        "1 row without a postal address left out: row 4",
        "the columns Notes (1 row), Group Membership (1 row), E-mail 1 - Type (1 row), E-mail 1 - Value (3 "
        "rows), Phone 1 - Type (1 row), Phone 1 - Value (2 rows) and Organization Title (1 row) reach no "
        "envelope: left out",
        "transliterated 3 characters that code page 437 lacks"},
       {// Street and extended address from the structured cells, never the phone, e-mail, label or
        // title; the formatted cell is the same address and is not added to it. The address is typed
        // Home: the company stays off it.
        {{"Ann Q. Able", "12 Mill Road", "Apt 4", "SPRINGFIELD, IL 62704", "USA"}, "Dear Ann Able:"},
        // Only the formatted cell: its lines.
        {{"Bob Brook", "Harbour View", "Portree IV51 9XX", "United Kingdom"}, "Dear Bob Brook:"},
        {{"Zo\x89 Lukasz", "ul. Dluga 5", "30-001 Krak\xA2w", "Poland"}, "Dear Zo\x89 Lukasz:"},
        // An organisation without a person's name.
        {{"Kestrel Hill Society", "40 Quarry Lane", "MILLBROOK, NY 12545"}, "Dear Sir or Madam:"}}},
      {"desktop_contacts.csv",
       {"the columns are those of a desktop mail client's contact export; each entry takes the first of "
        "these "
        "addresses that its row has:",
        "business address: --lines '{Title} {First Name} {Middle Name} {Last Name} {Suffix}|{Company}|"
        "{Business Street}|{Business Street 2}|{Business Street 3}|{^Business City}, {^Business State} "
        "{Business Postal Code}|{Business Country/Region}'",
        "home address: --lines '{Title} {First Name} {Middle Name} {Last Name} {Suffix}|{Home Street}|"
        "{Home Street 2}|{Home Street 3}|{^Home City}, {^Home State} {Home Postal Code}|{Home "
        "Country/Region}'",
        "other address: --lines '{Title} {First Name} {Middle Name} {Last Name} {Suffix}|{Other Street}|"
        "{^Other City}, {^Other State} {Other Postal Code}|{Other Country/Region}'",
        "the town line follows the postal order of each address's country; without a country known: "
        "\"Town, Region Postcode\"",
        "salutation: by each row's title and name (\"Dear Ms. Able:\", else \"Dear Ann Able:\"); one form for "
        "every row: --salutation 'Dear {First Name} {Last Name}:'",
        "1 row without a postal address left out: row 4",
        "the columns Department (1 row), Job Title (1 row), Business Phone (2 rows), Mobile Phone (1 row), "
        "E-mail Address (2 rows) and Notes (1 row) reach no envelope: left out"},
       {// The business address whole, though the row has a home address too.
        {{"Dr. Dana Drew", "Lakeside Clinic", "Wing B, Suite 210", "300 Shore Drive", "DULUTH, MN 55802",
          "United States"},
         "Dear Dr. Drew:"},
        // Only a home address: the company stays off it.
        {{"Eli Eastwood", "Flat 2, 18 Rose Street", "LEEDS", "LS1 4AB", "United Kingdom"},
         "Dear Eli Eastwood:"}}},
  };
}

TEST(FilesContacts, EachExportShapeGivesItsEnvelopes) {
  for (const ExportCase& c : exportCases()) {
    SCOPED_TRACE(c.fixture);
    TempDir dir;
    const std::string path = (kFixtures / c.fixture).string();
    const FilesRun import = runFiles({"import", "--return", "Kestrel Hill|40 Quarry Lane", path}, dir.path());
    ASSERT_EQ(import.status, 0) << import.errors;

    std::vector<std::string> list{"RET", "Kestrel Hill", "40 Quarry Lane", "-"};
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      list.push_back(std::to_string(i + 1) + "*");
      list.insert(list.end(), c.entries[i].address.begin(), c.entries[i].address.end());
      list.insert(list.end(), {"-", c.entries[i].salutation});
    }
    EXPECT_EQ(import.output, crlf(list));
    std::string said;
    for (const std::string& line : c.said) said += "kestran-files: " + path + ": " + line + "\n";
    // Nothing after the notes: check finds nothing in the list.
    EXPECT_EQ(import.errors, said);

    dir.write("ROLL.TXT", import.output);
    // Colour, information, ready; ENV; list, #6, return address, CONT, a BATCH of every entry; NONE;
    // addressee 1, print; no next batch; NONE back to the main menu, NONE and Y to leave.
    const std::string keys = "1\n\nY\nENV\nroll.txt\n#6\nY\nCONT\nBATCH\n" +
                             std::to_string(c.entries.size()) + "\nNONE\n1\nY\nN\nNONE\nNONE\nY\n";
    const ProgramRun run = runProgram(keys, {dir.path(), "", {}});
    EXPECT_EQ(run.status, 0);
    // Each #6 envelope: the return address on lines 1 and 2, the address from line 11, indented 21
    // columns, and empty lines to the envelope's 21 lines.
    std::string envelopes;
    for (const Entry& entry : c.entries) {
      envelopes += crlf({"Kestrel Hill", "40 Quarry Lane"});
      for (int line = 3; line <= 10; ++line) envelopes += "\r\n";
      for (const std::string& line : entry.address) envelopes += std::string(21, ' ') + line + "\r\n";
      for (std::size_t line = 10 + entry.address.size(); line < 21; ++line) envelopes += "\r\n";
    }
    EXPECT_EQ(fileBytes(dir.path() / "printer.txt"), envelopes);
  }
}

// The template standard error shows, copied into --lines and changed, is what the entries take.
TEST(FilesContacts, ShownTemplateCanBeCopiedAndChanged) {
  TempDir dir;
  const std::string path = (kFixtures / "desktop_contacts.csv").string();
  const FilesRun import =
      runFiles({"import", "--lines",
                "{First Name} {Last Name}|{^Business City}, {^Business State} {Business Postal Code}",
                "--salutation", "Hello {First Name},", path},
               dir.path());
  ASSERT_EQ(import.status, 0) << import.errors;
  EXPECT_EQ(import.output, crlf({"1*", "Dana Drew", "DULUTH, MN 55802", "-", "Hello Dana,"}));
  // Every column the templates leave out that holds something is named once.
  EXPECT_EQ(
      import.errors,
      "kestran-files: " + path + ": 2 rows without a postal address left out: rows 3 and 4\n" +
          "kestran-files: " + path +
          ": the columns Title (1 row), Company (3 rows), Department (1 row), Job Title (1 row), Business "
          "Street (1 row), Business Street 2 (1 row), Business Country/Region (1 row), Home Street (2 rows), "
          "Home City (2 rows), Home State (1 row), Home Postal Code (2 rows), Home Country/Region (1 row), "
          "Business Phone (2 rows), Mobile Phone (1 row), E-mail Address (2 rows) and Notes (1 row) reach "
          "no envelope: left out\n");
}

}  // namespace
}  // namespace kestran::testing
