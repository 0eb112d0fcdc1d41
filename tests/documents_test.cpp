// What a user gets besides the program: the installed tree, the manual pages and the printable guide.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/fatal.h"
#include "support/test_kit.h"
#include "version.h"

namespace kestran {
namespace {

using testing::fileBytes;
namespace fs = std::filesystem;

const fs::path kSource = KESTRAN_SOURCE_DIR;

struct CommandResult {
  int status = -1;
  std::string output;  // standard output and standard error together
};

CommandResult runShell(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

// The install step of this build into a staging folder, as a packager runs it: every file lands under
// DESTDIR followed by the prefix, nothing outside it, and each file is the one of the source tree; the
// manual pages name the files of this install, under its own prefix, and this build's version.
TEST(Install, PutsProgramPageGuideAndSamplesUnderDestdirAndPrefix) {
  testing::TempDir stage;
  const fs::path destdir = stage.path() / "stage";
  const CommandResult install = runShell("DESTDIR=" + quoted(destdir) + " " + quoted(KESTRAN_CMAKE) +
                                         " --install " + quoted(KESTRAN_BUILD_DIR) + " --prefix /opt/kst");
  ASSERT_EQ(install.status, 0) << install.output;
  ASSERT_TRUE(fs::is_directory(destdir / "opt/kst")) << install.output;
  // Nothing lands beside the prefix.
  for (const fs::directory_entry& entry : fs::directory_iterator(destdir)) {
    EXPECT_EQ(entry.path().filename(), "opt") << entry.path();
  }

  const fs::path root = destdir / "opt/kst";
  struct Program {
    const char* at;     // under the prefix
    const char* built;  // in this build
  };
  std::vector<Program> programs = {{"bin/kestran", KESTRAN_BINARY}};
  std::vector<std::string> pages = {"kestran.1"};
#ifdef KESTRAN_FILES_BINARY
  programs.push_back({"bin/kestran-files", KESTRAN_FILES_BINARY});
  pages.push_back("kestran-files.1");
#endif
  for (const Program& program : programs) {
    ASSERT_TRUE(fs::is_regular_file(root / program.at)) << program.at;
    EXPECT_NE(fs::status(root / program.at).permissions() & fs::perms::owner_exec, fs::perms::none)
        << program.at;
    EXPECT_EQ(fileBytes(root / program.at), fileBytes(program.built)) << program.at;
    // The installed program runs and answers --help.
    const CommandResult help = runShell(quoted(root / program.at) + " --help");
    EXPECT_EQ(help.status, 0) << program.at << ": " << help.output;
    EXPECT_NE(help.output.find("usage: "), std::string::npos) << program.at << ": " << help.output;
  }

  struct Installed {
    const char* at;      // under the prefix
    const char* source;  // in the source tree
  } files[] = {
      {"share/doc/kestran/README.md", "README.md"},
      {"share/doc/kestran/LICENSE", "LICENSE"},
      {"share/doc/kestran/KSTGUIDE.TXT", "examples/KSTGUIDE.TXT"},
      {"share/doc/kestran/DEMOROLL.WS", "examples/DEMOROLL.WS"},
      {"share/doc/kestran/DEMOFRM1.WS", "examples/DEMOFRM1.WS"},
      {"share/doc/kestran/DEMOFRM3.WS", "examples/DEMOFRM3.WS"},
      {"share/doc/kestran/docs/printers.md", "docs/printers.md"},
      {"share/doc/kestran/docs/speed-and-internals.md", "docs/speed-and-internals.md"},
  };
  for (const Installed& file : files) {
    ASSERT_TRUE(fs::is_regular_file(root / file.at)) << file.at;
    EXPECT_EQ(fileBytes(root / file.at), fileBytes(kSource / file.source)) << file.at;
  }

  // A page is the source page line for line, but for the paths of the default install and the
  // version; each path it names under this prefix is a file or folder this install made.
  for (const std::string& page : pages) {
    SCOPED_TRACE(page);
    const fs::path installed = root / "share/man/man1" / page;
    ASSERT_TRUE(fs::is_regular_file(installed));
    std::istringstream source(fileBytes(kSource / "man" / page));
    std::istringstream copy(fileBytes(installed));
    std::string expected, line;
    bool titled = false;
    while (std::getline(source, expected)) {
      ASSERT_TRUE(std::getline(copy, line)) << "ends before: " << expected;
      if (!titled && expected.rfind(".TH ", 0) == 0) {
        titled = true;
        EXPECT_NE(line.find(" \"KESTRAN " + std::string(kVersion) + "\""), std::string::npos) << line;
        continue;
      }
      for (std::size_t at; (at = expected.find("/usr/local")) != std::string::npos;) {
        expected.replace(at, 10, "/opt/kst");
      }
      EXPECT_EQ(line, expected);
    }
    EXPECT_FALSE(std::getline(copy, line)) << "goes on with: " << line;
    EXPECT_TRUE(titled);

    std::string text = fileBytes(installed);
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
    const std::regex path(R"(/opt/kst(/[A-Za-z0-9_.+-]*[A-Za-z0-9_+-])*)");
    for (std::sregex_iterator it(text.begin(), text.end(), path), end; it != end; ++it) {
      EXPECT_TRUE(fs::exists(destdir / it->str().substr(1))) << it->str();
    }
  }
}

std::vector<fs::path> manualPages() {
  std::vector<fs::path> pages;
  for (const fs::directory_entry& entry : fs::directory_iterator(kSource / "man")) {
    if (entry.path().extension() == ".1") pages.push_back(entry.path());
  }
  return pages;
}

// Every manual page renders without a single warning, and names itself as its file does.
TEST(ManualPages, RenderWithoutWarnings) {
  if (runShell("groff --version").status != 0) GTEST_SKIP() << "groff is not installed";
  const std::vector<fs::path> pages = manualPages();
  ASSERT_FALSE(pages.empty());
  for (const fs::path& page : pages) {
    const CommandResult render = runShell("groff -man -ww -z " + quoted(page));
    EXPECT_EQ(render.status, 0) << page;
    EXPECT_EQ(render.output, "") << page;

    std::string name = page.stem().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string text = fileBytes(page);
    EXPECT_EQ(text.rfind(".TH " + name + " 1 ", 0), 0u) << page;
  }
}

// The guide is printed as it stands, on continuous paper or through a sheet printer: plain ASCII
// lines with CR LF ends, none wider than the 80 columns of the paper, and whole pages of 66 lines so
// that each page lands on its own sheet.
TEST(UsersGuide, PrintsAsWholePagesOfEightyColumns) {
  const std::string guide = fileBytes(kSource / "examples/KSTGUIDE.TXT");
  ASSERT_FALSE(guide.empty());
  ASSERT_EQ(guide.substr(guide.size() - 2), "\r\n");
  std::size_t lines = 0;
  for (std::size_t at = 0; at < guide.size();) {
    const std::size_t end = guide.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "line " << lines + 1 << " has no CR LF";
    const std::string line = guide.substr(at, end - at);
    ++lines;
    EXPECT_LE(line.size(), 80u) << "line " << lines;
    for (char c : line) {
      EXPECT_TRUE(c >= 32 && c <= 126)
          << "line " << lines << " holds byte " << int(static_cast<unsigned char>(c));
    }
    at = end + 2;
  }
  EXPECT_EQ(lines % 66, 0u) << lines << " lines";
}

// Each page ends its text with the same footer on its 63rd line, numbered in order of all the pages
// (tools/number-guide-pages writes them), so that a printed page says where it belongs.
TEST(UsersGuide, NumbersEveryPageInItsFooter) {
  const std::string guide = fileBytes(kSource / "examples/KSTGUIDE.TXT");
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < guide.size();) {
    std::size_t end = guide.find("\r\n", at);
    if (end == std::string::npos) end = guide.size();
    lines.push_back(guide.substr(at, end - at));
    at = end + 2;
  }
  const std::size_t pages = lines.size() / 66;
  ASSERT_GT(pages, 1u);
  for (std::size_t page = 0; page < pages; ++page) {
    const std::string number = "Page " + std::to_string(page + 1) + " of " + std::to_string(pages);
    const std::string footer = "KESTRAN User's Guide" + std::string(60 - number.size(), ' ') + number;
    EXPECT_EQ(lines[page * 66 + 62], footer) << "page " << page + 1;
  }
}

// Every message the program can stop with has its own entry, at the start of a line, and the fixed
// place written after it is explained too.
TEST(UsersGuide, ExplainsEveryMessageTheProgramStopsWith) {
  const std::string guide = fileBytes(kSource / "examples/KSTGUIDE.TXT");
  for (std::string_view message :
       {kFileNotFound, kBadFileNumber, kInputPastEnd, kDiskNotReady, kDiskMediaError, kDeviceTimeout,
        kDeviceFault, kOutOfPaper, kOverflow, kIllegalFunctionCall, std::string_view("*Break*")}) {
    EXPECT_NE(guide.find("\r\n" + std::string(message) + " -- "), std::string::npos) << message;
  }
  EXPECT_NE(guide.find("What \" at address ...\" is."), std::string::npos);
  EXPECT_NE(guide.find(std::string(kFaultAddress)), std::string::npos);
}

// The guide's cross-references name sections it has, and its first pages point to the README's
// explanation of the information screen, which the README has.
TEST(UsersGuide, PointsToSectionsThatExist) {
  const std::string guide = fileBytes(kSource / "examples/KSTGUIDE.TXT");
  std::set<int> sections;
  const std::regex heading(R"(\r\n(\d+)\. [A-Z][^\r]*\r\n-+\r\n)");
  for (auto m = std::sregex_iterator(guide.begin(), guide.end(), heading); m != std::sregex_iterator(); ++m) {
    sections.insert(std::stoi((*m)[1]));
  }
  ASSERT_FALSE(sections.empty());
  EXPECT_EQ(*sections.begin(), 1);
  EXPECT_EQ(static_cast<int>(sections.size()), *sections.rbegin()) << "numbered 1 to N without gaps";
  const std::regex reference(R"([Ss]ections?\s+(\d+)(?:\s+to\s+(\d+))?)");
  for (auto m = std::sregex_iterator(guide.begin(), guide.end(), reference); m != std::sregex_iterator();
       ++m) {
    for (int group : {1, 2}) {
      if ((*m)[group].matched) {
        EXPECT_TRUE(sections.contains(std::stoi((*m)[group]))) << (*m)[0];
      }
    }
  }
  const std::string title = "What the information screen refers to";
  const std::size_t pointer = guide.find("\"" + title + "\"");
  ASSERT_NE(pointer, std::string::npos);
  const std::string before = guide.substr(0, pointer);
  EXPECT_LT(std::count(before.begin(), before.end(), '\n'), 2 * 66) << "on the guide's first two pages";
  EXPECT_NE(fileBytes(kSource / "README.md").find("\n## " + title + "\n"), std::string::npos);
}

}  // namespace
}  // namespace kestran
