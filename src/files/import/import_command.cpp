/*
 * Runs the import command from its arguments to the finished list. The options are first turned
 * into one request, and a bad value stops the run before a book is opened. The books are then read
 * in turn into a list held aside, which is read back and checked. Only after its findings and the
 * closing advice are given is the list delivered, so a fault on the way leaves nothing written.
 */
#include "files/import/import_command.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "console/message_text.h"
#include "files/check/list_check.h"
#include "files/cli/command_runner.h"
#include "files/import/csv_import.h"
#include "files/io/encodings.h"
#include "files/io/files_error.h"
#include "files/labels/list_addresses.h"
#include "files/paper/envelope_check.h"

namespace kestran::files {

namespace {

// Stands in front of the findings when the list goes to standard output; with --output the file's
// name takes its place.
constexpr std::string_view kImportResultName = "<stdout>";
constexpr std::string_view kNeedsOneCsv = "import needs an address book: a CSV, vCard or LDIF file";
// The upper bound is written out here and again in the usage text, while the test uses
// kHighestEntryNumber: the three must change together.
constexpr std::string_view kFirstNumberRange = "--first-number needs a whole number from 1 to 16777215";
constexpr std::string_view kAddressForm = "--address needs business, home or other";
constexpr std::string_view kSortForm = "--sort needs postcode or name";
constexpr std::string_view kHomeCountryForm =
    "--home-country needs a country's two-letter ISO 3166 code, such as US, GB or DE, not \"{}\"";
// Filled in order, first with the sizes that are taken, then with the value given, so the two
// places may not be swapped.
constexpr std::string_view kBadEnvelope = "--envelope takes {}, not \"{}\"";
constexpr std::string_view kSeparatorForm =
    "--separator needs one character (a comma, a semicolon, or tab), not a quote or a line end";

// Gives the separator's one byte, or none for a value that cannot serve. The tab may be written as
// a word or as a backslash and a t, since a real tab is hard to type in a shell. A character of
// several bytes in UTF-8 is refused by the size test, as is an empty value; a quote or a line end
// would clash with the CSV's own marks.
std::optional<char> separatorNamed(const std::string& value) {
  if (value == "tab" || value == "TAB" || value == "\\t") return '\t';
  if (value.size() != 1 || value == "\"" || value == "\r" || value == "\n") return std::nullopt;
  return value.front();
}

}  // namespace

// An option stands in three places: this text, the table in importCommand and the chain in
// requestOf. A change to a name or a default has to be carried through by hand, since nothing ties
// the text to the code.
const char* const kImportUsage =
    "usage: kestran-files import [OPTIONS] BOOK...\n"
    "\n"
    "Writes one mailing list made from the address books to standard output, in\n"
    "code page 437 with CR LF line ends. Each BOOK is a CSV file whose first row\n"
    "names the columns, a vCard file (2.1, 3.0 or 4.0) or an LDIF file, told apart\n"
    "by what it holds; every row, card or entry becomes an entry: its number and\n"
    "\"*\", its address lines, \"-\", its salutation. Duplicates are merged across\n"
    "the files, and the entries are numbered in one run.\n"
    "\n"
    "  --lines 'T|T|...'   the address lines, each a template in which {Column}\n"
    "                      stands for the row's cell of that column ({^Column}:\n"
    "                      in capitals); a line whose cells are all empty is left\n"
    "                      out, and blanks left over are squeezed. Column names\n"
    "                      without braces, separated by commas, take each column\n"
    "                      as a line of its own.\n"
    "  --salutation T      the salutation template (default: in the columns'\n"
    "                      language, by the title column (Title, Anrede, Name\n"
    "                      Prefix): \"Dear Ms. Able:\", \"Sehr geehrte Frau Muster,\",\n"
    "                      \"Sehr geehrter Herr Muster,\"; without a title \"Dear\n"
    "                      Ann Able:\", \"Guten Tag Ann Muster,\"; never guessed\n"
    "                      from a first name; with --lines, Dear {C}: with C the\n"
    "                      first column named like a name, else the first column\n"
    "                      of the lines); when\n"
    "                      its cells are all empty, the default is taken, and when\n"
    "                      that is empty too, \"Dear Sir or Madam:\"\n"
    "  --return 'L|L|...'  a RET entry with these lines, first in the list\n"
    "  --first-number N    number the entries from N (default 1, else the lowest\n"
    "                      multiple of 100 from which no address line starting\n"
    "                      with a number, such as a house number or a postcode,\n"
    "                      can be taken for an entry's start)\n"
    "  --households        one entry for the people at one address (rows whose\n"
    "                      addresses are the same, the name left out): named\n"
    "                      \"Ann and Bo Able\", \"Ann Able and Bo Best\", \"The Able\n"
    "                      Family\" or \"Ann Able and household\" (the longest that\n"
    "                      fits a #10 envelope), greeted \"Dear Ann and Bo:\" or\n"
    "                      \"Dear Friends:\", in German columns the same in German\n"
    "  --home-country CODE the country the mail is sent from, by its ISO 3166 code\n"
    "                      (default: the territory of LC_ALL, LC_ADDRESS or LANG,\n"
    "                      such as DE of de_DE.UTF-8; with none, every country line\n"
    "                      is kept): addresses there go without the country line,\n"
    "                      those abroad end with the country in capitals, in\n"
    "                      English, or in German when sent from DE\n"
    "  --address KIND      business, home or other: the address each entry takes\n"
    "                      when its row has it (default: business, else home,\n"
    "                      else other; a web mail export's first address)\n"
    "  --sort KEY          postcode or name (family, then given name): the order of\n"
    "                      the entries before they are numbered\n"
    "  --separator C       the field separator: , or ; or tab or another character\n"
    "                      (default: as a first line sep=C says, else the one of\n"
    "                      , ; and tab that the first line holding one holds\n"
    "                      most of)\n"
    "  --encoding NAME     the file's character set for iconv, such as\n"
    "                      windows-1252, latin1, SHIFT_JIS or UTF-16 (default\n"
    "                      UTF-8, or UTF-16 where a byte-order mark says so;\n"
    "                      for vCard, the values whose CHARSET= names none)\n"
    "  --envelope SIZE     break address lines to the envelope in use instead of\n"
    "                      #10: env10, env6, dl, c6, c5 (printed with the guide's\n"
    "                      answers and pdf --shift 5,5), or TAB,LINES after\n"
    "                      NONSTD; the check that follows fits them to it too\n"
    "  --strict            exit with 1 when check finds anything in the list\n"
    "  -o, --output FILE   write the list to FILE, which is replaced only when the\n"
    "                      list was made whole: a refusal leaves FILE as it was\n"
    "  -h, --help          this help\n"
    "\n"
    "Without --lines, columns are read by what their names mean, in the words of\n"
    "web mail and desktop contact exports (English, German and Japanese) and of\n"
    "plain spreadsheets; those of kestran-files export keep their numbers. Each\n"
    "entry takes one whole address: the name on one line, the company on a\n"
    "business address only, a second address line (Apt, Suite, Address 2, ...)\n"
    "after the street, the town, region and postcode in the postal format of its\n"
    "country (named by code, by name in many languages or by the sign on its cars,\n"
    "such as D) and in the capitals its post wants, the country last; a name in\n"
    "Japanese letters on an address in Japan goes family name first.\n"
    "vCard's N, ORG, ADR (PREF first) and LABEL are read, TITLE never as the name;\n"
    "LDIF's home and work attributes, base64 values included. A cell that repeats\n"
    "what others hold (a whole address in a street cell, a full name beside its\n"
    "parts) is used once, and one note names the columns with values that reach\n"
    "no envelope. Rows without a street, PO box, postcode or town are left out,\n"
    "and so are rows with the same name and address as an earlier one (rows with\n"
    "the same address and another name are counted in a note: see --households);\n"
    "lines too\n"
    "long for a #10 envelope are broken at a blank. Lines before the header row\n"
    "are passed over. Standard error says which columns, as an option to copy, and\n"
    "notes each row changed or left out (the header row is row 1); then come the\n"
    "findings of check on the list written, as <stdout>:LINE: message.\n"
    "\n"
    "Exit status: 0 the list was written; 1 with --strict, the list was written\n"
    "and check found something in it; 2 a usage error, a file that cannot be\n"
    "read, an unknown column, text that is not UTF-8 (or not of the set named),\n"
    "a malformed CSV, a row too long for any CSV, or entry numbers past 16777215\n"
    "(nothing is written then).\n";

namespace {

// What the arguments ask for, parted by who uses it: `options` goes to the import itself, the
// other members steer the checks and the output here. `envelope` is set only by --envelope; its
// width and name are copied into `options` as well, so that lines are broken to the same envelope
// they are checked against.
struct ImportRequest {
  ImportOptions options;
  std::optional<EnvelopeRoom> envelope;
  bool strict = false;
  std::string output;  // empty: standard output
};

// Only the exact words are taken, in small letters; anything else is a usage error and not a
// silent default.
EntryOrder orderNamed(const std::string& value) {
  if (value == "postcode") return EntryOrder::Postcode;
  if (value == "name") return EntryOrder::Name;
  throw UsageProblem{std::string(kSortForm)};
}

AddressWanted addressNamed(const std::string& value) {
  if (value == "business") return AddressWanted::Business;
  if (value == "home") return AddressWanted::Home;
  if (value == "other") return AddressWanted::Other;
  throw UsageProblem{std::string(kAddressForm)};
}

long firstNumberOf(const std::string& value) {
  char* end = nullptr;
  const long number = std::strtol(value.c_str(), &end, 10);
  // An `end` short of the closing null means trailing text, as in "12x". A number too large for a
  // long comes back from strtol as the largest long, or as the smallest when negative, and the
  // range test refuses both. Leading blanks and a plus sign are taken, as strtol takes them.
  if (value.empty() || *end != '\0' || number < 1 || number > kHighestEntryNumber) {
    throw UsageProblem{std::string(kFirstNumberRange)};
  }
  return number;
}

HomeCountry homeCountryNamed(const std::string& value) {
  if (!isKnownCountryCode(value)) throw UsageProblem{filledInOrder(kHomeCountryForm, {visibleText(value)})};
  std::string code = value;
  // The check above takes small letters too, so "gb" is stored as "GB", the form HomeCountry
  // promises. The origin set with it lets a note say where the country came from.
  for (char& c : code) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return HomeCountry{code, "--home-country"};
}

// Reads the options in the order they were parsed, so a later one overwrites an earlier one of the
// same name. What is left unset keeps the default of ImportOptions, apart from the home country,
// which is looked up after the loop. Each bad value is thrown as a UsageProblem.
ImportRequest requestOf(const ParsedArguments& parsed) {
  ImportRequest request;
  ImportOptions& options = request.options;
  for (const ParsedOption& option : parsed.options) {
    const std::string& value = option.value;
    if (option.name == "lines") {
      options.lines = value;
    } else if (option.name == "salutation") {
      options.salutation = value;
    } else if (option.name == "return") {
      // Each bar parts two lines: "Ann Able|1 Main St|Troy" gives a return address of three.
      options.returnAddress = split(value, '|');
    } else if (option.name == "first-number") {
      options.firstNumber = firstNumberOf(value);
    } else if (option.name == "separator") {
      options.reading.separator = separatorNamed(value);
      if (!options.reading.separator) throw UsageProblem{std::string(kSeparatorForm)};
    } else if (option.name == "encoding") {
      // The encoding is tried now, before any book is read, and its FilesError is turned into a
      // UsageProblem, so that a mistyped name counts as a fault of the command line and not of a
      // file.
      try {
        requireKnownEncoding(value);
      } catch (const FilesError& error) {
        throw UsageProblem{error.message};
      }
      options.reading.encoding = value;
    } else if (option.name == "address") {
      options.address = addressNamed(value);
    } else if (option.name == "sort") {
      options.order = orderNamed(value);
    } else if (option.name == "households") {
      options.households = true;
    } else if (option.name == "home-country") {
      options.home = homeCountryNamed(value);
    } else if (option.name == "envelope") {
      request.envelope = envelopeRoom(value);
      if (!request.envelope) {
        throw UsageProblem{filledInOrder(kBadEnvelope, {std::string(kEnvelopeSizes), value})};
      }
      // The import needs only the width, to break lines. The request keeps the whole room for the
      // check on the finished list.
      options.lineRoom = static_cast<std::size_t>(request.envelope->room.characters);
      options.envelope = withArticle(request.envelope->name);
    } else if (option.name == "strict") {
      request.strict = true;
    } else if (option.name == "output") {
      request.output = value;
    }
  }
  if (parsed.operands.empty()) throw UsageProblem{std::string(kNeedsOneCsv)};
  // A territory whose country lines this program cannot write leaves every line as it is.
  if (!options.home) options.home = homeCountryFromEnvironment([](const char* name) { return std::getenv(name); });
  // A code from --home-country has passed this same test, so only one from the environment can be
  // dropped here. The user did not type it for this command, so it is dropped without an error.
  if (options.home && !isKnownCountryCode(options.home->code)) options.home.reset();
  return request;
}

// Does the work once the arguments are parsed. `reading` and `books` live outside the try block
// and must outlast importBooks, since the openers refer to `reading` and hand out plain pointers
// to what it owns.
void importList(const ParsedArguments& parsed, CommandRun& run) {
  const ImportRequest request = requestOf(parsed);
  const std::vector<std::string>& paths = parsed.operands;
  // One file names itself in front of each note; several name theirs in the notes themselves.
  const bool one = paths.size() == 1;
  const auto about = [&](const std::string& message) {
    return one ? aboutFile(paths.front(), message) : message;
  };
  // Each file is opened when its turn comes, once the one before it is read.
  std::vector<BookInput> books;
  std::unique_ptr<ByteSource> reading;
  for (const std::string& path : paths) {
    books.push_back({one ? "" : path, nullptr, [&run, &reading, path] {
                       // The book before is closed first: a plain assignment would open the next
                       // one while the old is still open. The pointer handed out for the earlier
                       // book is dead from here on, so a book must be read to its end before the
                       // next is opened.
                       reading.reset();
                       reading = run.input(path).stream();
                       return reading.get();
                     }});
  }
  try {
    // The first file is opened before the output, which may not be it.
    books.front().source = books.front().open();
    // The list waits aside until the last row is read: a fault in any row writes nothing.
    AsideFile& list = run.output(request.output);
    // The list's bytes and the notes leave by separate ways: bytes go to the file held aside,
    // notes are given as they arise. The outcome's advice is kept back until the findings have
    // been shown.
    const ImportOutcome outcome = importBooks(
        books, request.options, [&](std::string_view bytes) { list.write(bytes); },
        [&](const std::string& note) { run.note(about(note)); });
    // The list, read back by the program's rules while it is still aside: what a user would find
    // only on paper. A stop until it is delivered leaves FILE as it was.
    const std::string name = request.output.empty() ? std::string(kImportResultName) : request.output;
    // The second argument is false when --envelope names a size; the findings for that envelope
    // are then made in the block below.
    std::vector<Finding> findings = checkList([&] { return list.open(); }, !request.envelope);
    if (request.envelope) {
      const std::vector<Finding> fitted =
          envelopeFindings(readListAddresses([&] { return list.open(); }), *request.envelope);
      findings.insert(findings.end(), fitted.begin(), fitted.end());
      std::stable_sort(findings.begin(), findings.end(),
                       [](const Finding& a, const Finding& b) { return a.line < b.line; });
    }
    for (const Finding& finding : findings) {
      // Findings go to the error stream because standard output may be carrying the list. The
      // strict flag goes with each one, as it decides whether a finding changes the exit status.
      run.checkFinding(name, finding, CommandRun::Stream::Errors, request.strict);
    }
    for (const std::string& advice : outcome.advice) run.note(about(advice));
    // Comes last on purpose: an exception from the import, the checks or the advice skips it, and
    // the list stays undelivered.
    run.deliver();
  } catch (const InputFault&) {
    throw;
  } catch (const FilesError& error) {
    throw FilesError{about(error.message)};
  }
}

}  // namespace

int importCommand(const std::vector<std::string>& arguments) {
  // True marks an option that takes a value, and 'o' is the short form of output. A name added
  // here without a branch in requestOf would be accepted and then do nothing.
  return runCommand("import", kImportUsage, arguments,
                    {{"lines", true},
                     {"salutation", true},
                     {"return", true},
                     {"first-number", true},
                     {"separator", true},
                     {"encoding", true},
                     {"address", true},
                     {"sort", true},
                     {"households", false},
                     {"home-country", true},
                     {"strict", false},
                     {"envelope", true},
                     {"output", true, 'o'}},
                    importList);
}

}  // namespace kestran::files
