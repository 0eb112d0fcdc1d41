// What the README, the guide and kestran-files' manual page say the companion does, run with the
// built kestran-files: their worked examples print what they show; the templates, the notes, the
// lines a template gives, the round trip, the options and the exit statuses they give are those of
// the program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "files_run.h"
#include "support/documents.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = KESTRAN_SOURCE_DIR;
const std::string kPage = "kestran-files.1";

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
    end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// ---- The worked examples: shell sessions in the documents, "$ " before each command and its output
// below it, as a terminal shows them.

struct Step {
  std::string command;  // a here-document's lines included
  std::string shown;    // what the document shows below it, each line ended by LF
};

struct Session {
  std::string where;
  std::vector<Step> steps;
};

// The sessions of a document whose example lines are indented by `indent`.
std::vector<Session> sessionsIn(const std::string& name, const std::string& text, const std::string& indent) {
  std::vector<Session> sessions;
  const std::string prompt = indent + "$ ";
  bool inSession = false;
  std::string hereEnd;  // the word that ends the here-document being read
  for (const std::string& line : linesOf(text)) {
    if (!inSession && !line.starts_with(prompt)) continue;
    if (!line.starts_with(indent) || line.size() == indent.size() || line.empty()) {
      inSession = false;
      continue;
    }
    const std::string content = line.substr(indent.size());
    if (!inSession) {
      inSession = true;
      sessions.push_back({name + ", the session of \"" + content + "\"", {}});
    }
    Step* step = sessions.back().steps.empty() ? nullptr : &sessions.back().steps.back();
    if (!hereEnd.empty()) {
      step->command += "\n" + content;
      if (content == hereEnd) hereEnd.clear();
    } else if (content.starts_with("$ ")) {
      sessions.back().steps.push_back({content.substr(2), ""});
      std::smatch here;
      if (std::regex_search(content, here, std::regex(R"(<<'(\w+)'$)"))) hereEnd = here[1];
    } else if (step != nullptr) {
      step->shown += content + "\n";
    }
  }
  return sessions;
}

// The guide's lines without its page footers and the blank lines around them, so that a session
// reads as it was written.
std::string guideLines() {
  std::string text;
  const std::vector<std::string> lines = linesOf(fileBytes(kSource / "examples/KSTGUIDE.TXT"));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t onPage = i % 66;
    if (onPage >= 3 && onPage < 60) text += lines[i] + "\n";
  }
  return text;
}

// A command run by the shell in `directory`, with kestran-files on the PATH: what it writes to its
// standard output and standard error together.
std::string shellOutput(const std::string& command, const fs::path& directory) {
  const std::string script = "cd '" + directory.string() + "' && PATH='" +
                             fs::path(KESTRAN_FILES_BINARY).parent_path().string() + "':\"$PATH\" && " +
                             command;
  FILE* pipe =
      popen(("sh -c '" + std::regex_replace(script, std::regex("'"), "'\\''") + "' 2>&1").c_str(), "r");
  if (pipe == nullptr) return "(the shell could not be started)";
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

TEST(CompanionDocuments, WorkedExamplesPrintWhatTheyShow) {
  const std::vector<Session> guide = sessionsIn("the guide", guideLines(), "  ");
  EXPECT_GE(guide.size(), 1u) << "the guide's session of text";
  for (const Session& session : guide) {
    SCOPED_TRACE(session.where);
    TempDir dir;
    for (const Step& step : session.steps) {
      EXPECT_EQ(shellOutput(step.command, dir.path()), step.shown) << "$ " << step.command;
    }
  }
}

// ---- The README: each section's commands, run as a newcomer runs them.

// The README's sections, by title.
std::vector<std::pair<std::string, std::string>> readmeSections() {
  std::vector<std::pair<std::string, std::string>> sections;
  for (const std::string& line : linesOf(fileBytes(kSource / "README.md"))) {
    if (line.starts_with("## ")) sections.push_back({line.substr(3), ""});
    if (!sections.empty()) sections.back().second += line + "\n";
  }
  return sections;
}

// Commands the README shows without a session, and why no test runs them as they stand here.
const std::map<std::string, std::string> kShownNotRun = {
    {"make run     # builds the program and starts it in examples/, on the sample files",
     "the full-screen program, tried under tmux by the tests in a real terminal"},
    {"make test    # builds the tests with AddressSanitizer and UBSan and runs them (ctest)",
     "this very run"},
    {"make deb                                  # writes build-deb/kestran_3.1_amd64.deb on a 64-bit PC",
     "run by the package test, DebianPackage"},
    {"sudo apt install ./build-deb/kestran_3.1_amd64.deb", "run by the package test, in a clean Debian"},
    {"sudo apt remove kestran", "run by the package test, in a clean Debian"},
    {"iconv -f UTF-8 -t CP437 roll.txt | sed 's/\\r*$/\\r/' > ROLL.TXT",
     "run by DocumentedLayout.FilesFromTodaysEditorsMisprintAsTheDocumentsSay"},
    {"export KESTRAN_PRINTER='|kestran-files pdf --paper a4 | lp -d QUEUE'", "needs a print queue"},
    {"export KESTRAN_PRINTER='|kestran-files pdf --paper a4 -o job-#.pdf'",
     "run by PdfCommand.PrintCommandMakesAPdfOfEachJob"},
    {"lp -o cpi=10 -o lpi=6 -o page-top=0 -o page-bottom=0 -o page-left=0 -o page-right=0 -o media=Letter "
     "KSTGUIDE.TXT",
     "needs a print queue"},
};

// Every session of every section of the README prints what it shows, run in a copy of examples/
// with the built programs where a clone has them (build/) and kestran-files on the PATH; every
// other command it shows is either a walk-through script, which the walk-through test runs, or one
// of those above.
TEST(ReadmeDocument, EachSectionsCommandsRunAsShown) {
  const std::vector<std::pair<std::string, std::string>> sections = readmeSections();
  ASSERT_FALSE(sections.empty());
  std::set<std::string> withSessions;
  for (const auto& [title, text] : sections) {
    SCOPED_TRACE("the README's section \"" + title + "\"");
    for (const Session& session : sessionsIn(title, text, "    ")) {
      withSessions.insert(title);
      SCOPED_TRACE(session.where);
      TempDir dir;
      fs::create_directories(dir.path() / "examples");
      fs::create_directories(dir.path() / "build");
      for (const char* sample : {"DEMOROLL.WS", "DEMOFRM1.WS", "DEMOFRM3.WS"}) {
        fs::copy_file(kSource / "examples" / sample, dir.path() / "examples" / sample);
      }
      fs::create_symlink(KESTRAN_BINARY, dir.path() / "build/kestran");
      for (const Step& step : session.steps) {
        EXPECT_EQ(shellOutput(step.command, dir.path() / "examples"), step.shown) << "$ " << step.command;
      }
    }
    // The indented lines that are no session: commands shown for the reader to type.
    bool inSession = false;
    for (const std::string& line : linesOf(text)) {
      if (!line.starts_with("    ") || line.size() == 4) {
        inSession = false;
        continue;
      }
      const std::string shown = line.substr(4);
      if (shown.starts_with("$ ")) inSession = true;
      if (inSession) continue;
      const bool walkThrough =
          shown.starts_with("printf '") && shown.ends_with("' | ../build/kestran >/dev/null");
      EXPECT_TRUE(walkThrough || kShownNotRun.contains(shown))
          << "a command shown and run by no test: " << shown;
    }
  }
  // The sections that show what the commands print.
  for (const char* title :
       {"Where printed output goes", "Making your own list and letter", "The companion, kestran-files"}) {
    EXPECT_TRUE(withSessions.contains(title)) << title;
  }
}

// ---- import.

// The notes of an import, without the "kestran-files: FILE: " in front of each.
std::vector<std::string> notesOf(const FilesRun& run, const std::string& file) {
  std::vector<std::string> notes;
  const std::string prefix = "kestran-files: " + file + ": ";
  for (const std::string& line : linesOf(run.errors)) {
    if (line.starts_with(prefix)) notes.push_back(line.substr(prefix.size()));
  }
  return notes;
}

// The templates import gives for the full columns of each contact export are the ones the documents
// print: whole in the README and the manual page, a line to a line in the guide.
TEST(CompanionDocuments, TemplatesOfEachContactExportAreTheOnesImportGives) {
  struct Export {
    const char* fixture;
    std::vector<std::string> notes;  // the beginnings of the notes that give a template
    std::string inGuide;             // the note whose lines the guide shows one under the other
  } exports[] = {
      {"webmail_contacts.csv", {"address 1: ", "address 1 as one cell: ", "salutation: "}, "address 1: "},
      {"desktop_contacts.csv",
       {"business address: ", "home address: ", "other address: ", "salutation: "},
       "business address: "},
  };
  for (const Export& e : exports) {
    SCOPED_TRACE(e.fixture);
    TempDir dir;
    fs::copy_file(kSource / "tests/fixtures" / e.fixture, dir.path() / e.fixture);
    const FilesRun run = runFiles({"import", e.fixture}, dir.path());
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<std::string> notes = notesOf(run, e.fixture);
    for (const std::string& beginning : e.notes) {
      const auto note = std::find_if(notes.begin(), notes.end(),
                                     [&](const std::string& n) { return n.starts_with(beginning); });
      ASSERT_NE(note, notes.end()) << beginning << "\n" << run.errors;
      manualSays(kPage, *note);
      std::smatch option;
      ASSERT_TRUE(std::regex_search(*note, option, std::regex("--(lines|salutation) '(.*)'$"))) << *note;
      if (beginning == e.inGuide) {
        std::string lines = option[2];
        for (char& c : lines) c = c == '|' ? ' ' : c;
        guideSays(lines);
      } else if (option[1] == "salutation") {
        guideSays("the salutation is " + option[2].str() + ".");
      }
    }
  }
}

// The lines the documents say a template gives, and the salutation when its cells are empty.
TEST(CompanionDocuments, TemplateExamplesGiveTheLinesTheDocumentsShow) {
  TempDir dir;
  dir.write("places.csv",
            "Name,City,Region,Zip\r\n"
            "Ann,Springfield,IL,62704\r\n"
            ",,IL,62704\r\n"
            "Cy,Springfield,,62704\r\n"
            "Di,Springfield,IL,\r\n");
  const FilesRun run =
      runFiles({"import", "--lines", "{Name}|{City}, {Region} {Zip}", "places.csv"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.errors;
  // Each entry: header, name (or none), the place line, "-", salutation.
  std::vector<std::vector<std::string>> entries;
  for (const std::string& line : linesOf(run.output)) {
    if (!line.empty() && line.back() == '*') {
      entries.emplace_back();
    } else if (!entries.empty() && !line.empty()) {
      entries.back().push_back(line);
    }
  }
  ASSERT_EQ(entries.size(), 4u) << run.output;
  ASSERT_EQ(entries[1].size(), 3u) << "no name line for the row without a name";
  const std::map<std::string, std::string> lines = {
      {"whole", entries[0][1]}, {"nocity", entries[1][0]},   {"noregion", entries[2][1]},
      {"nozip", entries[3][1]}, {"none", entries[1].back()},
  };
  const std::string example =
      "\"Springfield\", \"IL\" and \"62704\" give \"{whole}\", a row without a city gives \"{nocity}\", one "
      "without a region \"{noregion}\", and one without a zip \"{nozip}\"";
  manualSays(kPage, filled(example, lines));
  guideSays(filled(std::regex_replace(example, std::regex(" gives"), ""), lines));
  // The row without a name takes the salutation of last resort, with a note for its row.
  EXPECT_NE(
      run.errors.find("row 3: the salutation's cells are empty: written as \"" + lines.at("none") + "\""),
      std::string::npos)
      << run.errors;
  manualSays(kPage, filled("when that is empty too, \"{none}\", with a note for the row", lines));
  guideSays(filled("when that is empty too, \"{none}\"", lines));

  // The parts of a name stand on one line, whatever the export.
  dir.write("names.csv", "First Name,Last Name,Street,City\r\nAnn,Able,1 Oak Road,Leeds\r\n");
  const FilesRun together = runFiles({"import", "names.csv"}, dir.path());
  EXPECT_EQ(together.output, crlf({"1*", "Ann Able", "1 Oak Road", "LEEDS", "-", "Dear Ann Able:"}))
      << together.errors;
  manualSays(kPage, "The name stands on one line (title, given, middle and family names, suffix;");
}

// The notes the documents quote are those import writes, and so are the limits they give.
TEST(CompanionDocuments, NotesOfImportAreTheOnesTheDocumentsQuote) {
  TempDir dir;
  dir.write("notes.csv",
            "Name,Street,City\r\n"
            "Ann,1 Oak Road,Leeds\r\n"
            "Bob,2 Elm Road,York\r\n"
            "Cy,\"3*\",Hull\r\n"
            "\xc5\x81ukasz,5 Oak Row,\xc5\x81\xc3\xb3"
            "d\xc5\xba\r\n"
            "Di,,\r\n");
  const FilesRun changed = runFiles({"import", "notes.csv"}, dir.path());
  ASSERT_EQ(changed.status, 0) << changed.errors;
  const std::vector<std::string> notes = notesOf(changed, "notes.csv");
  for (const char* beginning : {"row 4: the line", "row 5: \"\xc5\x81\"", "1 row without a postal address"}) {
    const auto note = std::find_if(notes.begin(), notes.end(),
                                   [&](const std::string& n) { return n.starts_with(beginning); });
    ASSERT_NE(note, notes.end()) << beginning << "\n" << changed.errors;
    manualSays(kPage, *note);
  }
  for (const char* said :
       {"the columns are address columns recognised by their names; the entries take these "
        "lines:",
        "address: --lines '{Name}|{Street}|{^City}'"}) {
    EXPECT_NE(std::find(notes.begin(), notes.end(), said), notes.end()) << said;
    manualSays(kPage, said);
  }

  // Text that is not UTF-8, named by its row and byte.
  dir.write("latin.csv", "Name,Street,City\r\nRen\xe9 Gro\xdf,1 Rue Haute,Paris\r\n");
  const FilesRun latin = runFiles({"import", "latin.csv"}, dir.path());
  EXPECT_EQ(latin.status, 2);
  EXPECT_EQ(latin.output, "");
  const std::vector<std::string> refusal = notesOf(latin, "latin.csv");
  ASSERT_FALSE(refusal.empty()) << latin.errors;
  manualSays(kPage, refusal.front());

  // A row of more fields than any row of addresses has is refused at once.
  std::string wide = "f0";
  for (int i = 1; i <= 10000; ++i) wide += ",f" + std::to_string(i);
  dir.write("wide.csv", wide + "\r\n");
  const FilesRun refused = runFiles({"import", "wide.csv"}, dir.path());
  EXPECT_EQ(refused.status, 2);
  std::smatch limits;
  ASSERT_TRUE(std::regex_search(refused.errors, limits,
                                std::regex(R"(more than (\d+ MiB), or more than (\d+) fields)")))
      << refused.errors;
  const std::map<std::string, std::string> most = {{"size", limits[1]}, {"fields", limits[2]}};
  manualSays(kPage, filled("(more than {size}, or more than {fields} fields)", most));
  guideSays(filled("a row longer than {size} or {fields} fields", most));

  // House numbers that entry numbers would meet: the start import advises.
  dir.write("houses.csv", "Name,Street,City\r\nAnn,2 Elm Road,Leeds\r\nBob,12 Mill Road,York\r\n");
  const FilesRun houses = runFiles({"import", "--first-number", "1", "houses.csv"}, dir.path());
  std::smatch advice;
  ASSERT_TRUE(
      std::regex_search(houses.errors, advice, std::regex("(--first-number \\d+ numbers the entries where none does)")))
      << houses.errors;
  manualSays(kPage, advice[1].str());
  // Without --first-number, the note that names the range the entries take.
  const FilesRun safe = runFiles({"import", "houses.csv"}, dir.path());
  const std::vector<std::string> safeNotes = notesOf(safe, "houses.csv");
  ASSERT_FALSE(safeNotes.empty()) << safe.errors;
  EXPECT_TRUE(safeNotes.back().starts_with("entries numbered from 100 to 101")) << safe.errors;
}

// ---- export and import, there and back.

std::string exportedAndImported(const std::string& list, const TempDir& dir) {
  dir.write("LIST.TXT", list);
  const FilesRun exported = runFiles({"export", "LIST.TXT"}, dir.path());
  EXPECT_EQ(exported.status, 0) << exported.errors;
  dir.write("list.csv", exported.output);
  const FilesRun imported = runFiles({"import", "list.csv"}, dir.path());
  return imported.output;
}

// What the documents say comes back from a round trip, and what does not, each as the built programs
// give it; each phrase stands in the README, the guide and the manual page.
TEST(CompanionDocuments, RoundTripKeepsAndLosesWhatTheDocumentsSay) {
  TempDir dir;
  const std::string sample = fileBytes(kSource / "examples/DEMOROLL.WS");
  EXPECT_EQ(exportedAndImported(sample, dir), sample) << "the sample list";
  manualSays(kPage, "give back the same list, byte for byte, when it holds only what CSV carries");

  std::string characters = "\t";
  for (int c = 0x20; c <= 0xFF; ++c) characters += static_cast<char>(c);
  struct Case {
    const char* phrase;  // as each document gives it
    std::string list;
    std::string back;  // empty: the list itself
  } cases[] = {
      {"header numbers of any form",
       crlf(
           {"RET", "Home", "-", "007*", "A", "-", "Hi", "2.5*", "B", "-", "Hi", "12345678*", "C", "-", "Hi"}),
       ""},
      {"every character of code page 437 but", crlf({"1*", characters, "-", "Hi"}), ""},
      {"lines of up to 254 characters", crlf({"1*", std::string(254, 'y'), "-", "Hi"}), ""},
      {"lines between entries", crlf({"Friends:", "1*", "Ann", "-", "Hi", "", "2*", "Bob", "-", "Hi"}),
       crlf({"1*", "Ann", "-", "Hi", "2*", "Bob", "-", "Hi"})},
      {"empty address lines at the end of an address", crlf({"1*", "Ann", "", "-", "Hi"}),
       crlf({"1*", "Ann", "-", "Hi"})},
      {"blanks around a header number", crlf({" 1 *", "Ann", "-", "Hi"}), crlf({"1*", "Ann", "-", "Hi"})},
      {"headers numbered 0 or below, with their entries",
       crlf({"0*", "Nil", "-", "Hi", "1*", "Ann", "-", "Hi"}), crlf({"1*", "Ann", "-", "Hi"})},
      {"a second RET entry", crlf({"RET", "Home", "-", "RET", "Office", "-", "1*", "Ann", "-", "Hi"}),
       crlf({"RET", "Home", "-", "1*", "Ann", "-", "Hi"})},
      {"a Ctrl-Z and what follows it",
       crlf({"1*", "Ann", "-", "Hi"}) + "\x1A" + crlf({"2*", "Bob", "-", "Hi"}),
       crlf({"1*", "Ann", "-", "Hi"})},
      {"an entry cut short by the end of the file, which comes back with an empty salutation line",
       crlf({"1*", "Ann", "-"}), crlf({"1*", "Ann", "-", ""})},
      {"the \"*\" at the end of an address line that begins with a number",
       crlf({"1*", "Ann", "2 Elm*", "-", "Hi"}), crlf({"1*", "Ann", "2 Elm", "-", "Hi"})},
      {"control characters but TAB", crlf({"1*", "A\x01nn", "-", "Hi"}), crlf({"1*", "Ann", "-", "Hi"})},
      {"lines of 255 characters or more, which the reader splits",
       crlf({"1*", std::string(300, 'z'), "-", "Hi"}),
       // The reader's first piece of 255, a line import breaks again where the reader would.
       crlf({"1*", std::string(254, 'z'), "z", std::string(45, 'z'), "-", "Hi"})},
      {"bare LF line ends", "1*\nAnn\n-\nHi\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phrase);
    const std::string back = exportedAndImported(c.list, dir);
    if (std::string(c.phrase) == "bare LF line ends") {
      EXPECT_EQ(back, "") << "no entries at all";
    } else {
      EXPECT_EQ(back, c.back.empty() ? c.list : c.back);
    }
    guideSays(c.phrase);
    manualSays(kPage, c.phrase);
  }

  // A cell edited in a spreadsheet to hold a line break comes back as a line for each.
  dir.write("edited.csv", "number,line 1,salutation\r\n1,\"12 Mill Road\nApt 4\",Hi\r\n");
  EXPECT_EQ(runFiles({"import", "edited.csv"}, dir.path()).output,
            crlf({"1*", "12 Mill Road", "Apt 4", "-", "Hi"}));
  guideSays("A cell edited to hold line breaks comes back as one line for each.");
  manualSays(kPage, "a cell edited to hold line breaks, which comes back as a line for each.");
}

// ---- text.

// Every character of code page 437 from 0x20 to 0xFF but 0x7F goes to UTF-8 and back as it was.
TEST(CompanionDocuments, TextThereAndBackAsTheDocumentsSay) {
  TempDir dir;
  std::string characters;
  for (int c = 0x20; c <= 0xFF; ++c) {
    if (c != 0x7F) characters += static_cast<char>(c);
  }
  dir.write("ALL.TXT", crlf({characters}));
  const FilesRun there = runFiles({"text", "--to-utf8", "ALL.TXT"}, dir.path());
  ASSERT_EQ(there.status, 0) << there.errors;
  EXPECT_TRUE(there.output.ends_with("\n") && !there.output.ends_with("\r\n"));
  dir.write("all.txt", there.output);
  const FilesRun back = runFiles({"text", "all.txt"}, dir.path());
  EXPECT_EQ(back.output, crlf({characters})) << back.errors;
  EXPECT_EQ(back.errors, "");
  manualSays(kPage,
             "Every character of code page 437 from 0x20 to 0xFF but 0x7F goes to UTF-8 and back unchanged.");
  guideSays("Every character of code page 437 from 32 to 255 but 127 goes to UTF-8 and back unchanged.");

  // Text that is not UTF-8 is refused with its line and byte, and nothing is written; with the
  // character set named it is read.
  dir.write("latin.txt", "Dear Ren\xe9,\n");
  const FilesRun refused = runFiles({"text", "latin.txt"}, dir.path());
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.output, "");
  EXPECT_NE(refused.errors.find("line 1: not UTF-8 text (the byte 0xE9 after \"Dear Ren\")"),
            std::string::npos)
      << refused.errors;
  for (const char* name : {"windows-1252", "latin1"}) {
    const FilesRun read = runFiles({"text", "--encoding", name, "latin.txt"}, dir.path());
    EXPECT_EQ(read.output, crlf({"Dear Ren\x82,"})) << name << ": " << read.errors;
  }
  guideSays(
      "needs --encoding windows-1252 or --encoding latin1; without it, text refuses the file and names the "
      "line and the byte that is not UTF-8");
}

// ---- check.

// The findings of check, each message without "FILE:LINE: " in front, by line.
std::map<int, std::vector<std::string>> findingsOf(const FilesRun& run, const std::string& file) {
  std::map<int, std::vector<std::string>> findings;
  for (const std::string& line : linesOf(run.output)) {
    std::smatch m;
    if (std::regex_match(
            line, m,
            std::regex(std::regex_replace(file, std::regex(R"([.])"), R"(\.)") + R"(:(\d+): (.*))"))) {
      findings[std::stoi(m[1])].push_back(m[2]);
    }
  }
  return findings;
}

// The findings the documents quote are the ones check gives, on the lines they name.
TEST(CompanionDocuments, FindingsTheDocumentsQuoteAreChecksOwn) {
  TempDir dir;
  const struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> options;
    int line;  // where the finding stands
    bool inGuide;
  } cases[] = {
      // The README's trap: a street line above entry 4 that begins with its number.
      {"a street line that takes an envelope",
       {"1*", "Ms. Odile Faure", "4 Pembury Walk", "Hartsmoor 40412", "-", "Dear Ms. Faure:", "4*",
        "Mr. Kit Ramsay", "-", "Dear Mr. Ramsay:"},
       {},
       3,
       false},
      {"a header that is not whole",
       {"1*", "A", "-", "Hi", "2.5*", "B", "-", "Hi", "3*", "C", "-", "Hi"},
       {},
       9,
       false},
      {"a letter line of 82 characters",
       {"Dear friends,", "our autumn show opens on Saturday, and we would be glad to see you in the orchard.",
        ".)", "Yours, Ann"},
       {"--letter"},
       2,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("FILE.TXT", crlf(c.lines));
    std::vector<std::string> arguments = {"check"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("FILE.TXT");
    const FilesRun run = runFiles(arguments, dir.path());
    EXPECT_EQ(run.status, 1);
    auto findings = findingsOf(run, "FILE.TXT");
    // A gap in the numbering (entries 1 and 4) is only noted; files_mailing_test judges that note.
    for (auto& [line, messages] : findings)
      std::erase_if(messages, [](const std::string& m) { return m.starts_with("no entry "); });
    std::erase_if(findings, [](const auto& line) { return line.second.empty(); });
    ASSERT_EQ(findings.size(), 1u) << run.output;
    ASSERT_EQ(findings.begin()->first, c.line) << run.output;
    ASSERT_EQ(findings.begin()->second.size(), 1u) << run.output;
    const std::string& message = findings.begin()->second.front();
    manualSays(kPage, message);
    if (c.inGuide) guideSays(filled("LETTER.TXT:{line}: ", {{"line", std::to_string(c.line)}}) + message);
  }

  // The sample files, as the README checks them, have no finding (its session runs in examples/),
  // only the notes of the sample list's gaps in its numbering.
  const FilesRun samples =
      runFiles({"check", "examples/DEMOROLL.WS", "examples/DEMOFRM1.WS", "examples/DEMOFRM3.WS"}, kSource);
  for (const std::string& line : linesOf(samples.output)) {
    EXPECT_TRUE(line.starts_with("examples/DEMOROLL.WS:") && line.find(": no entry ") != std::string::npos) << line;
  }
  EXPECT_EQ(samples.status, 0);
  readmeSays("The sample files have no finding; the notes are of the sample list's gaps in its numbering");
  guideSays("The sample files have no finding.");

  // Both options at once are refused with the words the manual page quotes.
  const FilesRun both = runFiles({"check", "--letter", "--list", "FILE.TXT"}, dir.path());
  const std::vector<std::string> said = linesOf(both.errors);
  ASSERT_FALSE(said.empty());
  ASSERT_TRUE(said.front().starts_with("kestran-files: ")) << both.errors;
  manualSays(kPage, "The two options together are refused: .BR \"" +
                        said.front().substr(std::string("kestran-files: ").size()) + "\" .");
}

// What the documents say of a letter's width: 74 characters print whole, 75 reach column 80, and a
// longer line runs past it; characters below 32 and command lines take no column.
TEST(CompanionDocuments, CheckMeasuresLetterLinesAsTheDocumentsSay) {
  TempDir dir;
  const struct Case {
    const char* what;
    std::string line;
    const char* finding;  // the start of the message, or nothing
  } cases[] = {
      {"74 characters", std::string(74, 'x'), ""},
      {"75 characters", std::string(75, 'x'), "line of 75 characters reaches column 80"},
      {"76 characters", std::string(76, 'x'), "line of 76 characters runs past column 80"},
      {"74 characters and a TAB", std::string(40, 'x') + "\t" + std::string(34, 'x'), ""},
      {"a command line of 100", "." + std::string(99, 'x'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("LETTER.TXT", crlf({"Dear friends,", c.line, ".)", "Ann"}));
    const FilesRun run = runFiles({"check", "LETTER.TXT"}, dir.path());
    const auto findings = findingsOf(run, "LETTER.TXT");
    if (std::string(c.finding).empty()) {
      EXPECT_TRUE(findings.empty()) << run.output;
      EXPECT_EQ(run.status, 0);
    } else {
      ASSERT_EQ(findings.size(), 1u) << run.output;
      EXPECT_TRUE(findings.begin()->second.front().starts_with(c.finding)) << run.output;
    }
  }
  guideSays(
      "the text starts in column 6, so 75 characters fit on a printed line; a line of 75 is followed by an "
      "empty line, and a longer one is cut after its 75th character and goes on in column 1. Control "
      "characters count for no column, and command lines for nothing, since they are not printed.");
  manualSays(kPage, "Control characters, TAB among them, take no column in this count;");
}

// A file is a list or a letter by what it holds, as the documents say, and a letter with a line
// "-" is told to check with --letter: it reads as a list without entries.
TEST(CompanionDocuments, CheckTellsListsFromLettersAsTheDocumentsSay) {
  TempDir dir;
  const struct Case {
    const char* what;
    std::vector<std::string> lines;
    bool list;
  } cases[] = {
      {"a header", {"Dear Ann,", "12*"}, true},
      {"a header with blanks around its *", {"Dear Ann,", "5 * "}, true},
      {"a line -", {"Dear Ann,", "-", "Thanks."}, true},
      {"RET", {"RET", "Club"}, true},
      {"Ret", {"Ret", "Club"}, true},
      {" RET ", {" RET ", "Club"}, true},
      {"an empty file", {}, true},
      {"a letter", {"Dear Ann,", "- as we said -", "Thanks."}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("FILE.TXT", crlf(c.lines));
    const FilesRun plain = runFiles({"check", "FILE.TXT"}, dir.path());
    const FilesRun as = runFiles({"check", c.list ? "--list" : "--letter", "FILE.TXT"}, dir.path());
    const FilesRun other = runFiles({"check", c.list ? "--letter" : "--list", "FILE.TXT"}, dir.path());
    EXPECT_EQ(plain.output, as.output);
    EXPECT_EQ(plain.status, as.status);
    EXPECT_NE(plain.output, other.output) << "the case tells the two apart";
  }
  dir.write("LETTER.TXT", crlf({"Dear Ann,", "-", "Thanks.", ".)", "Ann"}));
  const FilesRun taken = runFiles({"check", "LETTER.TXT"}, dir.path());
  EXPECT_EQ(taken.status, 1);
  EXPECT_NE(taken.output.find("the list has no entries"), std::string::npos) << taken.output;
  const FilesRun told = runFiles({"check", "--letter", "LETTER.TXT"}, dir.path());
  EXPECT_EQ(told.status, 0);
  EXPECT_EQ(told.output, "");
  guideSays(
      "Without them, a file is a list when a line of it is a header, a line \"-\" or RET (in any case, with "
      "blanks or without), or when it is empty, and a letter otherwise: check a letter that has a line \"-\" "
      "with --letter.");
  manualSays(kPage, "A letter that holds a line .B - is therefore checked with .BR --letter .");
}

// ---- The program as a whole: its commands, options, version, wrong arguments and exit statuses.

// The part of `text` from the first line that starts with `from` up to the next line that starts with
// one of `to`.
std::string partOf(const std::string& text, const std::string& from, const std::vector<std::string>& to) {
  std::string out;
  bool in = false;
  for (const std::string& line : linesOf(text)) {
    if (in && std::any_of(to.begin(), to.end(), [&](const std::string& t) { return line.starts_with(t); }))
      break;
    if (!in && line.starts_with(from)) in = true;
    if (in) out += line + "\n";
  }
  return out;
}

TEST(CompanionDocuments, EveryCommandAndOptionOfTheHelpIsDocumented) {
  TempDir dir;
  const FilesRun help = runFiles({"--help"}, dir.path());
  ASSERT_EQ(help.status, 0);
  std::vector<std::string> commands;
  for (const std::string& line : linesOf(help.output)) {
    std::smatch m;
    if (std::regex_match(line, m, std::regex(R"(  ([a-z]+) [A-Z]+(\.\.\.)? .*)"))) commands.push_back(m[1]);
  }
  std::vector<std::string> documented{"check", "import", "export", "text", "unws"};
#ifdef KESTRAN_FILES_PDF
  documented.insert(documented.end(), {"pdf", "labels"});  // built where cairo is installed
#else
  documented.push_back("labels");  // --text, which needs no cairo
#endif
  EXPECT_EQ(commands, documented) << help.output;

  const std::string readme = fileBytes(kSource / "README.md");
  const std::string guide = guideLines();
  const std::string page = troffRead(fileBytes(kSource / "man" / kPage));
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    // Where each document describes the command.
    const std::map<std::string, std::string> parts = {
        {"the README", partOf(readme, "**" + command + "**", {"**", "## "})},
        {"the guide", partOf(guide, "kestran-files " + command + " ", {"kestran-files ", "16. "})},
        {"the manual page", partOf(page, ".SS " + command, {".SS ", ".SH "})},
    };
    for (const auto& [document, part] : parts) EXPECT_FALSE(part.empty()) << document;
    // The README gives one example of each command; the guide and the manual page every option.
    const std::map<std::string, std::string> everyOption = {{"the guide", parts.at("the guide")},
                                                            {"the manual page", parts.at("the manual page")}};
    const FilesRun commandHelp = runFiles({command, "--help"}, dir.path());
    ASSERT_EQ(commandHelp.status, 0);
    for (const std::string& line : linesOf(commandHelp.output)) {
      std::smatch m;
      if (!std::regex_search(line, m, std::regex(R"(^  (?:-h, )?(--[a-z0-9-]+))")) || m[1] == "--help")
        continue;
      for (const auto& [document, part] : everyOption) {
        EXPECT_NE(part.find(m[1].str()), std::string::npos) << document << " does not name " << m[1];
      }
    }
  }

  // The version, as the program prints it.
  const FilesRun version = runFiles({"--version"}, dir.path());
  ASSERT_EQ(version.status, 0);
  ASSERT_TRUE(version.output.ends_with("\n"));
  const std::map<std::string, std::string> v = {
      {"version", version.output.substr(0, version.output.size() - 1)}};
  guideSays(filled("\"kestran-files --version\" prints its name and version, {version}.", v));
  manualSays(kPage, filled("Print the program's name and version ({version}) on standard output", v));
}

TEST(CompanionDocuments, WrongArgumentsAndExitStatusesAreTheProgramsOwn) {
  TempDir dir;
  dir.write("CLEAN.TXT", crlf({"1*", "Ann", "1 Oak Road", "-", "Dear Ann:"}));
  // Numbered from 12, entry 13's envelope would start at the street line of entry 12.
  dir.write("trap.csv", "Name,Street,City\r\nAnn,13 Elm Road,Leeds\r\nBob,3 Oak Road,York\r\n");
  dir.write("latin.txt", "Ren\xe9\n");
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    const char* status;  // which of the documents' statuses it is
    bool writes;         // whether a result is written
  } cases[] = {
      {"a clean list checked", {"check", "CLEAN.TXT"}, "done", false},
      {"a letter with a note only", {"check", "--letter", "NOTE.TXT"}, "done", false},
      {"a list imported, with a finding", {"import", "--first-number", "12", "trap.csv"}, "done", true},
      {"the same, --strict", {"import", "--strict", "--first-number", "12", "trap.csv"}, "found", true},
      {"a finding of check", {"check", "LIST.TXT"}, "found", false},
      {"an unknown option", {"import", "--colour", "trap.csv"}, "usage", false},
      {"an unknown option of check", {"check", "--verbose", "CLEAN.TXT"}, "usage", false},
      {"check with --letter and --list", {"check", "--letter", "--list", "CLEAN.TXT"}, "usage", false},
      {"check without a file", {"check"}, "usage", false},
      {"an unknown column", {"import", "--lines", "{Phone}", "trap.csv"}, "usage", false},
      {"text that is not UTF-8", {"text", "latin.txt"}, "usage", false},
      {"a file that cannot be read", {"export", "NONE.TXT"}, "usage", false},
  };
  dir.write("LIST.TXT", crlf({"1*", "Ann", "-", "Hi", "1*", "Bob", "-", "Hi"}));
  dir.write("NOTE.TXT", crlf({"Dear friends,", "see you soon."}));
  std::map<std::string, std::set<int>> statuses;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FilesRun run = runFiles(c.arguments, dir.path());
    statuses[c.status].insert(run.status);
    if (std::string(c.what) == "a letter with a note only") {
      EXPECT_NE(run.output.find(": note: "), std::string::npos) << run.output;
    }
    if (c.writes) {
      EXPECT_TRUE(run.output.starts_with("12*\r\n")) << run.output;
    } else if (c.arguments.front() != "check") {
      EXPECT_EQ(run.output, "");
    }
  }
  std::map<std::string, std::string> is;
  for (const auto& [name, found] : statuses) {
    ASSERT_EQ(found.size(), 1u) << name << ": one status for each of the documents' cases";
    is[name] = std::to_string(*found.begin());
  }
  EXPECT_NE(is.at("done"), is.at("found"));
  guideSays(
      filled("The exit status is {done} when done (for check: nothing found); {found} when check found "
             "something, or import --strict wrote a list in which check found something; {usage} for a usage "
             "error, or a file that cannot be read or converted, when nothing is written.",
             is));
  manualSays(kPage,
             filled(".TP .B {done} done: for .BR check , nothing was found (notes do not count); for .BR "
                    "import , the list was written .TP .B {found} .B check found something, or .B import "
                    "--strict wrote a list in which check found something .TP .B {usage} a usage error (an "
                    "unknown option, a missing operand, for .B check also .B --letter with .BR --list ) or a "
                    "file that cannot be read",
                    is));
  guideSays(
      filled("Exit status {done} when nothing is found, {found} when anything is (the note below does not "
             "count), {usage} on a usage error (an unknown option, --letter with --list, no file) or an "
             "unreadable file.",
             is));

  // The first line of standard error names the wrong argument; the usage follows.
  struct Wrong {
    std::vector<std::string> arguments;
    bool inGuide;
  } wrongs[] = {
      {{"import", "--colour", "trap.csv"}, true},
      {{"frobnicate"}, false},
      {{"import", "--first-number", "0", "trap.csv"}, false},
  };
  for (const Wrong& w : wrongs) {
    SCOPED_TRACE(w.arguments.front());
    const FilesRun run = runFiles(w.arguments, dir.path());
    EXPECT_EQ(std::to_string(run.status), is.at("usage"));
    const std::vector<std::string> lines = linesOf(run.errors);
    ASSERT_GE(lines.size(), 2u) << run.errors;
    EXPECT_TRUE(lines[1].starts_with("usage: kestran-files")) << run.errors;
    manualSays(kPage, lines.front());
    if (w.inGuide) guideSays("before the usage: \"" + lines.front() + "\"");
  }
}

}  // namespace
}  // namespace kestran::testing
