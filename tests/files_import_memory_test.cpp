// kestran-files import under a limit on its memory (ulimit -v): what grows with the rows is small
// for each, and when the limit is reached, import says so itself before the system stops it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "files/import/csv_import.h"
#include "files/import/duplicate_addresses.h"
#include "files/io/byte_sources.h"
#include "files/io/files_error.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizers' allocator interface, whose header GCC does not install.
extern "C" void __sanitizer_purge_allocator(void);
#endif

namespace kestran::files {
namespace {

// The sanitizers of the test build keep freed memory aside to catch its use, and so its address
// space; here memory is what is measured, so it is handed back now and then.
void handBackFreedMemory() {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_purge_allocator();
#endif
}

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

std::size_t addressSpaceInUse() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long long pages = 0;
  if (statm) {
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// What `work` says, run in a child process whose address space may grow by `bytes` past what it
// takes now; a refusal is "refused: " and its message; a child that the system stops is said so.
std::string underMemoryLimit(std::size_t bytes, const std::function<std::string()>& work) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const rlim_t most = addressSpaceInUse() + bytes;
    const rlimit limit{most, most};
    std::string said;
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
      said = "no limit";
    } else {
      try {
        said = work();
      } catch (const FilesError& error) {
        said = "refused: " + error.message;
      } catch (const std::bad_alloc&) {
        said = "bad_alloc";
      }
    }
    for (std::size_t at = 0; at < said.size();) {
      const ssize_t written = write(pipeEnds[1], said.data() + at, said.size() - at);
      if (written <= 0) break;
      at += static_cast<std::size_t>(written);
    }
    _exit(0);
  }
  close(pipeEnds[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<std::size_t>(got));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return said + " (the child ended with status " + std::to_string(status) + ")";
  return said;
}

// `count` different addresses, then the first again: the row that had it first.
std::string rememberAddresses(std::size_t count) {
  DuplicateAddresses seen;
  std::vector<std::string> lines(2);
  for (std::size_t i = 0; i < count; ++i) {
    lines[0] = "Person " + std::to_string(i);
    lines[1] = "Elm Street";
    if (seen.earlierRow(lines, i + 2)) return "a false duplicate at row " + std::to_string(i + 2);
    if (i % 65536 == 0) handBackFreedMemory();
  }
  lines[0] = "PERSON  0";
  const std::optional<std::size_t> earlier = seen.earlierRow(lines, count + 2);
  return earlier ? "the same as row " + std::to_string(*earlier) : "no duplicate found";
}

// Two million addresses take some 32 bytes each, under a limit they would have filled at 80.
TEST(FilesImportMemory, MillionsOfAddressesAreComparedInLittleMemoryEach) {
  constexpr std::size_t kAddresses = 2000000;
  EXPECT_EQ(underMemoryLimit(24 * kMegabyte + kAddresses * 48, [] { return rememberAddresses(kAddresses); }),
            "the same as row 2");
}

// With less memory than the addresses need, the import stops with a message that names the row and
// says what to do, instead of being stopped by the system.
TEST(FilesImportMemory, AFullMemoryIsARefusalOfItsOwn) {
  const std::string said = underMemoryLimit(32 * kMegabyte, [] { return rememberAddresses(2000000); });
  ASSERT_TRUE(said.starts_with("refused: row ")) << said;
  const std::string tail =
      " entries fill the memory this process may use, and import keeps about 32 bytes of each to find the "
      "duplicates among them: allow it more (ulimit -v) or import the file in parts";
  EXPECT_TRUE(said.ends_with(tail)) << said;
  // What it held before it stopped: at most 48 bytes an address.
  const std::size_t of = said.find(": the addresses of ");
  ASSERT_NE(of, std::string::npos) << said;
  const std::size_t held = std::stoul(said.substr(of + 19));
  EXPECT_GT(held, 8 * kMegabyte / 48) << said;

  // The whole import passes the refusal on, and writes nothing.
  std::string csv = "Name,Street\r\n";
  for (int i = 0; i < 60000; ++i) csv += "Person " + std::to_string(i) + ",Elm Street\r\n";
  for (const EntryOrder order : {EntryOrder::AsRead, EntryOrder::Postcode}) {
    SCOPED_TRACE(static_cast<int>(order));
    const std::string imported = underMemoryLimit(24 * kMegabyte + kMegabyte, [&] {
      ImportOptions options;
      options.order = order;
      const ImportResult result = importCsv(csv, options);
      return "imported " + std::to_string(result.list.size()) + " bytes";
    });
    EXPECT_TRUE(imported.starts_with("refused: row ")) << imported;
    EXPECT_NE(imported.find("allow it more (ulimit -v)"), std::string::npos) << imported;
  }
}

}  // namespace
}  // namespace kestran::files
