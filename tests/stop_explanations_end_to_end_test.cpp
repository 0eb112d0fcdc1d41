// What the built program writes on standard error when it stops on a list or letter it cannot use:
// the stop message, then plain lines that say which file, what was asked for and what the list holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/envelope_stream.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::crlf;
using testing::ProgramOptions;
using testing::ProgramRun;
using testing::runProgram;
using testing::TempDir;

// The colour menu, the two information screens, and the letter set-up for LIST.WS and LETTER.TXT
// (no reloading, index NONE, standard paper, no extra lines, numbered pages), ending at the pause
// question.
const std::string kLetterSetup = "1\n\nY\nLET\nLIST.WS\nLETTER.TXT\nN\nNONE\nY\n0\nY\n";
// The envelope dialog for LIST.WS (#10, return address as given), ending at the pause question.
const std::string kEnvelopeSetup = "1\n\nY\nENV\nLIST.WS\n\n";

struct StopCase {
  const char* what;
  std::string input;
  std::string errors;  // standard error, tones left out
};

TEST(StopExplanationsEndToEnd, EachStopSaysWhyOnStandardError) {
  TempDir dir;
  // Entries 1 to 3 after a return address.
  dir.write("LIST.WS", crlf({"RET", "Club", "-", "1*", "Ann", "-", "Dear Ann", "2*", "Bo", "-", "Dear Bo",
                             "3*", "Cy", "-", "Dear Cy"}));
  dir.write("LETTER.TXT", crlf({"Hello."}));
  dir.write("NORET.WS", crlf({"1*", "Ann", "-", "Dear Ann"}));
  dir.write("NOEND.WS", crlf({"1*", "Ann", "2 Oak Row"}));
  dir.write("LAST.WS", crlf({"16777215*", "Zed", "-", "Dear Zed"}));
  dir.write("LATERET.WS", crlf({"1*", "Ann", "-", "Dear Ann", "RET", "Kestran Club", "-"}));
  const std::string where = std::filesystem::canonical(dir.path()).string();
  const std::string stop = " at address 1C4A:0E37\n";

  const StopCase cases[] = {
      {"a missing list", "1\n\nY\nLET\nNOPE.WS\n",
       "File not found" + stop + "KESTRAN looked for NOPE.WS in " + where +
           ": no file there has that name, in capitals or small letters.\n"
           "Check the name, or start KESTRAN in the directory that holds the file.\n"},
      {"a missing letter", "1\n\nY\nLET\nLIST.WS\nnope.let\n",
       "File not found" + stop + "KESTRAN looked for NOPE.LET in " + where +
           ": no file there has that name, in capitals or small letters.\n"
           "Check the name, or start KESTRAN in the directory that holds the file.\n"},
      {"a letter addressee above every entry", kLetterSetup + "CONT\nSEL\nNONE\nY\nJune 1\n\n7\n",
       "Input past end" + stop +
           "A letter for addressee 7 takes the first entry numbered above 6, and LIST.WS has none. Its "
           "highest "
           "entry number is 3.\n"},
      {"an envelope addressee no line starts with", kEnvelopeSetup + "Y\nCONT\nSEL\nNONE\n5\n",
       "Input past end" + stop +
           "An envelope for addressee 5 takes the first line that starts with 5, and LIST.WS has none. Its "
           "highest entry number is 3.\n"},
      {"a batch of letters past the end of the list",
       kLetterSetup + "CONT\nBATCH\n10\nNONE\nY\nJune 1\n\n2\nY\nY\n",
       "Input past end" + stop +
           "The batch ran past the end of LIST.WS: the list has no entry after 3.\n"
           "The last letter printed whole is for entry 3 of LIST.WS (Cy).\n"
           "LIST.WS has no entry after it: there is nothing to go on with.\n"},
      {"a batch of envelopes past the end of the list", kEnvelopeSetup + "Y\nCONT\nBATCH\n10\nNONE\n2\nY\n",
       "Input past end" + stop +
           "The batch ran past the end of LIST.WS: the list has no entry after 3.\n"
           "The last envelope printed whole is for entry 3 of LIST.WS (Cy).\n"
           "LIST.WS has no entry after it: there is nothing to go on with.\n"},
      {"an envelope addressee above a RET entry that is not the first, with the return address",
       "1\n\nY\nENV\nLATERET.WS\n\nY\nCONT\nSEL\nNONE\n1\n",
       "Input past end" + stop +
           "An envelope for addressee 1 takes the first line below the RET entry that starts with 1, and "
           "LATERET.WS has none. Its highest entry number is 1.\n"
           "With the return address printed, the entries above the RET entry are never reached: put the RET "
           "entry first.\n"},
      {"a return address the list does not have", "1\n\nY\nENV\nNORET.WS\n\nY\nCONT\nSEL\nNONE\n1\n",
       "Input past end" + stop + "NORET.WS has no return address: none of its lines is \"RET\" alone.\n"},
      {"an entry without its \"-\"", "1\n\nY\nENV\nNOEND.WS\n\nN\nCONT\nSEL\nNONE\n1\n",
       "Input past end" + stop + "NOEND.WS ends inside an entry: no line \"-\" follows its address lines.\n"},
      {"a batch of envelopes at the last number that can be counted to",
       "1\n\nY\nENV\nLAST.WS\n\nN\nCONT\nBATCH\n5\nNONE\n16777215\nY\n",
       "Input past end" + stop +
           "The envelopes of a run end at addressee 16777215: no larger number can be counted to one by "
           "one.\n"
           "The last envelope printed whole is for entry 16777215 of LAST.WS (Zed).\n"
           "LAST.WS has no entry after it: there is nothing to go on with.\n"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run = runProgram(c.input, ProgramOptions{dir.path(), "", {}});
    EXPECT_EQ(run.status, 1);
    std::string errors = run.errors;
    errors.erase(std::remove(errors.begin(), errors.end(), '\a'), errors.end());
    EXPECT_EQ(errors, c.errors);
    // The screen shows the stop message alone, as it always has.
    const auto screens = run.screens();
    ASSERT_FALSE(screens.empty());
    const std::string message = c.errors.substr(0, c.errors.find('\n'));
    EXPECT_NE(std::find(screens.back().begin(), screens.back().end(), message), screens.back().end());
    EXPECT_EQ(run.output.find("KESTRAN looked for"), std::string::npos);
    EXPECT_EQ(run.output.find("highest entry"), std::string::npos);
  }
}

// A batch of letters or envelopes that ends before its last entry says where to go on: the last entry
// on paper whole, and the addressee number that goes on from there. What is on paper is read from
// the printer file, which holds whole lines only: every letter (and every envelope) of these lists
// prints the same bytes, so the file's size tells how many were printed whole.
TEST(StopExplanationsEndToEnd, AStoppedBatchSaysWhereToGoOn) {
  const std::vector<std::string> address = {"Ann Able", "Oak Lane"};
  // Entries 1 to `count` alike but for their numbers, which no letter or envelope prints.
  const auto list = [&](int count) {
    std::string text;
    for (int n = 1; n <= count; ++n)
      text += crlf({std::to_string(n) + "*", address[0], address[1], "-", "Dear friend"});
    return text;
  };
  const std::string question = " to ENTER YOUR ADDRESSEE NUMBER (A NUMERAL/NONE).\n";
  // Letters: a continuous batch larger than the list, from entry 1.
  const std::string letters =
      "1\n\nY\nLET\nLIST.TXT\nLETTER.TXT\nN\nNONE\nY\n0\nY\nCONT\nBATCH\n99999\nNONE\nY\nJune 1\n\n1\nY\nY\n";
  const std::string envelopes = testing::toEnvelopeBatch("99999");
  struct End {
    const char* what;
    bool letters;
    int entries;
    int signal;                   // sent once the printer file has had its first block
    std::uint64_t fileSizeLimit;  // a printer fault: the file may grow no further
    int status;
  };
  const End ends[] = {
      {"Ctrl-C in a batch of letters", true, 4000, SIGINT, 0, 130},
      {"Ctrl-C in a batch of envelopes", false, 4000, SIGINT, 0, 130},
      {"SIGTERM in a batch of letters", true, 4000, SIGTERM, 0, 143},
      {"SIGTERM in a batch of envelopes", false, 4000, SIGTERM, 0, 143},
      {"a printer fault in a batch of letters", true, 400, 0, 20000, 1},
      {"a printer fault in a batch of envelopes", false, 400, 0, 20000, 1},
      {"Input past end in a batch of letters", true, 5, 0, 0, 1},
      {"Input past end in a batch of envelopes", false, 5, 0, 0, 1},
  };
  for (const End& e : ends) {
    SCOPED_TRACE(e.what);
    TempDir dir;
    dir.write("LIST.TXT", list(e.entries));
    dir.write("LETTER.TXT", crlf({"We meet on Friday.", "", "The Club"}));
    // The bytes of the first letter or envelope and of each after it (a letter after the first starts
    // a line higher on continuous paper), from runs of one and of two.
    std::uintmax_t sizes[2] = {0, 0};
    for (const int count : {1, 2}) {
      TempDir few;
      few.write("LIST.TXT", list(count));
      few.write("LETTER.TXT", crlf({"We meet on Friday.", "", "The Club"}));
      runProgram(e.letters ? letters : envelopes, ProgramOptions{few.path(), "out.txt", {}});
      sizes[count - 1] = std::filesystem::file_size(few.path() / "out.txt");
    }
    const std::uintmax_t first = sizes[0];
    const std::uintmax_t each = sizes[1] - sizes[0];
    ASSERT_GT(each, 0u);
    ProgramOptions options{dir.path(), "out.txt", {}};
    options.signal = e.signal;
    options.signalWhenFile = dir.path() / "out.txt";
    options.fileSizeLimit = e.fileSizeLimit;
    const ProgramRun run = runProgram(e.letters ? letters : envelopes, options);
    EXPECT_EQ(run.status, e.status) << run.errors;
    const std::uintmax_t printed = std::filesystem::file_size(dir.path() / "out.txt");
    ASSERT_GE(printed, first) << "the stop came after the first entry";
    const auto whole = static_cast<long>(1 + (printed - first) / each);
    const bool torn = (printed - first) % each != 0;
    if (e.signal != 0 || e.fileSizeLimit != 0) {
      ASSERT_LT(whole, e.entries) << "the stop came before the last entry";
    } else {
      ASSERT_EQ(whole, e.entries);
    }
    const std::string kind = e.letters ? "letter" : "envelope";
    const std::string last = "The last " + kind + " printed whole is for entry " + std::to_string(whole) +
                             " of LIST.TXT (Ann Able).\n";
    const std::string next = std::to_string(whole + 1);
    std::string errors = run.errors;
    errors.erase(std::remove(errors.begin(), errors.end(), '\a'), errors.end());
    if (whole == e.entries) {
      EXPECT_TRUE(
          errors.ends_with(last + "LIST.TXT has no entry after it: there is nothing to go on with.\n"))
          << errors;
    } else {
      // Stopped inside the next one, or, where the file ends on a whole one, between the two.
      const std::string again =
          "was not printed whole.\nTo print it again and go on from there, answer " + next + question;
      const std::string inside = "The " + kind + " for entry " + next + " of LIST.TXT ";
      // A letter's first line is known once it is printed; an envelope's from its preview.
      const bool stoppedInside = errors.ends_with(last + inside + "(Ann Able) " + again) ||
                                 (e.letters && errors.ends_with(last + inside + again));
      const bool between = errors.ends_with(last + "To go on from the next entry, answer " + next + question);
      EXPECT_TRUE(torn ? stoppedInside : stoppedInside || between) << errors;
    }
    // Nothing of it on the screen: the screen shows the stop alone.
    EXPECT_EQ(run.output.find("printed whole"), std::string::npos);
  }
}

// Two imports joined: entries 100 to 105 and 113 to 118. A batch of envelopes takes each next number
// and stops at the gap; the advice names the entry after it, which answering goes on from. A letter
// takes the next entry above its number, so a batch of letters runs over the gap; stopped before it,
// it is told to answer the entry after the gap too.
TEST(StopExplanationsEndToEnd, AStopAtAGapNamesTheEntryAfterIt) {
  const std::vector<int> joined = {100, 101, 102, 103, 104, 105, 113, 114, 115, 116, 117, 118};
  const auto list = [](const std::vector<int>& numbers, int streetOf102) {
    std::vector<std::string> lines;
    for (const int n : numbers) {
      lines.insert(lines.end(), {std::to_string(n) + "*", "Member " + std::to_string(n)});
      if (n == 102 && streetOf102 != 0) lines.push_back(std::to_string(streetOf102) + " Oak Row");
      lines.insert(lines.end(), {"-", "Dear member"});
    }
    return crlf(lines);
  };
  const std::string question = " to ENTER YOUR ADDRESSEE NUMBER (A NUMERAL/NONE).\n";
  const std::string stop = "Input past end at address 1C4A:0E37\n";
  const std::string stopAt106 =
      stop +
      "An envelope for addressee 106 takes the first line that starts with 106, and LIST.WS has none. A "
      "batch of envelopes takes each next number in turn. Its highest entry number is 118.\n"
      "The last envelope printed whole is for entry 105 of LIST.WS (Member 105).\n";
  struct GapCase {
    const char* what;
    std::vector<int> numbers;
    int streetOf102;  // a street of entry 102 that starts with a number, or 0
    std::string input;
    int status;
    std::string errors;
  };
  const GapCase cases[] = {
      {"a batch of envelopes stopped at the gap", joined, 0, kEnvelopeSetup + "N\nCONT\nBATCH\n10\nNONE\n104\nY\n", 1,
       stopAt106 + "LIST.WS has no entry from 106 to 112 that an envelope reaches: the next is 113.\n" +
           "To go on from the next entry, answer 113" + question},
      // Answering 113 would print entry 102 again: the envelope lookup meets its street first.
      {"the entry after the gap behind a street of its number", joined, 113,
       kEnvelopeSetup + "N\nCONT\nBATCH\n10\nNONE\n104\nY\n", 1,
       stopAt106 + "LIST.WS has no entry from 106 to 113 that an envelope reaches: the next is 114.\n" +
           "To go on from the next entry, answer 114" + question},
      {"a batch of envelopes stopped at one missing number", {104, 105, 107, 108}, 0,
       kEnvelopeSetup + "N\nCONT\nBATCH\n10\nNONE\n104\nY\n", 1,
       stop +
           "An envelope for addressee 106 takes the first line that starts with 106, and LIST.WS has none. A "
           "batch of envelopes takes each next number in turn. Its highest entry number is 108.\n"
           "The last envelope printed whole is for entry 105 of LIST.WS (Member 105).\n"
           "LIST.WS has no entry 106 that an envelope reaches: the next is 107.\n"
           "To go on from the next entry, answer 107" +
           question},
      {"a paused batch of letters before the gap", joined, 0,
       "1\n\nY\nLET\nLIST.WS\nLETTER.TXT\nN\nNONE\nY\n0\nY\nPAUSE\nBATCH\n2\nNONE\nY\nJune 1\n\n105\nY\nY\n", 130,
       "*Break*\nThe last letter printed whole is for entry 105 of LIST.WS (Member 105).\n"
       "To go on from the next entry, answer 113" + question},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("LIST.WS", list(c.numbers, c.streetOf102));
    dir.write("LETTER.TXT", crlf({"Hello."}));
    const ProgramRun run = runProgram(c.input, ProgramOptions{dir.path(), "", {}});
    EXPECT_EQ(run.status, c.status);
    std::string errors = run.errors;
    errors.erase(std::remove(errors.begin(), errors.end(), '\a'), errors.end());
    EXPECT_EQ(errors, c.errors);
  }
}

// The entry's first line comes from the list, in code page 437; standard error has it in UTF-8.
TEST(StopExplanationsEndToEnd, WhereToGoOnQuotesTheListInUtf8) {
  TempDir dir;
  dir.write("ACC.WS", crlf({"1*",
                            "Jos\x82 \x9A"
                            "ber",
                            "-", "Dear Jos\x82", "2*", "Bo", "-", "Dear Bo"}));
  // A paused batch of envelopes: the input ends at the question before the second.
  const ProgramRun run = runProgram("1\n\nY\nENV\nACC.WS\n\nN\nPAUSE\nBATCH\n2\nNONE\n1\nY\n",
                                    ProgramOptions{dir.path(), "", {}});
  EXPECT_EQ(run.status, 130);
  std::string errors = run.errors;
  errors.erase(std::remove(errors.begin(), errors.end(), '\a'), errors.end());
  EXPECT_EQ(errors,
            "*Break*\n"
            "The last envelope printed whole is for entry 1 of ACC.WS (Jos\u00e9 \u00dcber).\n"
            "To go on from the next entry, answer 2 to ENTER YOUR ADDRESSEE NUMBER (A NUMERAL/NONE).\n");
}

// A typed name that is no DOS name: the name, what makes it none, and the remedy. A name the program
// refuses is a Bad file number; one it takes (cut to the 8.3 form, or with a character no DOS name
// holds) is only not found, and says what makes it no DOS name below what was looked for.
TEST(StopExplanationsEndToEnd, ANameThatIsNoDosNameSaysWhatMakesItNone) {
  TempDir dir;
  // The files of the long names are there, so that nothing but the name's form keeps them from the
  // program. (A name with a blank or a star is found where the directory has it.)
  std::filesystem::create_directory(dir.path() / "mail");
  dir.write("mail/ROLL.WS", crlf({"1*", "Ann", "-", "Dear Ann"}));
  dir.write("ROLLCALLS.WS", crlf({"1*", "Ann", "-", "Dear Ann"}));
  dir.write("ROLL.TEXT", crlf({"1*", "Ann", "-", "Dear Ann"}));
  const std::string where = std::filesystem::canonical(dir.path()).string();
  const std::string absolute = where + "/mail/ROLL.WS";
  const std::string rule =
      "A DOS name has up to 8 characters, then a point and up to 3 more (such as ROLL.TXT);\n"
      "KESTRAN opens files by such names in the directory it was started in.\n"
      "Copy or rename the file to such a name in that directory, or start KESTRAN in the file's folder.\n";
  const std::string badNumber = "Bad file number at address 1C4A:0E37\n";
  const auto notFound = [&](const std::string& wanted) {
    return "File not found at address 1C4A:0E37\nKESTRAN looked for " + wanted + " in " + where +
           ": no file there has that name, in capitals or small letters.\n"
           "Check the name, or start KESTRAN in the directory that holds the file.\n";
  };
  struct NameCase {
    const char* what;
    std::string typed;
    std::string errors;
  };
  const NameCase cases[] = {
      {"nine characters before the point", "ROLLCALLS.WS",
       badNumber +
           "\"ROLLCALLS.WS\" is not a DOS file name: it has more than 8 characters before the point.\n" +
           rule},
      {"four after it, cut to three", "ROLL.TEXT",
       notFound("ROLL.TEX") +
           "\"ROLL.TEXT\" is not a DOS file name: it has more than 3 characters after the point.\n" + rule},
      {"a folder", "mail/ROLL.WS",
       badNumber + "\"mail/ROLL.WS\" is not a DOS file name: a folder is named in it.\n" + rule},
      {"a short folder, taken as part of the name", "m/ROLL.WS",
       notFound("M/ROLL.WS") + "\"m/ROLL.WS\" is not a DOS file name: a folder is named in it.\n" + rule},
      {"a drive that is no letter", "MAIL:ROLL.WS",
       badNumber +
           "\"MAIL:ROLL.WS\" is not a DOS file name: what stands before the colon is not a drive letter.\n" +
           rule},
      {"a drive with a folder", "C:\\MAIL\\ROLL.WS",
       badNumber + "\"C:\\MAIL\\ROLL.WS\" is not a DOS file name: a folder is named in it.\n" + rule},
      {"an absolute path", absolute,
       badNumber + "\"" + absolute + "\" is not a DOS file name: a folder is named in it.\n" + rule},
      {"a blank", "MY ROLL.WS",
       notFound("MY ROLL.WS") +
           "\"MY ROLL.WS\" is not a DOS file name: it holds a blank, which no DOS name can "
           "hold.\n" +
           rule},
      {"a star", "ROLL*.WS",
       notFound("ROLL*.WS") +
           "\"ROLL*.WS\" is not a DOS file name: it holds \"*\", which no DOS name can hold.\n" + rule},
      {"a point first", ".WS",
       badNumber + "\".WS\" is not a DOS file name: it begins with its point.\n" + rule},
      {"two points", "ROLL.OLD.WS",
       badNumber + "\"ROLL.OLD.WS\" is not a DOS file name: it has more than one point.\n" + rule},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run = runProgram("1\n\nY\nLET\n" + c.typed + "\n", ProgramOptions{dir.path(), "", {}});
    EXPECT_EQ(run.status, 1);
    std::string errors = run.errors;
    errors.erase(std::remove(errors.begin(), errors.end(), '\a'), errors.end());
    EXPECT_EQ(errors, c.errors);
    // The screen shows the stop message alone.
    EXPECT_EQ(run.output.find("DOS name"), std::string::npos);
  }
}

}  // namespace
}  // namespace kestran
