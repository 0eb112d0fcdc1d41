// The Debian package: what debian/ says agrees with the rest of the tree, and, where the machine can
// (root, debhelper, lintian and mmdebstrap, and a Debian mirror), the package is built with make
// deb, found clean by lintian, installed with apt into a clean Debian 12 and tried there as a
// newcomer tries it: the versions, the manual page, and the README's walk-through on the installed
// sample files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_kit.h"

namespace kestran::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = KESTRAN_SOURCE_DIR;

struct Shell {
  int status;
  std::string output;  // standard output and standard error together
};

Shell shell(const std::string& command) {
  FILE* pipe = popen(("( " + command + " ) 2>&1").c_str(), "r");
  if (pipe == nullptr) return {-1, "(the shell could not be started)"};
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string quoted(const std::string& text) {
  return "'" + std::regex_replace(text, std::regex("'"), "'\\''") + "'";
}

// The packages of debian-packages.txt whose group is one of `groups`.
std::set<std::string> listedPackages(const std::set<std::string>& groups) {
  std::istringstream list(fileBytes(kSource / "debian-packages.txt"));
  std::set<std::string> packages;
  for (std::string line; std::getline(list, line);) {
    std::istringstream words(line);
    std::string package, group;
    if (words >> package >> group && package[0] != '#' && groups.contains(group)) packages.insert(package);
  }
  return packages;
}

// The names in a field of debian/control, such as Build-Depends, without versions or debhelper's
// compatibility level.
std::set<std::string> controlField(const std::string& field) {
  const std::string control = fileBytes(kSource / "debian/control");
  const std::size_t at = control.find("\n" + field + ":");
  if (at == std::string::npos) return {};
  std::string value;
  std::istringstream lines(control.substr(at + field.size() + 2));
  for (std::string line; std::getline(lines, line);) {
    if (!value.empty() && !line.starts_with(" ")) break;
    value += line + " ";
  }
  std::set<std::string> names;
  std::istringstream items(std::regex_replace(value, std::regex(R"(\([^)]*\))"), ""));
  for (std::string item; std::getline(items, item, ',');) {
    item = std::regex_replace(item, std::regex(R"(^\s+|\s+$)"), "");
    if (!item.empty() && !item.starts_with("debhelper-compat")) names.insert(item);
  }
  return names;
}

// What builds the package is what builds the program and its companion: a package added to those
// groups of debian-packages.txt, and not to the package's Build-Depends, is caught here.
TEST(DebianPackage, BuildDependsAreTheProgramAndCompanionPackages) {
  EXPECT_EQ(controlField("Build-Depends"), listedPackages({"program", "companion"}));
  const std::string control = fileBytes(kSource / "debian/control");
  EXPECT_NE(control.find("${shlibs:Depends}"), std::string::npos) << "Depends from the libraries it links";
}

// The version CMakeLists.txt gives the project.
std::string projectVersion() {
  std::smatch project;
  const std::string cmake = fileBytes(kSource / "CMakeLists.txt");
  return std::regex_search(cmake, project, std::regex(R"(project\(kestran VERSION ([0-9.]+))"))
             ? project[1].str()
             : "";
}

// The package's version is the program's.
TEST(DebianPackage, ChangelogVersionIsTheProjectVersion) {
  std::smatch changelog;
  const std::string log = fileBytes(kSource / "debian/changelog");
  ASSERT_TRUE(std::regex_search(log, changelog, std::regex(R"(^kestran \(([^)]+)\))")));
  ASSERT_FALSE(projectVersion().empty());
  EXPECT_EQ(changelog[1].str(), projectVersion());
}

// The copyright file carries the LICENSE of the tree: its copyright line and its text.
TEST(DebianPackage, CopyrightFileHoldsTheLicense) {
  const std::string copyright = fileBytes(kSource / "debian/copyright");
  std::istringstream license(fileBytes(kSource / "LICENSE"));
  std::string line, text;
  std::getline(license, line);  // the licence's name
  std::string holder;
  while (std::getline(license, line)) {
    if (line.starts_with("Copyright (c) ")) {
      holder = line.substr(std::string("Copyright (c) ").size());
    } else if (!holder.empty()) {
      text += line.empty() ? " .\n" : " " + line + "\n";
    }
  }
  ASSERT_FALSE(holder.empty());
  EXPECT_NE(copyright.find("Copyright: " + holder + "\n"), std::string::npos) << holder;
  text = std::regex_replace(text, std::regex(R"(^ \.\n)"), "");  // the blank line after the holder
  EXPECT_NE(copyright.find("License: Expat\n" + text), std::string::npos) << text;
}

// The README's walk-through scripts for the pipe console, as it gives them.
std::vector<std::string> walkThroughScripts() {
  std::istringstream readme(fileBytes(kSource / "README.md"));
  const std::regex script(R"(^    printf '(.*)' \| \.\./build/kestran >/dev/null$)");
  std::vector<std::string> scripts;
  for (std::string line; std::getline(readme, line);) {
    std::smatch m;
    if (std::regex_match(line, m, script)) scripts.push_back(m[1]);
  }
  return scripts;
}

// The command that runs a walk-through script with `kestran`, its standard input from a file, in a
// fresh folder that holds a copy of the sample files, and prints what it printed.
std::string walkThrough(const std::string& kestran, const std::string& samples, const std::string& folder,
                        const std::string& script) {
  return "rm -rf " + folder + " && mkdir -p " + folder + " && cp " + samples + "/DEMO*.WS " + folder +
         " && cd " + folder + " && printf " + quoted(script) + " > keys.txt && " + kestran +
         " < keys.txt >/dev/null; cat printer.txt";
}

TEST(DebianPackage, InstallsInACleanDebianAndRunsThere) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root (sudo make test) to install the package in a clean Debian";
  for (const char* tool : {"mmdebstrap", "dpkg-buildpackage", "dh", "lintian"}) {
    if (shell(std::string("command -v ") + tool).status != 0) {
      GTEST_SKIP() << "needs " << tool << " (debian-packages.txt lists it; sudo make test installs it)";
    }
  }
  // What make deb needs to build it: build-essential and the Build-Depends.
  const Shell buildable = shell("cd " + quoted(kSource.string()) + " && dpkg-checkbuilddeps");
  if (buildable.status != 0) GTEST_SKIP() << buildable.output << "(sudo make deb installs them)";
  TempDir dir;
  const std::string out = (dir.path() / "deb").string();
  const Shell built = shell("make -C " + quoted(kSource.string()) + " deb DEB_DIR=" + quoted(out) +
                            " PACKAGE_INSTALL= JOBS=4");
  ASSERT_EQ(built.status, 0) << built.output;
  std::smatch named;
  ASSERT_TRUE(std::regex_search(built.output, named, std::regex(R"(the package: (\S+\.deb))")))
      << built.output;
  const std::string deb = named[1];
  EXPECT_TRUE(fs::is_regular_file(deb)) << deb;
  EXPECT_FALSE(fs::exists(kSource / "obj-x86_64-linux-gnu")) << "the work tree is left as it was";
  EXPECT_FALSE(fs::exists(kSource / "debian/kestran")) << "the work tree is left as it was";

  // lintian finds no error and no warning.
  const Shell lint = shell("lintian " + quoted(deb));
  EXPECT_EQ(lint.status, 0) << lint.output;
  EXPECT_FALSE(std::regex_search(lint.output, std::regex("(^|\n)[EW]: "))) << lint.output;

  // A clean Debian 12 with apt and man, the package installed there with apt, which brings the
  // libraries it depends on.
  const std::string root = (dir.path() / "debian").string();
  const Shell made =
      shell("mmdebstrap --quiet --variant=apt --include=man-db --customize-hook=" +
            quoted("copy-in " + deb + " /tmp") + " --customize-hook=" +
            quoted("chroot \"$1\" apt-get install --yes --quiet /tmp/" + fs::path(deb).filename().string()) +
            " bookworm " + quoted(root));
  ASSERT_EQ(made.status, 0) << made.output;
  auto inside = [&](const std::string& command) {
    return shell("chroot " + quoted(root) + " sh -c " + quoted(command));
  };

  const std::string version = projectVersion();
  EXPECT_EQ(inside("kestran --version").output, "kestran " + version + "\n");
  EXPECT_EQ(inside("kestran-files --version").output, "kestran-files " + version + "\n");
  for (const char* page : {"kestran", "kestran-files"}) {
    const Shell where = inside(std::string("man -w ") + page);
    EXPECT_EQ(where.output, std::string("/usr/share/man/man1/") + page + ".1.gz\n") << page;
  }
  for (const char* doc :
       {"KSTGUIDE.TXT", "README.md", "DEMOROLL.WS", "DEMOFRM1.WS", "DEMOFRM3.WS", "copyright"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::path(root) / "usr/share/doc/kestran" / doc)) << doc;
  }
  // The installed page names the installed guide.
  const Shell page = inside("zcat /usr/share/man/man1/kestran.1.gz");
  EXPECT_NE(page.output.find("/usr/share/doc/kestran/KSTGUIDE.TXT"), std::string::npos);

  // The walk-through, standard input from a file, in a copy of the installed samples: it prints
  // there what the built program prints here.
  const std::vector<std::string> scripts = walkThroughScripts();
  ASSERT_EQ(scripts.size(), 3u) << "the README's walk-through";
  for (const std::string& script : scripts) {
    SCOPED_TRACE(script);
    const Shell there = inside(walkThrough("kestran", "/usr/share/doc/kestran", "/tmp/walk", script));
    const Shell here = shell(walkThrough(quoted(KESTRAN_BINARY), quoted((kSource / "examples").string()),
                                         quoted((dir.path() / "walk").string()), script));
    EXPECT_EQ(there.status, 0) << there.output;
    EXPECT_FALSE(there.output.empty());
    EXPECT_EQ(there.output, here.output);
  }

  // And apt removes it cleanly.
  EXPECT_EQ(inside("apt-get remove --yes --quiet kestran").status, 0);
  EXPECT_FALSE(fs::exists(fs::path(root) / "usr/bin/kestran"));
  EXPECT_FALSE(fs::exists(fs::path(root) / "usr/bin/kestran-files"));
}

}  // namespace
}  // namespace kestran::testing
