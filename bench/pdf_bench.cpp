// Measures kestran-files pdf as a user meets it: KESTRAN prints a continuous batch of 10,000 one-page
// letters (660,000 printed lines) into a file, and a fresh kestran-files makes the PDF of it, taking
// turns with cups-filters' texttopdf on the same lines (in UTF-8, which it reads; the iconv before it
// not counted). For each: the median time of the runs and the peak memory, and the peak memory of
// pdf for the first 1,000 letters alone, to show that it does not grow with the pages.
// Usage: kestran_pdf_bench PATH-TO-KESTRAN PATH-TO-KESTRAN-FILES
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
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kLetters = 10000;
constexpr int kFewLetters = 1000;
constexpr int kRuns = 5;
constexpr int kSheetLines = 66;
constexpr const char* kTextToPdf = "/usr/lib/cups/filter/texttopdf";

struct Run {
  int status = -1;
  double seconds = 0;
  long peakKilobytes = 0;
};

// Runs the program with standard input and output from and to files, as a shell redirection would.
Run run(const std::vector<std::string>& argv, const fs::path& in, const fs::path& out,
        const std::vector<std::string>& environment = {}) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int input = open(in.c_str(), O_RDONLY);
    const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errors = open("/dev/null", O_WRONLY);
    dup2(input, 0);
    dup2(output, 1);
    dup2(errors, 2);
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Run done;
  done.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  done.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  done.peakKilobytes = usage.ru_maxrss;
  return done;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void writeFiles(const fs::path& dir) {
  std::ofstream list(dir / "LIST.TXT", std::ios::binary);
  list << "RET\r\nKestrel Hill Society\r\n40 Quarry Lane\r\nAshcombe Vale 30100\r\n-\r\n";
  for (int i = 1; i <= kLetters; ++i) {
    list << i << "*\r\nMember Number " << i << "\r\nFlat " << (i % 90) + 1 << ", Harbour Road\r\nEastmere "
         << 30000 + i % 1000 << "\r\n-\r\nDear Member " << i << ":\r\n";
  }
  std::ofstream letter(dir / "LETTER.TXT", std::ios::binary);
  for (int i = 0; i < 12; ++i) {
    letter << "The spring walk along the old quarry path is set for the first Saturday\r\n"
              "in May; we meet at the gate at nine o'clock and walk for two hours.\r\n\r\n";
  }
  letter << "Warm regards,\r\n\r\nMartha Quill\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kestran_pdf_bench PATH-TO-KESTRAN PATH-TO-KESTRAN-FILES\n");
    return 2;
  }
  const std::string kestran = fs::absolute(argv[1]).string();
  const std::string files = fs::absolute(argv[2]).string();
  const fs::path dir = fs::temp_directory_path() / ("kestran-pdf-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  writeFiles(dir);
  {
    std::ofstream answers(dir / "answers.txt", std::ios::binary);
    answers << "1\n\nY\nLET\nLIST.TXT\nLETTER.TXT\nN\nNONE\nY\nNONE\nY\nCONT\nBATCH\n"
            << kLetters << "\nNONE\nY\nJune 3, 1991\n\n1\nY\nY\nNONE\nY\n";
  }
  fs::current_path(dir);
  const Run printed = run({kestran}, dir / "answers.txt", dir / "screens.txt",
                          {"KESTRAN_PRINTER=" + (dir / "printer.txt").string()});
  std::string bytes;
  {
    std::ifstream in(dir / "printer.txt", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const auto lines = std::count(bytes.begin(), bytes.end(), '\n');
  std::printf("KESTRAN printed %d letters: %ld lines, %.1f MB, in %.2f s (status %d)\n", kLetters,
              static_cast<long>(lines), bytes.size() / 1e6, printed.seconds, printed.status);
  if (printed.status != 0 || lines < static_cast<long>(kLetters) * kSheetLines) {
    std::fprintf(stderr, "the run did not print the letters\n");
    return 1;
  }
  {
    std::size_t at = 0;
    for (int line = 0; line < kFewLetters * kSheetLines; ++line) at = bytes.find('\n', at) + 1;
    std::ofstream(dir / "few.txt", std::ios::binary) << bytes.substr(0, at);
  }
  // A child's peak memory counts what it shared of this process before it started the program.
  std::string().swap(bytes);
  const bool haveTextToPdf = access(kTextToPdf, X_OK) == 0;
  if (haveTextToPdf) {
    const std::string convert = "iconv -f CP437 -t UTF-8 '" + (dir / "printer.txt").string() + "' > '" +
                                (dir / "printer.utf8").string() + "'";
    if (std::system(convert.c_str()) != 0) return 1;
  }

  std::vector<double> pdfTimes, textToPdfTimes;
  long pdfPeak = 0, textToPdfPeak = 0;
  for (int i = 0; i < kRuns; ++i) {
    const Run pdf = run({files, "pdf", "-o", (dir / "letters.pdf").string(), (dir / "printer.txt").string()},
                        "/dev/null", dir / "pdf.out");
    if (pdf.status != 0) {
      std::fprintf(stderr, "kestran-files pdf failed with status %d\n", pdf.status);
      return 1;
    }
    pdfTimes.push_back(pdf.seconds);
    pdfPeak = std::max(pdfPeak, pdf.peakKilobytes);
    if (haveTextToPdf) {
      const Run other = run({kTextToPdf, "1", "bench", "letters", "1", "PageSize=Letter"},
                            dir / "printer.utf8", dir / "texttopdf.pdf", {"CHARSET=utf-8"});
      textToPdfTimes.push_back(other.seconds);
      textToPdfPeak = std::max(textToPdfPeak, other.peakKilobytes);
    }
  }
  const Run few = run({files, "pdf", "-o", (dir / "few.pdf").string(), (dir / "few.txt").string()},
                      "/dev/null", dir / "pdf.out");
  std::printf(
      "kestran-files pdf, %d pages:   median %.2f s of %d runs, peak memory %.1f MB (%d pages: %.1f MB)\n",
      kLetters, median(pdfTimes), kRuns, pdfPeak / 1024.0, kFewLetters, few.peakKilobytes / 1024.0);
  if (haveTextToPdf) {
    std::printf("texttopdf, the same lines:       median %.2f s of %d runs, peak memory %.1f MB\n",
                median(textToPdfTimes), kRuns, textToPdfPeak / 1024.0);
  } else {
    std::printf("texttopdf is not installed (cups-filters): nothing to compare with\n");
  }
  fs::current_path("/");
  fs::remove_all(dir);
  return 0;
}
