// The first thing make does: checking the Debian packages of debian-packages.txt, and installing,
// asking for or going without what is missing. The package query, the installer and apt itself are
// stand-ins here, so that a package can be "missing" on any machine and nothing is ever installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = KESTRAN_SOURCE_DIR;

// Every package of the list, in its order.
std::vector<std::string> listedPackages() {
  std::ifstream in(kSource / "debian-packages.txt");
  std::vector<std::string> packages;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string package;
    if (words >> package && package[0] != '#') packages.push_back(package);
  }
  return packages;
}

// A folder of stand-ins: a package query that reports the packages of installed.txt, an installer
// that adds to it, and apt-get and apt-cache, put first on the PATH of each run.
class PackageStandIns {
 public:
  // `aptKnowsPackages`: whether apt-cache finds the packages, as it does once its lists are fetched.
  explicit PackageStandIns(const std::vector<std::string>& missing, bool aptKnowsPackages = true) {
    std::string installed;
    for (const std::string& package : listedPackages()) {
      if (std::find(missing.begin(), missing.end(), package) == missing.end()) installed += package + "\n";
    }
    dir_.write("installed.txt", installed);
    script("query",
           "for p; do grep -qxF -- \"$p\" '" + file("installed.txt") + "' && echo \"$p\"; done; exit 0");
    // Adds what it is asked for to the installed packages and notes each call.
    script("install", "echo \"$*\" >> '" + file("install-calls.txt") + "'\nprintf '%s\\n' \"$@\" >> '" +
                          file("installed.txt") + "'");
    script("failing-install", "exit 100");
    script("idle-install", "exit 0");
    script("apt-get",
           "echo \"$*\" >> '" + file("apt-get-calls.txt") +
               "'\n"
               "if [ \"$1\" = install ]; then for p; do case $p in -*|install) ;; *) echo \"$p\" >> '" +
               file("installed.txt") + "';; esac; done; fi");
    script("apt-cache", aptKnowsPackages ? "exit 0" : "echo 'E: No packages found' >&2; exit 100");
  }

  std::string file(const std::string& name) const { return (dir_.path() / name).string(); }
  std::string text(const std::string& name) const { return fileBytes(dir_.path() / name); }

  // The environment of a run: the stand-in query and PATH, and `install` as PACKAGE_INSTALL unless
  // it is null (the default installer then: apt-get, as root).
  std::vector<std::pair<std::string, std::string>> environment(const char* install) const {
    std::vector<std::pair<std::string, std::string>> env = {
        {"PACKAGE_QUERY", file("query")},
        {"PATH", dir_.path().string() + ":" + std::getenv("PATH")},
        // A make around these tests must not hand its job slots to the make they start.
        {"MAKEFLAGS", ""},
        {"MFLAGS", ""},
        {"MAKELEVEL", ""},
    };
    if (install != nullptr) env.push_back({"PACKAGE_INSTALL", *install == '\0' ? "" : file(install)});
    return env;
  }

 private:
  void script(const std::string& name, const std::string& body) const {
    dir_.write(name, "#!/bin/sh\n" + body + "\n");
    fs::permissions(dir_.path() / name, fs::perms::owner_all);
  }
  TempDir dir_;
};

ProgramRun checkPackages(const PackageStandIns& standIns, const char* install, const std::string& command,
                         const std::vector<std::string>& groups) {
  ProgramOptions options{kSource, "", {command}};
  options.arguments.insert(options.arguments.end(), groups.begin(), groups.end());
  options.binary = (kSource / "tools/check-packages").string();
  options.environment = standIns.environment(install);
  return runProgram("", options);
}

// PACKAGE_INSTALL set but empty: nothing is installed, whoever runs it.
TEST(PackageCheck, WithoutAnInstallerStopsOnWhatIsNeededAndGoesOnWithoutTheRest) {
  struct Case {
    const char* what;
    std::vector<std::string> missing;
    bool aptKnowsPackages;
    std::string command;
    std::vector<std::string> groups;
    int status;
    std::string errors;  // exactly, or the first line when the case goes on
  };
  const std::vector<Case> cases = {
      {"all there", {}, true, "make test", {"program", "companion", "tests"}, 0, ""},
      {"the program's",
       {"libncurses-dev"},
       true,
       "make",
       {"program"},
       1,
       "make needs packages that are not installed; run first: sudo apt-get install libncurses-dev\n"},
      {"missing elsewhere", {"clang", "tmux"}, true, "make", {"program"}, 0, ""},
      {"needed and not needed",
       {"tmux", "libgtest-dev", "libcsv-dev"},
       true,
       "make test",
       {"program", "companion", "tests"},
       1,
       "make test needs packages that are not installed; "
       "run first: sudo apt-get install libcsv-dev libgtest-dev tmux\n"},
      {"apt lists not fetched yet",
       {"clang"},
       false,
       "make fuzz",
       {"program", "fuzzing"},
       1,
       "make fuzz needs packages that are not installed; "
       "run first: sudo apt-get update && sudo apt-get install clang\n"},
      {"only what the tests can go without",
       {"groff", "tmux", "libcsv-dev"},
       true,
       "make test",
       {"program", "companion", "tests"},
       0,
       "make test goes on without libcsv-dev tmux groff (sudo apt-get install libcsv-dev tmux groff adds "
       "them):\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PackageStandIns standIns(c.missing, c.aptKnowsPackages);
    const ProgramRun run = checkPackages(standIns, "", c.command, c.groups);
    EXPECT_EQ(run.status, c.status) << run.errors;
    EXPECT_EQ(run.output, "");
    if (c.status == 0 && !c.errors.empty()) {
      // Then one line per package, saying what goes without it.
      ASSERT_EQ(run.errors.substr(0, c.errors.size()), c.errors) << run.errors;
      std::istringstream lines(run.errors.substr(c.errors.size()));
      std::vector<std::string> named;
      for (std::string line; std::getline(lines, line);) named.push_back(line.substr(0, line.find(':')));
      EXPECT_EQ(named, (std::vector<std::string>{"  libcsv-dev", "  tmux", "  groff"})) << run.errors;
    } else {
      EXPECT_EQ(run.errors, c.errors);
    }
    EXPECT_EQ(standIns.text("apt-get-calls.txt"), "");
  }
}

TEST(PackageCheck, AnInstallerIsGivenWhatIsMissingAndMustLeaveNothingMissing) {
  const std::vector<std::string> missing = {"tmux", "libgtest-dev"};
  const std::vector<std::string> groups = {"program", "companion", "tests"};
  {
    const PackageStandIns standIns(missing);
    const ProgramRun run = checkPackages(standIns, "install", "make test", groups);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "make test: installing libgtest-dev tmux\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(standIns.text("install-calls.txt"), "libgtest-dev tmux\n");
  }
  {
    const PackageStandIns standIns(missing);
    const ProgramRun run = checkPackages(standIns, "failing-install", "make test", groups);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "make test: could not install libgtest-dev tmux\n");
  }
  {
    const PackageStandIns standIns(missing);
    const ProgramRun run = checkPackages(standIns, "idle-install", "make test", groups);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "make test: still not installed: libgtest-dev tmux\n");
  }
}

// Without PACKAGE_INSTALL, root installs with apt-get (here the stand-in on the PATH) and anyone else
// is told the command.
TEST(PackageCheck, RootInstallsWithAptGetAndOthersAreToldHow) {
  const PackageStandIns standIns({"libcsv-dev"});
  const ProgramRun run = checkPackages(standIns, nullptr, ".ci/run", {"program", "companion"});
  if (geteuid() == 0) {
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output.rfind(".ci/run: installing libcsv-dev with apt-get\n", 0), 0u) << run.output;
    EXPECT_EQ(standIns.text("apt-get-calls.txt"),
              "update -q\ninstall -y -q --no-install-recommends libcsv-dev\n");
  } else {
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(
        run.errors.rfind(".ci/run goes on without libcsv-dev (sudo apt-get install libcsv-dev adds it", 0),
        0u)
        << run.errors;
    EXPECT_EQ(standIns.text("apt-get-calls.txt"), "");
  }
}

TEST(PackageCheck, AGroupTheListDoesNotHaveIsAMistake) {
  const PackageStandIns standIns({});
  const ProgramRun run = checkPackages(standIns, "", "make", {"program", "tset"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("\"tset\""), std::string::npos) << run.errors;
}

// The source tree, less its builds, in a folder of its own: what make builds there shows in the copy.
class SourceCopy {
 public:
  SourceCopy() {
    for (const fs::directory_entry& entry : fs::directory_iterator(kSource)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("build", 0) == 0 || name == ".git") continue;
      fs::copy(entry.path(), path() / name, fs::copy_options::recursive);
    }
  }
  const fs::path& path() const { return dir_.path(); }
  // Whatever make made: a build folder of any kind.
  std::vector<std::string> builds() const {
    std::vector<std::string> made;
    for (const fs::directory_entry& entry : fs::directory_iterator(path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("build", 0) == 0) made.push_back(name);
    }
    return made;
  }

 private:
  TempDir dir_;
};

ProgramRun make(const SourceCopy& copy, const PackageStandIns& standIns, const std::string& arguments,
                int timeoutSeconds = 60) {
  ProgramOptions options{copy.path(), "", {"-c", "exec make " + arguments}};
  options.binary = "/bin/sh";
  options.environment = standIns.environment("");
  options.timeoutSeconds = timeoutSeconds;
  return runProgram("", options);
}

bool makeInstalled() {
  return std::system("command -v make >/dev/null 2>&1") == 0;
}

TEST(PackageCheck, MakeStopsBeforeBuildingAndGivesTheInstallLine) {
  if (!makeInstalled()) GTEST_SKIP() << "make is not installed";
  const SourceCopy copy;
  struct Case {
    std::string goal;
    std::string missing;
  };
  for (const Case& c : std::vector<Case>{{"", "libncurses-dev"},
                                         {"run", "cmake"},
                                         {"test", "libgtest-dev"},
                                         {"install", "g++"},
                                         {"fuzz", "clang"}}) {
    SCOPED_TRACE("make " + c.goal);
    const PackageStandIns standIns({c.missing});
    const ProgramRun run = make(copy, standIns, c.goal);
    EXPECT_NE(run.status, 0);
    const std::string command = c.goal.empty() ? "make" : "make " + c.goal;
    EXPECT_EQ(run.errors.rfind(
                  command + " needs packages that are not installed; run first: sudo apt-get install " +
                      c.missing + "\n",
                  0),
              0u)
        << run.errors;
    EXPECT_EQ(copy.builds(), std::vector<std::string>{}) << run.output;
  }
}

// Without libcsv, make builds the program and says in one line what it left out.
TEST(PackageCheck, WithoutLibcsvMakeBuildsTheProgramAlone) {
  if (!makeInstalled()) GTEST_SKIP() << "make is not installed";
  const SourceCopy copy;
  const PackageStandIns standIns({"libcsv-dev"});
  // The library is there on this machine; CMake is told to find none, as on a machine without it.
  const ProgramRun run = make(copy, standIns, "JOBS=4 CMAKE_ARGS=-DCMAKE_DISABLE_FIND_PACKAGE_CSV=ON", 900);
  ASSERT_EQ(run.status, 0) << run.output << run.errors;
  std::vector<std::string> leftOut;
  std::istringstream lines(run.errors);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("kestran-files") != std::string::npos) leftOut.push_back(line);
  }
  EXPECT_EQ(leftOut,
            std::vector<std::string>{"kestran-files is left out: it needs libcsv, which is not installed "
                                     "(on Debian: sudo apt-get install libcsv-dev)"})
      << run.errors;
  EXPECT_TRUE(fs::is_regular_file(copy.path() / "build/kestran"));
  EXPECT_FALSE(fs::exists(copy.path() / "build/kestran-files"));
  // The program built runs.
  ProgramOptions help{copy.path(), "", {"--help"}};
  help.binary = (copy.path() / "build/kestran").string();
  EXPECT_EQ(runProgram("", help).status, 0);
}

}  // namespace
}  // namespace kestran::testing
