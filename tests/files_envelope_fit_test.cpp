// check --envelope and import --envelope on each envelope: import breaks lines to the room the design
// notes give, check passes what it wrote, and an envelope check does not know is refused. What
// KESTRAN prints on each envelope bears the rooms out in files_pdf_envelope_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "files_paper_rooms.h"
#include "files_run.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

namespace fs = std::filesystem;
using testing::crlf;
using testing::documentedRooms;
using testing::Room;
using testing::fileBytes;
using testing::runFiles;
using testing::TempDir;

// import --envelope breaks each address line to the envelope's room, and check --envelope, which
// KESTRAN's own envelopes bear out above, passes the list it writes.
TEST(EnvelopeFit, ImportBreaksLinesToTheEnvelopeInUse) {
  const std::map<std::string, Room> rooms = documentedRooms();
  TempDir dir;
  dir.write("contacts.csv",
            "Name,Company,Street,City,Postcode,Country\n"
            "Erika Lindqvist,Lindqvist Toll und Partner Handelsgesellschaft mbH und Co KG Niederlassung Berlin Ost,Hauptstrasse 12,"
            "Berlin,10117,Germany\n");
  for (const char* size : {"env10", "env6", "dl", "c6", "c5"}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(rooms.contains(size));
    const std::size_t room = static_cast<std::size_t>(rooms.at(size).characters);
    const testing::FilesRun imported =
        runFiles({"import", "--envelope", size, "-o", "ROLL.TXT", "contacts.csv"}, dir.path());
    ASSERT_EQ(imported.status, 0) << imported.errors;
    const std::string article = size[0] == 'e' ? "an " : "a ";
    EXPECT_NE(imported.errors.find("is longer than the " + std::to_string(room) + " characters of " + article + size +
                                   " envelope's line: broken at a blank"),
              std::string::npos)
        << imported.errors;
    const std::string list = fileBytes(dir.path() / "ROLL.TXT");
    std::size_t longest = 0;
    for (std::size_t at = 0, end; (end = list.find("\r\n", at)) != std::string::npos; at = end + 2)
      longest = std::max(longest, end - at);
    EXPECT_LE(longest, room);
    EXPECT_GT(longest, room / 2) << "broken no shorter than it needs";
    // No line is too long for it; the broken line may make the address too tall for a #6.
    const testing::FilesRun checked = runFiles({"check", "--envelope", size, "ROLL.TXT"}, dir.path());
    EXPECT_EQ(checked.output.find("this address line"), std::string::npos) << checked.output;
    EXPECT_EQ(checked.status, std::string(size) == "env6" ? 1 : 0) << checked.output;
  }
}

TEST(EnvelopeFit, CheckRefusesAnEnvelopeItDoesNotKnow) {
  TempDir dir;
  dir.write("ROLL.TXT", crlf({"1*", "Ann", "-", "Hi"}));
  for (const char* size : {"a4", "c4", "10", "0,26", "10,12", "x,y"}) {
    const testing::FilesRun run = runFiles({"check", "--envelope", size, "ROLL.TXT"}, dir.path());
    EXPECT_EQ(run.status, 2) << size;
    EXPECT_TRUE(run.errors.starts_with("kestran-files: --envelope takes env10, env6, dl, c6, c5, or TAB,LINES, not \"" +
                                       std::string(size) + "\"\n"))
        << run.errors;
  }
  // The tab and line spaces of NONSTD: the room is the line up to column 79.
  dir.write("WIDE.TXT", crlf({"1*", std::string(70, 'w'), "-", "Hi"}));
  EXPECT_EQ(runFiles({"check", "--envelope", "10,26", "WIDE.TXT"}, dir.path()).status, 0);
  EXPECT_NE(runFiles({"check", "--envelope", "11,26", "WIDE.TXT"}, dir.path())
                .output.find("WIDE.TXT:2: this address line has 70 characters: on a NONSTD 11,26 envelope, from column "
                             "11, 69 fit before column 80"),
            std::string::npos);
}

}  // namespace
}  // namespace kestran
