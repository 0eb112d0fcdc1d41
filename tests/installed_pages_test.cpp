// How an install rewrites a manual page, on pages of our own: the paths of the default install become
// those of this install, and the .TH line takes the build's version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

const std::filesystem::path kSource = KESTRAN_SOURCE_DIR;

TEST(InstalledManualPage, NamesTheFilesOfItsOwnInstallAndTheBuildsVersion) {
  const std::string page =
      ".\\\" A comment before the title.\n"
      ".TH KESTRAN 1 2026-01-01 \"KESTRAN 3.1\" \"User Commands\"\n"
      ".B /usr/local/bin/kestran\n"
      ".I /usr/local/share/doc/kestran/KSTGUIDE.TXT\n"
      "cd /usr/local/share/doc/kestran\n"
      "/usr/local/share/man/man1/kestran.1 and /usr/local/etc/kestran\n";
  struct Case {
    const char* what;
    std::vector<std::string> settings;  // -D settings besides the page and the version
    std::string title;                  // the .TH line's fourth field as it was
    std::string expected;               // the page after its first two lines
  };
  const std::vector<Case> cases = {
      {"another prefix",
       {"-DPREFIX=/opt/kst"},
       "\"KESTRAN 3.1\"",
       ".B /opt/kst/bin/kestran\n"
       ".I /opt/kst/share/doc/kestran/KSTGUIDE.TXT\n"
       "cd /opt/kst/share/doc/kestran\n"
       "/opt/kst/share/man/man1/kestran.1 and /opt/kst/etc/kestran\n"},
      {"a prefix given with its slash, a title without a version",
       {"-DPREFIX=/usr/"},
       "\"KESTRAN\"",
       ".B /usr/bin/kestran\n"
       ".I /usr/share/doc/kestran/KSTGUIDE.TXT\n"
       "cd /usr/share/doc/kestran\n"
       "/usr/share/man/man1/kestran.1 and /usr/etc/kestran\n"},
      {"folders of their own",
       {"-DPREFIX=/usr", "-DBINDIR=sbin", "-DDOCDIR=/srv/doc/kst", "-DMANDIR=/srv/man"},
       "\"KESTRAN 2.0\"",
       ".B /usr/sbin/kestran\n"
       ".I /srv/doc/kst/KSTGUIDE.TXT\n"
       "cd /srv/doc/kst\n"
       "/srv/man/man1/kestran.1 and /usr/etc/kestran\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string source = page;
    source.replace(source.find("\"KESTRAN 3.1\""), 13, c.title);
    dir.write("kestran.1", source);
    ProgramOptions options{dir.path(), "", {"-DPAGE=kestran.1", "-DOUTPUT=installed.1", "-DVERSION=9.8"}};
    options.arguments.insert(options.arguments.end(), c.settings.begin(), c.settings.end());
    options.arguments.insert(options.arguments.end(),
                             {"-P", (kSource / "cmake/installed_manual_page.cmake").string()});
    options.binary = KESTRAN_CMAKE;
    const ProgramRun run = runProgram("", options);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(fileBytes(dir.path() / "installed.1"),
              ".\\\" A comment before the title.\n"
              ".TH KESTRAN 1 2026-01-01 \"KESTRAN 9.8\" \"User Commands\"\n" +
                  c.expected);
  }
}

}  // namespace
}  // namespace kestran::testing
