// Measures the mailing list lookups against one plain pass over the same bytes (wc -l): inside one
// process, and as a user meets them, a fresh program driven to the preview of the last entry, with
// `wc -l` and `grep -m1` for that entry's header taking turns with it. Then the memory the program
// needs at two list sizes, and continuous batches of 1,000 to 100,000 letters and envelopes, each
// taking turns with the awk merge beside this file that prints the same bytes (checked), and 100
// envelopes from deep in the 1,000,000-entry list. With KESTRAN_BENCH_MILLION=1 in the environment,
// batches of 1,000,000 too. The merges run with mawk (Debian's default awk) and gawk, each where it
// is installed, or else with the `awk` found first on PATH; the bench names each awk and its version.
// Usage: kestran_bench PATH-TO-KESTRAN
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "mailing/mailing_list.h"
#include "platform/host_directory.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string gProgram;  // the program measured

constexpr int kRepetitions = 11;

double seconds(const std::function<void()>& work) {
  auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A mailing list: a return address, then numbered entries of six lines with CR LF ends; every 997th
// has an address line longer than 255 characters, every street line starts with a house number.
std::uintmax_t writeList(const fs::path& path, int entries) {
  std::ofstream out(path, std::ios::binary);
  out << "RET\r\nKestran Test Bench\r\n1 Long Lane\r\nMillbrook, VT 05999\r\n-\r\n";
  std::string longLine(300, 'x');
  for (int i = 1; i <= entries; ++i) {
    out << i << "*\r\n";
    out << "Addressee Number " << i << (i % 997 == 0 ? longLine : "") << "\r\n";
    out << (i % 900) + 1 << " Quarry Hill Road\r\n";
    out << "Fairhaven, ME 04" << (i % 1000 + 1000) << "\r\n";
    out << "-\r\n";
    out << "Dear Addressee " << i << ":\r\n";
  }
  out.close();
  return fs::file_size(path);
}

struct ChildResult {
  int status = -1;
  long peakKilobytes = 0;
  double seconds = 0;
};

// Runs a program with the given standard input, in a directory, output thrown away (or, for a merge,
// standard output into a file).
ChildResult runChild(const std::vector<std::string>& argv, const std::string& input,
                     const fs::path& directory, const std::string& printer = "",
                     const fs::path& output = {}) {
  fs::path inputFile = directory / "bench-input.txt";
  std::ofstream(inputFile, std::ios::binary) << input;
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(inputFile.c_str(), O_RDONLY);
    int null = open("/dev/null", O_WRONLY);
    int out = output.empty() ? null : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(null, 2);
    setenv("LC_ALL", "C", 1);
    if (chdir(directory.c_str()) != 0) _exit(126);
    if (!printer.empty()) setenv("KESTRAN_PRINTER", printer.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  ChildResult result;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.peakKilobytes = usage.ru_maxrss;
  return result;
}

// Answers from the colour menu to the letter heading preview of one addressee (selective, continuous).
std::string toHeadingPreview(int addressee) {
  return "1\n\nY\nLET\nBENCH.WS\nBENCH.LET\nN\nNONE\nY\n0\nN\nCONT\nSEL\nNONE\nY\n"
         "December 22, 2026\n\n" +
         std::to_string(addressee) + "\nY\n";
}

// Answers from the colour menu to the envelope preview of one addressee (return address, selective):
// the input ends at the question that follows the preview.
std::string toEnvelopePreview(int addressee) {
  return "1\n\nY\nENV\nBENCH.WS\n\n\nCONT\nSEL\nNONE\n" + std::to_string(addressee) + "\n";
}

constexpr const char* kDate = "December 22, 2026";

// Answers for one continuous batch of `count` letters from addressee 1: letter paper, index NONE,
// standard margins, no page numbers.
std::string letterBatch(int count) {
  return "1\n\nY\nLET\nBENCH.WS\nBENCH.LET\nN\nNONE\nY\n0\nN\nCONT\nBATCH\n" + std::to_string(count) +
         "\nNONE\nY\n" + kDate + "\n\n1\nY\nY\n";
}

// Answers for one continuous batch of `count` envelopes from addressee `first`, with the return
// address.
std::string envelopeBatch(int count, int first = 1) {
  return "1\n\nY\nENV\nBENCH.WS\n\n\nCONT\nBATCH\n" + std::to_string(count) + "\nNONE\n" +
         std::to_string(first) + "\nY\n";
}

// The awk merges are kept beside this file.
fs::path mergeProgram(const char* name) {
  return fs::path(__FILE__).parent_path() / name;
}

std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class Kind { Letters, Envelopes };

// An awk the merges run with: its name in the figures, the program's path, and what it says of its
// version.
struct Awk {
  std::string name;
  std::string path;
  std::string version;
};

// The program of that name that PATH finds first, or nothing.
std::string onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t from = 0;
  for (;;) {
    const std::size_t colon = directories.find(':', from);
    std::string directory = directories.substr(from, colon - from);
    if (directory.empty()) directory = ".";
    const fs::path candidate = fs::path(directory) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    if (colon == std::string::npos) return {};
    from = colon + 1;
  }
}

// The first line an awk gives for `-W version` (mawk, gawk) or else `--version`.
std::string versionOf(const std::string& program) {
  for (const char* option : {"-W version", "--version"}) {
    const std::string command = "'" + program + "' " + option + " 2>/dev/null </dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) continue;
    char line[256] = "";
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    const int status = ::pclose(pipe);
    std::string text = got ? line : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (status == 0 && !text.empty()) return text;
  }
  return "version unknown";
}

// mawk and gawk, each where it is installed; without either, the awk on PATH.
std::vector<Awk> findAwks() {
  std::vector<Awk> awks;
  for (const char* name : {"mawk", "gawk"}) {
    if (const std::string path = onPath(name); !path.empty()) awks.push_back({name, path, versionOf(path)});
  }
  if (awks.empty()) {
    if (const std::string path = onPath("awk"); !path.empty()) awks.push_back({"awk", path, versionOf(path)});
  }
  return awks;
}

struct BatchFigures {
  double program = 0;       // seconds, median
  double cat = 0;           // `cat` writing the program's bytes to a file beside them, median
  std::vector<double> awk;  // for each awk, in the order of the awks
  long peakKilobytes = 0;
  bool same = true;
  int status = 130;
};

// A continuous batch of `count` from addressee `first` of the list in `directory`, as a whole
// program, taking turns with the awk merge under each awk; the bytes of the first turn of each are
// compared with the program's.
BatchFigures timeBatch(Kind kind, const fs::path& directory, int count, int first, int repetitions,
                       const std::vector<Awk>& awks) {
  const fs::path printed = directory / "printed.prn";
  const fs::path merged = directory / "merged.prn";
  const fs::path copied = directory / "copied.prn";
  const std::string input = kind == Kind::Letters ? letterBatch(count) : envelopeBatch(count, first);
  std::vector<std::string> merge = {"-v", "first=" + std::to_string(first), "-v",
                                    "count=" + std::to_string(count)};
  if (kind == Kind::Letters) {
    merge.insert(merge.end(), {"-v", std::string("date=") + kDate, "-f", mergeProgram("letters.awk").string(),
                               (directory / "BENCH.LET").string()});
  } else {
    merge.insert(merge.end(), {"-f", mergeProgram("envelopes.awk").string()});
  }
  merge.push_back((directory / "BENCH.WS").string());
  BatchFigures figures;
  std::vector<double> programTimes, catTimes;
  std::vector<std::vector<double>> awkTimes(awks.size());
  for (int i = 0; i < repetitions; ++i) {
    fs::remove(printed);
    const ChildResult program = runChild({gProgram}, input, directory, printed.string());
    if (program.status != 130) figures.status = program.status;
    figures.peakKilobytes = std::max(figures.peakKilobytes, program.peakKilobytes);
    programTimes.push_back(program.seconds);
    // What writing the same bytes costs at all: a fresh file on the same disk, as the program's was.
    fs::remove(copied);
    catTimes.push_back(runChild({"cat", printed.string()}, "", directory, "", copied).seconds);
    for (std::size_t a = 0; a < awks.size(); ++a) {
      std::vector<std::string> argv = {awks[a].path};
      argv.insert(argv.end(), merge.begin(), merge.end());
      awkTimes[a].push_back(runChild(argv, "", directory, "", merged).seconds);
      if (i == 0) figures.same = figures.same && fileBytes(printed) == fileBytes(merged);
    }
  }
  figures.program = median(programTimes);
  figures.cat = median(catTimes);
  for (const std::vector<double>& times : awkTimes) figures.awk.push_back(median(times));
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kestran_bench PATH-TO-KESTRAN\n");
    return 2;
  }
  std::string program = fs::absolute(argv[1]).string();
  gProgram = program;
  char pattern[] = "/tmp/kestran-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  fs::path dir = pattern;

  constexpr int kEntries = 1'000'000;
  double megabytes = static_cast<double>(writeList(dir / "BENCH.WS", kEntries)) / 1e6;
  std::ofstream(dir / "BENCH.LET", std::ios::binary)
      << "Thank you for your letter.\r\n.)\r\nYours truly,\r\n";
  std::printf("mailing list: %.1f MB, %d entries; cores: %ld\n", megabytes, kEntries,
              sysconf(_SC_NPROCESSORS_ONLN));

  // The three scans take turns in every repetition, so a busy moment of the machine falls on all
  // of them alike rather than on one figure.
  kestran::HostDirectory files(dir.string());
  std::vector<double> letterTimes, envelopeTimes, wcTimes;
  for (int i = 0; i < kRepetitions; ++i) {
    letterTimes.push_back(seconds([&] {
      kestran::MailingList list(files, "BENCH.WS");
      list.open();
      list.findEntryAbove(kEntries - 1);
      list.close();
    }));
    envelopeTimes.push_back(seconds([&] {
      kestran::MailingList list(files, "BENCH.WS");
      list.open();
      list.findNumberedLine(kEntries);
      list.close();
    }));
    wcTimes.push_back(seconds([&] { runChild({"wc", "-l", (dir / "BENCH.WS").string()}, "", dir); }));
  }
  double letterSeconds = median(letterTimes);
  double envelopeSeconds = median(envelopeTimes);
  double wcSeconds = median(wcTimes);

  double letterRate = megabytes / letterSeconds;
  double envelopeRate = megabytes / envelopeSeconds;
  double wcRate = megabytes / wcSeconds;
  std::printf("letter lookup of the last entry (findEntryAbove): %.0f MB/s\n", letterRate);
  std::printf("envelope lookup of the last entry (findNumberedLine): %.0f MB/s\n", envelopeRate);
  std::printf("wc -l over the same file: %.0f MB/s\n", wcRate);
  std::printf("ratios to wc -l: letter %.2f, envelope %.2f\n", letterRate / wcRate, envelopeRate / wcRate);

  // What a user waits for: a fresh program, started, driven to the preview and ended, every time;
  // the four commands take turns in every repetition, each in a process of its own.
  const std::string list = (dir / "BENCH.WS").string();
  const std::string lastHeader = "^" + std::to_string(kEntries) + "\\*";
  std::vector<double> wholeLetterTimes, wholeEnvelopeTimes, wholeWcTimes, grepTimes;
  int wholeStatus = 130;
  for (int i = 0; i < kRepetitions; ++i) {
    ChildResult letter = runChild({program}, toHeadingPreview(kEntries), dir);
    ChildResult envelope = runChild({program}, toEnvelopePreview(kEntries), dir);
    if (letter.status != 130) wholeStatus = letter.status;
    if (envelope.status != 130) wholeStatus = envelope.status;
    wholeLetterTimes.push_back(letter.seconds);
    wholeEnvelopeTimes.push_back(envelope.seconds);
    wholeWcTimes.push_back(runChild({"wc", "-l", list}, "", dir).seconds);
    grepTimes.push_back(runChild({"grep", "-c", "-m1", lastHeader, list}, "", dir).seconds);
  }
  double wholeLetterSeconds = median(wholeLetterTimes);
  double wholeEnvelopeSeconds = median(wholeEnvelopeTimes);
  double wholeWcSeconds = median(wholeWcTimes);
  double grepSeconds = median(grepTimes);
  std::printf("whole program to the letter heading preview of the last entry: %.1f ms\n",
              wholeLetterSeconds * 1e3);
  std::printf("whole program to the envelope preview of the last entry: %.1f ms\n",
              wholeEnvelopeSeconds * 1e3);
  std::printf("wc -l as a process: %.1f ms; grep -c -m1 '%s': %.1f ms\n", wholeWcSeconds * 1e3,
              lastHeader.c_str(), grepSeconds * 1e3);
  std::printf("whole ratios to wc -l: letter %.2f, envelope %.2f; letter against grep %.2f\n",
              wholeWcSeconds / wholeLetterSeconds, wholeWcSeconds / wholeEnvelopeSeconds,
              grepSeconds / wholeLetterSeconds);
  if (wholeStatus != 130) std::printf("warning: a preview run ended with status %d\n", wholeStatus);

  ChildResult large = runChild({program}, toHeadingPreview(kEntries), dir);
  fs::path small = dir / "small";
  fs::create_directory(small);
  constexpr int kSmallEntries = 9'000;  // about 1 MB
  double smallMegabytes = static_cast<double>(writeList(small / "BENCH.WS", kSmallEntries)) / 1e6;
  fs::copy_file(dir / "BENCH.LET", small / "BENCH.LET");
  ChildResult little = runChild({program}, toHeadingPreview(kSmallEntries), small);
  double memoryRatio = static_cast<double>(large.peakKilobytes) / static_cast<double>(little.peakKilobytes);
  std::printf(
      "peak memory to the heading preview of the last entry: %.1f MB at %.0f MB, %.1f MB at %.1f MB, ratio "
      "%.2f\n",
      static_cast<double>(large.peakKilobytes) / 1024, megabytes,
      static_cast<double>(little.peakKilobytes) / 1024, smallMegabytes, memoryRatio);

  if (large.status != 130 || little.status != 130) {
    std::printf("warning: a program run ended with status %d/%d instead of the end of its input\n",
                large.status, little.status);
  }

  // Continuous batches from addressee 1 of lists as long as the batch, each a whole program taking
  // turns with the awk merge under each awk. The batch ends where its size says; the run ends at the
  // end of its input (status 130).
  const std::vector<Awk> awks = findAwks();
  if (const std::string awk = onPath("awk"); !awk.empty()) {
    std::error_code error;
    const fs::path real = fs::canonical(awk, error);
    std::printf("awk on PATH: %s%s%s\n", awk.c_str(), error || real == awk ? "" : " -> ",
                error || real == awk ? "" : real.c_str());
  }
  for (const Awk& awk : awks)
    std::printf("merges with %s: %s (%s)\n", awk.name.c_str(), awk.path.c_str(), awk.version.c_str());
  if (awks.empty()) std::printf("no awk found: the batches run without a merge to take turns with\n");
  std::printf(
      "continuous batches from addressee 1 of a list as long as the batch, against cat writing the "
      "same bytes and the awk merge (median of turns):\n");
  bool allSame = true;
  const auto reportBatch = [&](const char* what, int count, const BatchFigures& f) {
    std::printf("  %7d %-9s %8.3f s  cat %7.3f s (program/cat %5.2f)", count, what, f.program, f.cat,
                f.program / f.cat);
    for (std::size_t a = 0; a < awks.size(); ++a) {
      std::printf("  %s %7.3f s (%s/program %5.2f)", awks[a].name.c_str(), f.awk[a], awks[a].name.c_str(),
                  f.awk[a] / f.program);
    }
    std::printf("  peak %5.1f MB  %s\n", static_cast<double>(f.peakKilobytes) / 1024,
                f.same ? "same bytes" : "BYTES DIFFER FROM THE AWK MERGE");
    if (f.status != 130) std::printf("warning: the batch ended with status %d\n", f.status);
    allSame = allSame && f.same;
  };
  std::vector<int> counts = {1'000, 10'000, 100'000};
  const char* million = std::getenv("KESTRAN_BENCH_MILLION");
  if (million != nullptr && std::string(million) == "1") counts.push_back(1'000'000);
  std::map<int, BatchFigures> letterFigures, envelopeFigures;
  for (const int count : counts) {
    fs::path batch = dir / ("batch-" + std::to_string(count));
    fs::create_directory(batch);
    if (count == kEntries) {
      fs::create_hard_link(dir / "BENCH.WS", batch / "BENCH.WS");
    } else {
      writeList(batch / "BENCH.WS", count);
    }
    fs::copy_file(dir / "BENCH.LET", batch / "BENCH.LET");
    const int repetitions = count <= 10'000 ? 5 : 3;
    letterFigures[count] = timeBatch(Kind::Letters, batch, count, 1, repetitions, awks);
    reportBatch("letters", count, letterFigures[count]);
    envelopeFigures[count] = timeBatch(Kind::Envelopes, batch, count, 1, repetitions, awks);
    reportBatch("envelopes", count, envelopeFigures[count]);
    fs::remove_all(batch);
  }

  // 100 envelopes from deep in the long list: the lookups learn the list up to there once.
  const BatchFigures deep = timeBatch(Kind::Envelopes, dir, 100, kEntries - 99, 5, awks);
  std::printf("100 envelopes from entry %d of the %d-entry list: %.3f s", kEntries - 99, kEntries,
              deep.program);
  for (std::size_t a = 0; a < awks.size(); ++a)
    std::printf(" (%s %.3f s)", awks[a].name.c_str(), deep.awk[a]);
  std::printf(", peak memory %.1f MB, %s\n", static_cast<double>(deep.peakKilobytes) / 1024,
              deep.same ? "same bytes" : "BYTES DIFFER FROM THE AWK MERGE");
  if (deep.status != 130) std::printf("warning: the deep batch ended with status %d\n", deep.status);
  allSame = allSame && deep.same;

  std::printf(
      "lookup_letter_ratio=%.2f lookup_envelope_ratio=%.2f memory_ratio=%.2f whole_letter_ratio=%.2f "
      "whole_envelope_ratio=%.2f whole_letter_vs_grep=%.2f batch_growth_letters=%.1f "
      "batch_growth_envelopes=%.1f",
      letterRate / wcRate, envelopeRate / wcRate, memoryRatio, wholeWcSeconds / wholeLetterSeconds,
      wholeWcSeconds / wholeEnvelopeSeconds, grepSeconds / wholeLetterSeconds,
      letterFigures[100'000].program / letterFigures[10'000].program,
      envelopeFigures[100'000].program / envelopeFigures[10'000].program);
  std::printf(" batch_letters_over_cat=%.2f batch_envelopes_over_cat=%.2f",
              letterFigures[100'000].program / letterFigures[100'000].cat,
              envelopeFigures[100'000].program / envelopeFigures[100'000].cat);
  // Awk time over program time at 100,000, for each awk: the first (mawk where it is installed) as
  // batch_..._vs_awk, every other by its name.
  for (std::size_t a = 0; a < awks.size(); ++a) {
    const std::string against = a == 0 ? "awk" : awks[a].name;
    std::printf(" batch_letters_vs_%s=%.2f batch_envelopes_vs_%s=%.2f", against.c_str(),
                letterFigures[100'000].awk[a] / letterFigures[100'000].program, against.c_str(),
                envelopeFigures[100'000].awk[a] / envelopeFigures[100'000].program);
  }
  std::printf(" awk=%s\n", awks.empty() ? "none" : awks[0].name.c_str());
  fs::remove_all(dir);
  // A batch that prints other bytes than the merge is a fault, whatever its speed.
  return allSame ? 0 : 1;
}
