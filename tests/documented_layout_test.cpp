// What the guide, the README and the manual pages say the program prints, run: every number they give
// about the printed page (where the date, the address, the text and the page number land, how many
// lines a page, a job or an envelope takes, how wide a line may be) is measured on the built program
// through the pipe console, filled into the sentence or table row that gives it, and that sentence
// must stand in the document as it is written. A changed number in either fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/documents.h"
#include "support/run_program.h"
#include "support/test_kit.h"
#include "support/tmux_session.h"

namespace kestran {
namespace {

namespace fs = std::filesystem;
using testing::crlf;
using testing::fileBytes;
using testing::filled;
using testing::guideSays;
using testing::ProgramRun;
using testing::readmeSays;
using testing::runProgram;
using testing::TempDir;

const fs::path kSource = KESTRAN_SOURCE_DIR;

// The manual page of the program itself.
void manualSays(const std::string& text) {
  testing::manualSays("kestran.1", text);
}

// The printers' page of docs/.
void printersPageSays(const std::string& text) {
  testing::pageSays("printers.md", text);
}

// ---- Runs of the program on the sample files, or on files of a test's own.

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    out.push_back(text.substr(at, end - at));
  }
  return out;
}

struct Printout {
  ProgramRun run;
  std::vector<std::vector<std::string>> jobs;  // one print job each, line by line
  std::string bytes;                           // everything printed, as it was printed
};

// Runs the program in a folder holding the sample files and `files`; every print job goes to a file
// of its own.
Printout print(const std::string& answers, const std::map<std::string, std::string>& files = {}) {
  TempDir dir;
  for (const char* name : {"DEMOROLL.WS", "DEMOFRM1.WS", "DEMOFRM3.WS"}) {
    fs::copy_file(kSource / "examples" / name, dir.path() / name);
  }
  for (const auto& [name, bytes] : files) dir.write(name, bytes);
  fs::create_directory(dir.path() / "jobs");
  Printout out;
  out.run = runProgram(answers, {dir.path(), "|cat > jobs/$(ls jobs | wc -l).job", {}});
  for (int job = 0; fs::exists(dir.path() / "jobs" / (std::to_string(job) + ".job")); ++job) {
    out.bytes += fileBytes(dir.path() / "jobs" / (std::to_string(job) + ".job"));
    out.jobs.push_back(linesOf(fileBytes(dir.path() / "jobs" / (std::to_string(job) + ".job"))));
  }
  return out;
}

// The question each screen of a run waits for: its first row with text.
std::vector<std::string> questions(const ProgramRun& run) {
  std::vector<std::string> out;
  for (const auto& screen : run.screens()) {
    auto row = std::find_if(screen.begin(), screen.end(), [](const std::string& r) { return !r.empty(); });
    out.push_back(row == screen.end() ? "" : row->substr(row->find_first_not_of(' ')));
  }
  return out;
}

// ---- Where the printed lines land.

const std::string kStart = "1\n\nY\nLET\nDEMOROLL.WS\n";
const std::string kDate = "June 3, 1991";
// The first entry of the sample list, as the letter prints it.
const std::vector<std::string> kAddress = {"     Ms. Rosa Alvarez", "     118 Linden Court",
                                           "     Harrow Bend 30211"};
const std::string kSalutation = "     Dear Ms. Alvarez:";

enum class Feed {
  Continuous,  // one strip of sheets, the print head `index` lines below the first one's top edge
  Reloaded,    // each job a sheet loaded by hand, the print head `index` lines below its top edge
  Queue,       // each job a fresh sheet from its top edge, as a sheet printer's queue does
};

// What stands on one sheet, by its line numbers counted from the sheet's top edge; "-" for what is
// not on it.
using Sheet = std::map<std::string, std::string>;

std::vector<Sheet> sheets(const Printout& printout, Feed feed, int index, int sheetLength) {
  // Each printed line with the sheet and the line it lands on.
  struct Landed {
    int sheet, line;
    const std::string* text;
  };
  std::vector<Landed> landed;
  int position = index;
  for (std::size_t job = 0; job < printout.jobs.size(); ++job) {
    if (feed != Feed::Continuous) position = feed == Feed::Reloaded ? index : 0;
    for (const std::string& line : printout.jobs[job]) {
      const int sheet = feed == Feed::Continuous ? position / sheetLength : static_cast<int>(job);
      const int onSheet = feed == Feed::Continuous ? position % sheetLength + 1 : position + 1;
      landed.push_back({sheet, onSheet, &line});
      ++position;
    }
  }
  std::vector<Sheet> out;
  const std::regex pageNumber(R"( {36}[ 0-9]{2}[0-9])");
  for (const Landed& l : landed) {
    if (l.sheet >= static_cast<int>(out.size())) {
      out.resize(l.sheet + 1,
                 {{"date", "-"}, {"address", "-"}, {"text", "-"}, {"pageno", "-"}, {"lines", "0"}});
    }
    Sheet& sheet = out[l.sheet];
    const std::string& text = *l.text;
    const std::string at = std::to_string(l.line);
    if (l.line <= sheetLength) sheet["lines"] = std::to_string(std::stoi(sheet["lines"]) + 1);
    if (text == std::string(49, ' ') + kDate) {
      sheet["date"] = at;
    } else if (text == kAddress.front()) {
      sheet["address"] = at;
      sheet["from"] = at;
    } else if (text == kAddress.back()) {
      sheet["address"] += "-" + at;
    } else if (text == kSalutation) {
      sheet["salutation"] = at;
    } else if (std::regex_match(text, pageNumber)) {
      sheet["pageno"] = at;
    } else if (text.find_first_not_of(' ') != std::string::npos && sheet["text"] == "-" &&
               (sheet["address"] == "-" || sheet.contains("salutation"))) {
      sheet["text"] = at;
    }
  }
  // A job printed by a queue, or fed by hand, is as long as it is, whatever falls off the sheet.
  if (feed != Feed::Continuous) {
    for (std::size_t job = 0; job < printout.jobs.size() && job < out.size(); ++job) {
      out[job]["lines"] = std::to_string(printout.jobs[job].size());
    }
  }
  return out;
}

struct Layout {
  const char* name;
  std::string answers;
  Feed feed;
  int index;
  int sheetLength = 66;
};

// The answers after the letter file for each way of feeding paper; the letters are for entry 1, the
// two-page sample letter unless said otherwise.
const std::string kFirstLetter = "June 3, 1991\n\n1\nY\nY\nY\n";
const std::string kEnd = "NONE\nY\n";

std::map<std::string, std::vector<Sheet>> measuredLayouts() {
  const Layout layouts[] = {
      {"continuous",
       "DEMOFRM3.WS\nN\nNONE\nY\nNONE\nY\nCONT\nSEL\nNONE\nY\n" + kFirstLetter + "1\nY\nY\nY\n" + kEnd,
       Feed::Continuous, 0},
      {"top margin 3",
       "DEMOFRM3.WS\nN\nNONE\nN\nN\nLETTER\nY\n3\n5\nNONE\nY\nCONT\nSEL\nNONE\nY\n" + kFirstLetter + kEnd,
       Feed::Continuous, 0},
      {"index 7, STD margins",
       "DEMOFRM1.WS\nN\n7\nNONSTD\nY\n66\nSTD\nNONE\nY\nCONT\nSEL\nNONE\nY\n" + kFirstLetter + kEnd,
       Feed::Continuous, 7},
      {"page-one lines", "DEMOFRM3.WS\nN\nNONE\nY\n3\nY\nCONT\nSEL\nNONE\nY\n" + kFirstLetter + kEnd,
       Feed::Continuous, 0},
      {"reloaded NONE",
       "DEMOFRM3.WS\nY\nNONE\nY\nNONE\nY\nPAUSE\nSEL\nNONE\nY\n" + kFirstLetter + "Y\n" + kEnd,
       Feed::Reloaded, 0},
      {"reloaded 2", "DEMOFRM3.WS\nY\n2\nY\nNONE\nY\nPAUSE\nSEL\nNONE\nY\n" + kFirstLetter + "Y\n" + kEnd,
       Feed::Reloaded, 2},
      {"reloaded 2, top 6",
       "DEMOFRM3.WS\nY\n2\nN\nN\nLETTER\nY\n6\n5\nNONE\nY\nPAUSE\nSEL\nNONE\nY\n" + kFirstLetter + "Y\n" +
           kEnd,
       Feed::Reloaded, 2},
      {"queue", "DEMOFRM3.WS\nY\n1\nY\nNONE\nY\nPAUSE\nSEL\nNONE\nY\n" + kFirstLetter + "Y\n" + kEnd,
       Feed::Queue, 1},
      {"queue legal", "DEMOFRM3.WS\nY\n1\nN\nY\nNONE\nY\nPAUSE\nSEL\nNONE\nY\n" + kFirstLetter + kEnd,
       Feed::Queue, 1, 84},
  };
  std::map<std::string, std::vector<Sheet>> measured;
  for (const Layout& layout : layouts) {
    const Printout printout = print(kStart + layout.answers);
    EXPECT_EQ(printout.run.status, 0) << layout.name << ": " << printout.run.errors;
    measured[layout.name] = sheets(printout, layout.feed, layout.index, layout.sheetLength);
  }
  return measured;
}

TEST(DocumentedLayout, TablesOfTheGuideGiveTheLinesTheProgramPrintsOn) {
  const auto measured = measuredLayouts();
  struct Row {
    const char* text;  // the row as the guide gives it, {name} standing for a measured line
    const char* layout;
    int sheet;
  } rows[] = {
      {"page 1 {date} {address} {text} {pageno}", "continuous", 0},
      {"page 2 {date} {address} {text} {pageno}", "continuous", 1},
      {"next letter, page 1 {date} {address} {text} {pageno}", "continuous", 2},
      {"top margin 3 {date} {address} {text} {pageno}", "top margin 3", 0},
      {"3 page-one lines {date} {address} {text} {pageno}", "page-one lines", 0},
      {"index NONE {date} {address} {text} {pageno} {lines}", "reloaded NONE", 0},
      {"index 2 {date} {address} {text} {pageno} {lines}", "reloaded 2", 0},
      {"index 2, top margin 6 {date} {address} {text} {pageno} {lines}", "reloaded 2, top 6", 0},
      {"letter paper {date} {address} {text} {pageno} {lines}", "queue", 0},
      {"letter paper, page 2 {date} {address} {text} {pageno} {lines}", "queue", 1},
      {"legal paper {date} {address} {text} {pageno} {lines}", "queue legal", 0},
  };
  for (const Row& row : rows) {
    const std::vector<Sheet>& on = measured.at(row.layout);
    ASSERT_LT(row.sheet, static_cast<int>(on.size())) << row.layout;
    guideSays(filled(row.text, on[row.sheet]));
  }
  // The rule above the tables, in the numbers of the first page: one empty line more above the date
  // than the top margin, and every page filled to one line past the sheet's end.
  const Sheet& first = measured.at("continuous")[0];
  guideSays("there is one more (" + std::to_string(std::stoi(first.at("date")) - 1) +
            " with the standard margin of 5)");
  // Margins of 5 below an index of 7: the date is the first line printed, on line 8.
  guideSays(filled("with STD margins (section 8) and an index of 7, the date stands on line {date}.",
                   measured.at("index 7, STD margins")[0]));
  // On continuous paper that line past the sheet's end makes the job of a one-page letter two sheets
  // through a queue.
  const Printout walk =
      print(kStart + "DEMOFRM1.WS\nN\nNONE\nY\nNONE\nY\nCONT\nSEL\nNONE\nY\n" + kFirstLetter + kEnd);
  ASSERT_EQ(walk.jobs.size(), 1u);
  const std::map<std::string, std::string> job = {{"lines", std::to_string(walk.jobs[0].size())}};
  guideSays(filled("a one-page letter is a job of {lines} lines, two sheets", job));
  printersPageSays(filled("a one-page letter is a job of {lines} lines", job));
  manualSays(filled("the job of its one-page letter is {lines} lines", job));

  // The printers' page and the manual page give the queue's lines in words.
  const Sheet& queued = measured.at("queue")[0];
  printersPageSays(filled(
      "the date stands on line {date} and the page number on line {pageno} of a letter sheet", queued));
  printersPageSays(filled("every page is a job of exactly one sheet ({lines} lines, ", queued) +
                   measured.at("queue legal")[0].at("lines") + " on legal paper)");
}

// A letter line fills the printer's 80 columns from column 6; one that reaches column 80 runs on, and
// the page gets a printed line that the line count does not see, so the page number lands lower.
TEST(DocumentedLayout, LongLettersAndDatesRunOnAsTheDocumentsSay) {
  auto line = [](std::size_t length) {
    const std::string named = "L" + std::to_string(length);
    return named + std::string(length - named.size() - 1, 'x') + "y";
  };
  const std::size_t width = 74;
  const Printout long_ =
      print(kStart + "LONG.TXT\nN\nNONE\nY\nNONE\nY\nCONT\nSEL\nNONE\nY\n" + kFirstLetter + kEnd,
            {{"LONG.TXT", crlf({line(width), line(width + 1), line(width + 2), "end"})}});
  ASSERT_EQ(long_.jobs.size(), 1u) << long_.run.errors;
  const std::vector<std::string>& printed = long_.jobs[0];
  const auto at = std::find(printed.begin(), printed.end(), "     " + line(width));
  ASSERT_NE(at, printed.end()) << "a line of " << width << " characters, whole on its line";
  ASSERT_GT(printed.end() - at, 5);
  EXPECT_EQ(at->size(), 79u) << "columns 6 to 79";
  EXPECT_EQ(at[1], "     " + line(width + 1)) << "column 80 filled";
  EXPECT_EQ(at[2], "") << "and an empty line after it";
  EXPECT_EQ(at[3], "     " + line(width + 2).substr(0, 75)) << "cut at column 80";
  EXPECT_EQ(at[4], line(width + 2).substr(75)) << "and on in column 1";
  EXPECT_EQ(at[5], "     end");
  // Two lines more than counted: the page number two lines lower, the sheet's fill ending two lines
  // into the next sheet.
  const auto pageNumber =
      std::find(printed.begin(), printed.end(), std::string(36, ' ') + "  1") - printed.begin() + 1;
  EXPECT_EQ(pageNumber, 65 + 2);
  EXPECT_EQ(printed.size(), 67u + 2);

  const std::map<std::string, std::string> values = {{"width", std::to_string(width)},
                                                     {"last", std::to_string(5 + width)},
                                                     {"over", std::to_string(width + 1)}};
  guideSays(
      filled("so a letter line holds at most {width} (columns 6 to {last}). A line of {over} characters "
             "fills column 80 and is followed by an empty line; a longer one is cut at column 80",
             values));
  guideSays(filled("in lines of at most {width} characters", values));
  readmeSays(filled("in a letter, lines of at most {width} characters (columns 6 to {last})", values));

  // The date stands from column 50: 30 characters reach column 79; one more fills column 80, and the
  // empty line after it moves the address one line down.
  const std::size_t dateWidth = 30;
  for (const std::size_t length : {dateWidth, dateWidth + 1}) {
    const std::string text = "Wednesday, the 3rd of June " + std::string(length - 27, '9');
    const Printout dated = print(kStart + "DEMOFRM1.WS\nN\nNONE\nY\nNONE\nY\nCONT\nSEL\nNONE\nY\n" + text +
                                 "\n\n1\nY\nY\nY\n" + kEnd);
    ASSERT_EQ(dated.jobs.size(), 1u);
    const auto address = std::find(dated.jobs[0].begin(), dated.jobs[0].end(), kAddress.front());
    ASSERT_NE(address, dated.jobs[0].end());
    EXPECT_EQ(address - dated.jobs[0].begin() + 1, length == dateWidth ? 13 : 14)
        << "a date of " << length << " characters";
  }
  const std::map<std::string, std::string> date = {{"date", std::to_string(dateWidth)}};
  guideSays(filled("The date, printed from column 50, holds at most {date} characters", date));
}

// Each envelope size: how many lines one envelope takes, and the line and column of the addressee.
TEST(DocumentedLayout, EnvelopesTakeTheLinesTheDocumentsGive) {
  struct Size {
    const char* name;
    std::string answer;  // at the size question
  } sizes[] = {{"6", "#6\n"},
               {"10", "\n"},
               {"13", "NONSTD\n36\n13\n"},
               {"22", "NONSTD\n22\n22\n"},
               {"25", "NONSTD\n36\n25\n"},
               {"31", "NONSTD\n36\n31\n"}};
  std::map<std::string, std::string> values;
  for (const Size& size : sizes) {
    SCOPED_TRACE(size.name);
    const Printout printout =
        print("1\n\nY\nENV\nDEMOROLL.WS\n" + size.answer + "Y\nCONT\nSEL\nNONE\n8\nY\nN\nNONE\nNONE\nY\n");
    ASSERT_EQ(printout.run.status, 0) << printout.run.errors;
    ASSERT_EQ(printout.jobs.size(), 1u);
    const std::vector<std::string>& lines = printout.jobs[0];
    const auto addressee = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.ends_with("Mr. Samuel Okafor");
    });
    ASSERT_NE(addressee, lines.end());
    values["lines" + std::string(size.name)] = std::to_string(lines.size());
    values["line" + std::string(size.name)] = std::to_string(addressee - lines.begin() + 1);
    values["column" + std::string(size.name)] = std::to_string(addressee->find_first_not_of(' ') + 1);
    if (size.answer.starts_with("NONSTD")) {
      const int spaces = std::stoi(size.name);
      EXPECT_EQ(lines.size(), static_cast<std::size_t>(spaces - 1)) << "N line spaces print N - 1 lines";
      EXPECT_EQ(addressee - lines.begin() + 1, spaces / 2) << "the addressee from line N / 2";
    }
  }
  guideSays("N line spaces print N - 1 lines an envelope, with the addressee from line N / 2 (rounded down)");
  guideSays(
      filled("#6 (addressee from column {column6} on line {line6}, {lines6} printed lines an envelope), "
             "#10 (column {column10}, line {line10}, {lines10} lines;",
             values));
  guideSays(
      filled("To match a #10 envelope with NONSTD, answer 25 ({lines25} lines, 4 inches of its 4 1/8 at 6 "
             "lines per inch); for a #6 envelope, 22 ({lines22} lines, 3 1/2 inches of its 3 5/8)",
             values));
  EXPECT_EQ(values["lines10"], values["lines25"]);
  EXPECT_EQ(values["lines6"], values["lines22"]);

  // An addressee line from column 36 holds 44 characters, from column 22 58: one more character
  // fills column 80, and the empty line after it makes the envelope one line longer.
  std::map<std::string, std::string> widths;
  struct Width {
    const char* name;
    std::string answer;
    std::size_t fits;
  } lineWidths[] = {{"10", "\n", 44}, {"6", "#6\n", 58}};
  for (const Width& w : lineWidths) {
    for (const std::size_t length : {w.fits, w.fits + 1}) {
      const Printout printout =
          print("1\n\nY\nENV\nWIDE.TXT\n" + w.answer + "N\nCONT\nSEL\nNONE\n1\nY\nN\nNONE\nNONE\nY\n",
                {{"WIDE.TXT", crlf({"1*", std::string(length, 'w'), "-", "Dear W:"})}});
      ASSERT_EQ(printout.jobs.size(), 1u) << printout.run.errors;
      const std::size_t envelope = std::stoul(values.at("lines" + std::string(w.name)));
      EXPECT_EQ(printout.jobs[0].size(), length == w.fits ? envelope : envelope + 1)
          << "#" << w.name << ", a line of " << length;
    }
    widths["width" + std::string(w.name)] = std::to_string(w.fits);
  }
  widths["column10"] = values["column10"];
  widths["column6"] = values["column6"];
  guideSays(
      filled("from column {column10} an addressee line holds {width10} characters, from column {column6} "
             "{width6}",
             widths));
}

// The guide names the detailed paper questions of each path by short names, in the order they come.
TEST(DocumentedLayout, DetailedPaperQuestionsComeInTheGuidesOrder) {
  const std::vector<std::pair<std::string, std::string>> named = {
      {"paper size", "WHAT IS YOUR PAPER SIZE?"},
      {"spacing", "IS YOUR LINE SPACING STANDARD--6 LINES/INCH?"},
      {"line spaces", "ENTER THE NUMBER OF LINE SPACES"},
      {"standard or nonstandard margins", "STANDARD OR NONSTANDARD TOP AND BOTTOM MARGINS?"},
      {"top margin", "ENTER A VALUE FOR THE TOP MARGIN"},
      {"bottom margin", "ENTER BOTTOM MARGIN LINE SPACES"},
  };
  // The guide's list after a path's title: names separated by commas.
  auto listed = [&](const std::string& title) {
    std::vector<std::string> names;
    const std::string& guide = testing::guideText();
    std::size_t at = guide.find(title);
    if (at == std::string::npos) return names;
    at += title.size() + 1;
    for (bool more = true; more;) {
      more = false;
      for (const auto& [name, question] : named) {
        if (guide.compare(at, name.size(), name) != 0) continue;
        names.push_back(name);
        at += name.size();
        if (guide.compare(at, 2, ", ") == 0) {
          at += 2;
          more = true;
        }
        break;
      }
    }
    return names;
  };
  struct Route {
    const char* title;  // as the guide gives it
    std::string index;
    std::string answers;  // to the detailed questions
  } routes[] = {
      {"letter or legal paper, standard spacing:", "NONE", "LETTER\nY\n3\n5\n"},
      {"letter or legal paper, standard spacing:", "6", "legal\nY\n7\n5\n"},
      {"NONSTD paper, or spacing N, then STD margins:", "NONE", "NONSTD\nY\n70\nSTD\n"},
      {"NONSTD paper, or spacing N, then STD margins:", "2", "LETTER\nN\n88\nSTD\n"},
      {"NONSTD paper, or spacing N, then NONSTD margins:", "4", "LEGAL\nN\n112\nNONSTD\n6\n6\n"},
      {"NONSTD paper, or spacing N, then NONSTD margins:", "7", "NONSTD\nY\n70\nNONSTD\n8\n6\n"},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(std::string(route.title) + " index " + route.index);
    const std::vector<std::string> expected = listed(route.title);
    EXPECT_FALSE(expected.empty()) << "the guide lists the questions of this path";
    const bool standardFirst = route.index == "NONE" || std::stoi(route.index) <= 5;
    // The input ends at the summary.
    const Printout printout = print(kStart + "DEMOFRM1.WS\nN\n" + route.index + "\n" +
                                    (standardFirst ? "N\nN\n" : "") + route.answers + "NONE\nY\nCONT\nSEL\n");
    std::vector<std::string> asked = questions(printout.run);
    const auto index =
        std::find(asked.begin(), asked.end(), "ENTER LINES BETWEEN TOP OF PAGE AND PRINT HEAD");
    const auto pageOne =
        std::find(asked.begin(), asked.end(), "HOW MANY EXTRA LINES FOR YOUR TOP MARGIN ON PAGE ONE?");
    ASSERT_TRUE(index != asked.end() && pageOne != asked.end() && index < pageOne);
    std::vector<std::string> between(index + 1, pageOne);
    // With an index of 5 or less the two standard questions come first; above 5 they are skipped.
    if (standardFirst) {
      ASSERT_GE(between.size(), 2u);
      EXPECT_TRUE(between[0].starts_with("ARE YOU USING STANDARD LETTER SIZE PAPER"));
      EXPECT_TRUE(between[1].starts_with("ARE YOU USING STANDARD LEGAL SIZE PAPER"));
      between.erase(between.begin(), between.begin() + 2);
    }
    std::vector<std::string> names;
    for (const std::string& question : between) {
      const auto name = std::find_if(named.begin(), named.end(),
                                     [&](const auto& n) { return question.starts_with(n.second); });
      names.push_back(name == named.end() ? "(" + question + ")" : name->first);
    }
    EXPECT_EQ(names, expected);
  }
  guideSays(
      "With an index above 5 the two standard questions are skipped and the detailed questions come at "
      "once.");
}

// The entries of the sample list, by the first line of their address.
std::map<std::string, int> sampleEntries() {
  std::map<std::string, int> entries;
  const std::vector<std::string> lines = linesOf(fileBytes(kSource / "examples/DEMOROLL.WS"));
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (!lines[i].empty() && lines[i].back() == '*') entries["     " + lines[i + 1]] = std::stoi(lines[i]);
  }
  return entries;
}

// The entries whose letters a printout holds, in order: "15 and 20".
std::string lettersFor(const Printout& printout) {
  const std::map<std::string, int> entries = sampleEntries();
  std::vector<int> printed;
  for (const auto& job : printout.jobs) {
    for (const std::string& line : job) {
      if (entries.contains(line)) printed.push_back(entries.at(line));
    }
  }
  std::string out;
  for (std::size_t i = 0; i < printed.size(); ++i) {
    out += (i == 0 ? "" : i + 1 == printed.size() ? " and " : ", ") + std::to_string(printed[i]);
  }
  return out;
}

bool stoppedWith(const ProgramRun& run, const std::string& message) {
  const auto screens = run.screens();
  if (screens.empty()) return false;
  return std::any_of(screens.back().begin(), screens.back().end(),
                     [&](const std::string& row) { return row.starts_with(message + " at address "); });
}

// Where the documents say a run ends with "Input past end", it does, after the questions and with
// the printing they name.
TEST(DocumentedLayout, InputPastEndComesWhereTheDocumentsSay) {
  const std::string kAddressee = "ENTER YOUR ADDRESSEE NUMBER (A NUMERAL/NONE)";
  {
    SCOPED_TRACE("a list with LF line ends");
    std::string list = fileBytes(kSource / "examples/DEMOROLL.WS");
    std::erase(list, '\r');
    const Printout printout = print(
        "1\n\nY\nLET\nROLL.TXT\nDEMOFRM1.WS\nN\nNONE\nY\nNONE\nY\nCONT\nSEL\nNONE\nY\n" + kFirstLetter + kEnd,
        {{"ROLL.TXT", list}});
    EXPECT_EQ(printout.run.status, 1);
    EXPECT_TRUE(stoppedWith(printout.run, "Input past end"));
    const std::vector<std::string> asked = questions(printout.run);
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[asked.size() - 2], kAddressee) << "at the first addressee";
    EXPECT_TRUE(printout.jobs.empty());
    guideSays(
        "A list saved with bare LF line ends, the usual ones of today's editors on Linux and macOS, reads "
        "as a few lines of 255 characters: no header is found, and the program stops with \"Input past "
        "end\" at the first addressee.");
  }
  {
    SCOPED_TRACE("a return address wanted from a list without one");
    const Printout printout =
        print("1\n\nY\nENV\nNORET.TXT\n\n\nCONT\nSEL\nNONE\n1\nY\nN\nNONE\nNONE\nY\n",
              {{"NORET.TXT", crlf({"1*", "Ms. Ada Penn", "2 Low Road", "-", "Dear Ms. Penn:"})}});
    EXPECT_EQ(printout.run.status, 1);
    EXPECT_TRUE(stoppedWith(printout.run, "Input past end"));
    const std::vector<std::string> asked = questions(printout.run);
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(asked[asked.size() - 2], kAddressee) << "every question asked, the stop at the first envelope";
    EXPECT_NE(std::find(asked.begin(), asked.end(), "YOU SELECTED:"), asked.end());
    EXPECT_TRUE(printout.jobs.empty());
    guideSays(
        "A list without a RET entry, answered yes, stops the program with \"Input past end\" at the first "
        "envelope, after every question has been asked");
  }
  {
    SCOPED_TRACE("a batch of letters past the end of the list");
    const Printout printout = print(kStart + "DEMOFRM1.WS\nN\nNONE\nY\nNONE\nY\nCONT\nBATCH\n3\nNONE\nY\n" +
                                    "June 3, 1991\n\n15\nY\nY\n" + kEnd);
    EXPECT_TRUE(stoppedWith(printout.run, "Input past end"));
    ASSERT_EQ(printout.jobs.size(), 1u) << "one continuous batch";
    EXPECT_EQ(printout.jobs[0].size(), 67u + 66u) << "two whole letters, nothing of the third";
    const std::map<std::string, std::string> values = {{"printed", lettersFor(printout)},
                                                       {"status", std::to_string(printout.run.status)}};
    EXPECT_EQ(values.at("printed"), "15 and 20");
    guideSays(
        filled("A batch that runs past the last entry of the list ends the program with \"Input past end\" "
               "and exit status {status}.",
               values));
    guideSays(
        filled("A batch of 3 from entry 15 of the sample list prints the letters for {printed}, then stops.",
               values));
    guideSays(filled("ends the program with \"Input past end\" and exit status {status}.", values));
  }
  {
    SCOPED_TRACE("a batch of envelopes across a gap");
    const Printout printout =
        print("1\n\nY\nENV\nDEMOROLL.WS\n\nY\nCONT\nBATCH\n3\nNONE\n14\nY\nN\nNONE\nNONE\nY\n");
    EXPECT_EQ(printout.run.status, 1);
    EXPECT_TRUE(stoppedWith(printout.run, "Input past end"));
    ASSERT_EQ(printout.jobs.size(), 1u);
    EXPECT_EQ(printout.jobs[0].size(), 2u * 24u) << "envelopes 14 and 15, nothing of 16";
    guideSays(
        "a gap in the numbering (or the end of the list) stops the run the same way, with exit status 1: "
        "the envelopes before it are printed, nothing of the missing one.");
  }
  {
    SCOPED_TRACE("a letter addressee number above the last entry");
    const Printout printout =
        print(kStart + "DEMOFRM1.WS\nN\nNONE\nY\nNONE\nY\nCONT\nSEL\nNONE\nY\nJune 3, 1991\n\n21\nY\nY\nY\n" +
              kEnd);
    EXPECT_EQ(printout.run.status, 1);
    EXPECT_TRUE(stoppedWith(printout.run, "Input past end"));
    const std::vector<std::string> asked = questions(printout.run);
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[asked.size() - 2], kAddressee);
    // Standard error carries the stop too, for a script that sends the screens away.
    EXPECT_NE(printout.run.errors.find("Input past end at address 1C4A:0E37"), std::string::npos);
    guideSays("A message the program stops with is written to standard error as well");
    manualSays("to standard error, in the full-screen terminal and the pipe console alike");
    EXPECT_TRUE(printout.jobs.empty());
    guideSays(
        "A number above the last entry ends the program with \"Input past end\" (exit status 1) before "
        "anything of that letter is printed");
  }
}

// What the guide says of answers: the refused text left on its row, the top margin's words, numbers
// read from the start of a word, and the change of item 8.
TEST(DocumentedLayout, AnswersDoWhatTheGuideSays) {
  const std::string kReloading = "DEMOFRM1.WS\nYES\nN";
  {
    SCOPED_TRACE("a refused answer");
    // The input ends with N typed over the refused YES, so the last screen shows the row as it is.
    const Printout typed = print(kStart + kReloading);
    const auto screens = typed.run.screens();
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back()[12], " NES");
    // And N is the answer taken.
    const Printout taken = print(kStart + kReloading + "\nNONE\nY\nNONE\nY\nCONT\nSEL\n");
    const auto summary = taken.run.screens().back();
    EXPECT_NE(std::find(summary.begin(), summary.end(),
                        "                 7. NO RELOADING OF PAPER AFTER EACH PAGE IS PRINTED."),
              summary.end());
    guideSays("typing N over a refused YES shows NES, and N is what counts.");
  }
  {
    SCOPED_TRACE("words for numbers at the top margin");
    std::map<std::string, std::string> dates;
    for (const char* answer : {"NINE", "1O", "3"}) {
      const Printout printout = print(kStart + "DEMOFRM1.WS\nN\nNONE\nN\nN\nLETTER\nY\n" + answer +
                                      "\n5\nNONE\nY\nCONT\nSEL\nNONE\nY\n" + kFirstLetter + kEnd);
      ASSERT_EQ(printout.run.status, 0) << answer;
      dates[answer] = sheets(printout, Feed::Continuous, 0, 66).at(0).at("date");
    }
    EXPECT_EQ(dates["1O"], std::to_string(1 + 2)) << "1O is a top margin of 1";
    EXPECT_EQ(dates["3"], std::to_string(3 + 2));
    guideSays("\"1O\" (with a letter O) as 1");
    guideSays(filled("NINE gives no top margin at all, and the date lands on line {NINE}.", dates));
  }
  {
    SCOPED_TRACE("item 8, an index of 5 or less");
    // Standard paper, then item 8 with index 3 and a top margin of 8.
    const std::string setup = kStart + "DEMOFRM1.WS\nN\nNONE\nY\nNONE\nY\nCONT\nSEL\n8\n3\n8\n";
    const Printout printout = print(setup + "NONE\nY\n" + kFirstLetter + kEnd);
    ASSERT_EQ(printout.run.status, 0);
    std::vector<std::string> asked = questions(printout.run);
    const auto summaries = std::count(asked.begin(), asked.end(), "YOU SELECTED:");
    EXPECT_EQ(summaries, 2);
    const auto second =
        std::find(std::find(asked.begin(), asked.end(), "YOU SELECTED:") + 1, asked.end(), "YOU SELECTED:");
    ASSERT_NE(second, asked.end());
    EXPECT_EQ(*(second - 2), "ENTER LINES BETWEEN TOP OF PAGE AND PRINT HEAD");
    EXPECT_EQ(*(second - 1), "ENTER A VALUE FOR THE TOP MARGIN (NUMERAL/NONE)");
    const auto screens = printout.run.screens();
    const auto& summary = screens[second - asked.begin()];
    EXPECT_NE(
        std::find(summary.begin(), summary.end(), "                      STANDARD TOP AND BOTTOM MARGINS"),
        summary.end());
    // The index of 3 puts the first printed line on sheet line 4, and the date on line 8 + 2.
    EXPECT_EQ(sheets(printout, Feed::Continuous, 3, 66).at(0).at("date"), "10");
    guideSays(
        "Item 8 asks the index number and then, for an index of 5 or less, the top margin alone. That top "
        "margin is the one printed, even where the summary still reads STANDARD TOP AND BOTTOM MARGINS.");
  }
  {
    SCOPED_TRACE("item 8, an index above 5");
    const std::string setup =
        kStart + "DEMOFRM1.WS\nN\nNONE\nY\nNONE\nY\nCONT\nSEL\n8\n6\nLETTER\nN\n66\nSTD\n";
    const Printout printout = print(setup + "NONE\nY\nCONT\nSEL\nNONE\nY\n" + kFirstLetter + kEnd);
    ASSERT_EQ(printout.run.status, 0);
    const auto screens = printout.run.screens();
    std::vector<std::string> asked = questions(printout.run);
    const auto last = std::find(asked.rbegin(), asked.rend(), "YOU SELECTED:");
    ASSERT_NE(last, asked.rend());
    const auto& summary = screens[asked.rend() - last - 1];
    EXPECT_NE(
        std::find(summary.begin(), summary.end(), "                      STANDARD TOP AND BOTTOM MARGINS"),
        summary.end());
    ASSERT_EQ(printout.jobs.size(), 1u);
    EXPECT_EQ(printout.jobs[0].front(), std::string(49, ' ') + kDate) << "the date is the first line printed";
    guideSays(
        "For an index above 5, item 8 goes on with the detailed questions; STD at the margins question then "
        "keeps margins of 5, below the index, and the date is the first line printed.");
  }
}

// The window size the program asks for is the one the documents give.
TEST(DocumentedLayout, DocumentsGiveTheWindowSizeTheProgramAsksFor) {
  if (!testing::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  testing::TmuxSession tmux;
  tmux.start();
  ASSERT_TRUE(tmux.waitForText(7, 37, "KESTRAN")) << tmux.dump();
  tmux.resize(60, 20);
  const std::regex request(R"(at least (\d+) columns and (\d+) rows)");
  std::smatch m;
  std::string shown;
  ASSERT_TRUE(tmux.waitFor([&] {
    for (const std::string& row : tmux.rows()) {
      if (std::regex_search(row, m, request)) {
        shown = m[0];
        return true;
      }
    }
    return false;
  })) << tmux.dump();
  tmux.send({"C-c"});
  tmux.waitForExitStatus();
  guideSays("a terminal window of " + shown);
  readmeSays("a terminal window of " + shown);
  manualSays("a terminal of " + shown);
  for (const auto& [name, text] : {std::pair{"the guide", &testing::guideText()},
                                   {"the README", &testing::readmeText()},
                                   {"the manual page", &testing::manualText("kestran.1")}}) {
    EXPECT_EQ(text->find("80 x 25"), std::string::npos) << name;
    EXPECT_EQ(text->find("80 \\(mu 25"), std::string::npos) << name;
  }
}

// Files as today's editors save them, read as the documents say.
TEST(DocumentedLayout, FilesFromTodaysEditorsMisprintAsTheDocumentsSay) {
  const std::string run = "N\nNONE\nY\nNONE\nY\nCONT\nSEL\nNONE\nY\n" + kFirstLetter + kEnd;
  {
    SCOPED_TRACE("a file name longer than 8.3");
    const Printout printout = print("1\n\nY\nLET\nADDRESSES.TXT\n", {{"ADDRESSES.TXT", ""}});
    EXPECT_EQ(printout.run.status, 1);
    EXPECT_TRUE(stoppedWith(printout.run, "Bad file number"));
    guideSays("a longer name, typed at the questions, stops the program with \"Bad file number\"");
    readmeSays("a longer name, typed at the questions, stops the program with \"Bad file number\"");
  }
  {
    SCOPED_TRACE("a list in UTF-8");
    const std::string name = "José García";
    const Printout printout =
        print("1\n\nY\nLET\nROLL.TXT\nDEMOFRM1.WS\n" + run,
              {{"ROLL.TXT", crlf({"1*", name, "Calle Mayor 5", "-", "Querido José:"})}});
    ASSERT_EQ(printout.run.status, 0);
    // The screen shows each byte as the PC's character; the printer gets the bytes as they are.
    std::string shown;
    for (const auto& screen : printout.run.screens()) {
      for (const std::string& row : screen) {
        if (row.starts_with("     Jos")) shown = row.substr(5);
      }
    }
    EXPECT_EQ(shown, "Jos\u251c\u2310 Garc\u251c\u00a1a");
    EXPECT_NE(printout.bytes.find("     " + name + "\r\n"), std::string::npos);
    readmeSays("shows and prints “José García” as “" + shown + "”");
    guideSays("an \"e\" with an acute accent comes out as a piece of a box line and a reversed \"not\" sign");
  }
  {
    SCOPED_TRACE("a letter with LF line ends");
    std::string letter = fileBytes(kSource / "examples/DEMOFRM3.WS");
    std::erase(letter, '\r');
    const Printout printout = print(kStart + "LETTER.TXT\n" + run, {{"LETTER.TXT", letter}});
    ASSERT_EQ(printout.run.status, 0);
    std::size_t bareLineFeeds = 0;
    for (std::size_t at = 0; (at = printout.bytes.find('\n', at)) != std::string::npos; ++at) {
      if (at == 0 || printout.bytes[at - 1] != '\r') ++bareLineFeeds;
    }
    EXPECT_GT(bareLineFeeds, 10u) << "the letter's line feeds inside the printed lines";
    EXPECT_NE(printout.bytes.find("\n.)"), std::string::npos) << "the closing marker printed as text";
    guideSays(
        "A letter saved so prints its line feeds inside the printed lines, breaks them at odd places, and "
        "prints its \".)\" marker as text");
  }
  {
    SCOPED_TRACE("the README's conversion with standard tools");
    const std::string command = "iconv -f UTF-8 -t CP437 roll.txt | sed 's/\\r*$/\\r/' > ROLL.TXT";
    readmeSays(command);
    TempDir dir;
    dir.write("roll.txt", "1*\nJosé García\nCalle Mayor 5\n-\nQuerido José:\n");
    ASSERT_EQ(std::system(("cd '" + dir.path().string() + "' && " + command).c_str()), 0);
    EXPECT_EQ(fileBytes(dir.path() / "ROLL.TXT"), crlf({"1*",
                                                        "Jos\x82 Garc\xa1"
                                                        "a",
                                                        "Calle Mayor 5", "-", "Querido Jos\x82:"}));
  }
}

// ---- The command line and the terminal.

// The lines of `text` after the line `from` up to the first line that starts with `to` (with `to`
// empty, to the end).
std::vector<std::string> linesBetween(const std::string& text, const std::string& from,
                                      const std::string& to) {
  std::vector<std::string> out;
  bool in = false;
  std::size_t at = 0;
  for (std::size_t end; at < text.size(); at = end + 1) {
    end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (in && !to.empty() && line.starts_with(to)) break;
    if (in) out.push_back(line);
    if (line == from) in = true;
  }
  return out;
}

// The statuses a list of the documents gives: the first field of each line that matches `entry`.
std::set<std::string> statusesListed(const std::vector<std::string>& lines, const std::regex& entry) {
  std::set<std::string> out;
  for (const std::string& line : lines) {
    std::smatch m;
    if (std::regex_search(line, m, entry))
      out.insert(std::regex_replace(m[1].str(), std::regex(" \\+ "), "+"));
  }
  return out;
}

// What the documents say of the program's own command line is what it prints: its version, the
// message for a wrong argument, and every exit status its help lists, neither more nor less.
TEST(DocumentedCommandLine, VersionWrongArgumentsAndExitStatusesAreTheProgramsOwn) {
  TempDir dir;
  const ProgramRun version = runProgram("", {dir.path(), "", {"--version"}});
  ASSERT_EQ(version.status, 0);
  ASSERT_TRUE(version.output.ends_with("\n")) << version.output;
  const std::map<std::string, std::string> named = {
      {"version", version.output.substr(0, version.output.size() - 1)},
      {"status", std::to_string(version.status)}};
  guideSays(filled("kestran --version the program's name and version: {version}", named));
  manualSays(
      filled("Print the program's name and version ({version}) on standard output, and exit with status "
             "{status}.",
             named));

  // A wrong argument: its line, then the usage, on standard error.
  const ProgramRun wrong = runProgram("", {dir.path(), "", {"LETTER.TXT"}});
  EXPECT_EQ(wrong.status, 2);
  std::vector<std::string> said;
  for (std::size_t at = 0, end; (end = wrong.errors.find('\n', at)) != std::string::npos; at = end + 1) {
    said.push_back(wrong.errors.substr(at, end - at));
  }
  ASSERT_EQ(said.size(), 3u) << wrong.errors;
  for (const std::string& line : said) manualSays(line);
  guideSays(said.front());

  // Every exit status of the help, and no other, in the guide's list and the manual page's EXIT
  // STATUS.
  const ProgramRun help = runProgram("", {dir.path(), "", {"--help"}});
  ASSERT_EQ(help.status, 0);
  const std::set<std::string> statuses =
      statusesListed(linesBetween(help.output, "Exit status:", ""), std::regex(R"(^  (\S+)\s)"));
  ASSERT_TRUE(statuses.contains("3")) << help.output;
  EXPECT_EQ(
      statusesListed(linesBetween(fileBytes(kSource / "examples/KSTGUIDE.TXT"), "19. Exit statuses", "20. "),
                     std::regex(R"(^  (\d+(?: \+ N)?)  )")),
      statuses)
      << "the guide";
  const std::vector<std::string> page =
      linesBetween(fileBytes(kSource / "man/kestran.1"), ".SH EXIT STATUS", ".SH");
  std::vector<std::string> entries;
  for (std::size_t i = 1; i < page.size(); ++i) {
    if (page[i - 1] == ".TP") entries.push_back(page[i]);
  }
  EXPECT_EQ(statusesListed(entries, std::regex(R"(^\.B (\d+(?: \+ N)?)$)")), statuses) << "the manual page";
}

// A terminal the program cannot use is refused with the lines the documents quote, and the status
// they give. (The message for a machine without any terminfo database cannot be made here.)
TEST(DocumentedCommandLine, AnUnusableTerminalIsRefusedWithTheLinesTheDocumentsQuote) {
  if (!testing::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::pair<const char*, std::vector<std::pair<std::string, std::string>>>> terminals = {
      // The session puts these words before the program's name: env takes TERM out of what it inherits.
      {"unset", {{"env -u TERM LC_ALL", "C.UTF-8"}}},
      // A type no terminfo database describes, by the name the documents give it.
      {"NAME", {{"TERM", "NAME"}}},
      {"dumb", {{"TERM", "dumb"}}},
  };
  for (const auto& [what, environment] : terminals) {
    SCOPED_TRACE(what);
    testing::TmuxSession tmux;
    tmux.start({.environment = environment, .errorFile = "errors.txt"});
    const std::optional<int> status = tmux.waitForExitStatus();
    ASSERT_TRUE(status.has_value()) << tmux.dump();
    const std::string errors = tmux.fileText("errors.txt");
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = errors.find('\n', at)) != std::string::npos; at = end + 1) {
      lines.push_back(errors.substr(at, end - at));
    }
    ASSERT_EQ(lines.size(), 3u) << errors;
    for (const std::string& line : lines) {
      guideSays(line);
      manualSays(line);
    }
    const std::map<std::string, std::string> ended = {{"status", std::to_string(*status)}};
    guideSays(filled("ends with exit status {status} and three lines on standard error", ended));
    manualSays(filled("writes three lines on standard error and exits with status {status}.", ended));
  }
}

}  // namespace
}  // namespace kestran
