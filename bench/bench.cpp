// Measures the mailing list lookups against one plain pass over the same bytes (wc -l): inside one
// process, and as a user meets them, a fresh program driven to the preview of the last entry, with
// `wc -l` and `grep -m1` for that entry's header taking turns with it. Then the memory the program
// needs at two list sizes, and how many letters and envelopes a continuous batch prints per second.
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
#include <string>
#include <vector>

#include "mailing/mailing_list.h"
#include "platform/host_directory.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

// Runs a program with the given standard input, in a directory, output thrown away.
ChildResult runChild(const std::vector<std::string>& argv, const std::string& input,
                     const fs::path& directory, const std::string& printer = "") {
  fs::path inputFile = directory / "bench-input.txt";
  std::ofstream(inputFile, std::ios::binary) << input;
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(inputFile.c_str(), O_RDONLY);
    int null = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(null, 1);
    dup2(null, 2);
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

// Answers for one continuous batch of `count` letters from addressee 1.
std::string letterBatch(int count) {
  return "1\n\nY\nLET\nBENCH.WS\nBENCH.LET\nN\nNONE\nY\n0\nN\nCONT\nBATCH\n" + std::to_string(count) +
         "\nNONE\nY\nDecember 22, 2026\n\n1\nY\nY\n";
}

// Answers for one continuous batch of `count` envelopes from addressee 1, with the return address.
std::string envelopeBatch(int count) {
  return "1\n\nY\nENV\nBENCH.WS\n\n\nCONT\nBATCH\n" + std::to_string(count) + "\nNONE\n1\nY\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kestran_bench PATH-TO-KESTRAN\n");
    return 2;
  }
  std::string program = fs::absolute(argv[1]).string();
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

  fs::path batch = dir / "batch";
  fs::create_directory(batch);
  writeList(batch / "BENCH.WS", 1000);
  fs::copy_file(dir / "BENCH.LET", batch / "BENCH.LET");
  ChildResult letters = runChild({program}, letterBatch(1000), batch, (batch / "letters.prn").string());
  ChildResult envelopes = runChild({program}, envelopeBatch(1000), batch, (batch / "envelopes.prn").string());
  std::printf("continuous batch of 1000 letters: %.0f letters/s\n", 1000 / letters.seconds);
  std::printf("continuous batch of 1000 envelopes: %.0f envelopes/s\n", 1000 / envelopes.seconds);

  // Each envelope reads the list up to its entry twice, so this batch costs the sum of 20,000 scans.
  fs::path longBatch = dir / "long-batch";
  fs::create_directory(longBatch);
  constexpr int kLongBatch = 10'000;
  writeList(longBatch / "BENCH.WS", kLongBatch);
  ChildResult manyEnvelopes =
      runChild({program}, envelopeBatch(kLongBatch), longBatch, (longBatch / "envelopes.prn").string());
  std::printf("continuous batch of %d envelopes from a %d-entry list: %.1f s, %.0f envelopes/s\n", kLongBatch,
              kLongBatch, manyEnvelopes.seconds, kLongBatch / manyEnvelopes.seconds);
  if (large.status != 130 || little.status != 130 || letters.status != 130 || envelopes.status != 130 ||
      manyEnvelopes.status != 130) {
    std::printf("warning: a program run ended with status %d/%d/%d/%d/%d instead of the end of its input\n",
                large.status, little.status, letters.status, envelopes.status, manyEnvelopes.status);
  }

  std::printf(
      "lookup_letter_ratio=%.2f lookup_envelope_ratio=%.2f memory_ratio=%.2f whole_letter_ratio=%.2f "
      "whole_envelope_ratio=%.2f whole_letter_vs_grep=%.2f\n",
      letterRate / wcRate, envelopeRate / wcRate, memoryRatio, wholeWcSeconds / wholeLetterSeconds,
      wholeWcSeconds / wholeEnvelopeSeconds, grepSeconds / wholeLetterSeconds);
  fs::remove_all(dir);
  return 0;
}
