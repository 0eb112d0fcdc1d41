#include "files/pdf/pdf_command.h"

#include <charconv>

#include "console/message_text.h"
#include "files/paper/paper.h"
#include "files/pdf/pdf_output.h"
#include "files/pdf/printed_pages.h"
#include "files/cli/command_runner.h"
#include "files/io/files_error.h"

namespace kestran::files {

const char* const kPdfUsage =
    "usage: kestran-files pdf [--paper NAME] [--lines N] [-o FILE] [FILE]\n"
    "\n"
    "Makes a PDF of printed output: FILE (such as printer.txt) or standard input,\n"
    "in code page 437 with CR LF line ends, as KESTRAN prints. A page for each\n"
    "sheet or envelope, N lines to a page; ten characters and six lines to the\n"
    "inch, line 1 at the top edge and column 1 at the left edge, as a line printer\n"
    "prints. Empty pages at the end of the output make no page.\n"
    "\n"
    "  --paper NAME   the sheet or envelope (envelopes across, the long side wide):\n"
    "                   letter  8.5 x 11 in, 66 lines (the default)\n"
    "                   legal   8.5 x 14 in, 84 lines\n"
    "                   a4      210 x 297 mm, 70 lines\n"
    "                   env10   9.5 x 4.125 in envelope, 24 lines\n"
    "                   env6    6.5 x 3.625 in envelope, 21 lines\n"
    "                   dl      220 x 110 mm envelope, 25 lines\n"
    "                   c6      162 x 114 mm envelope, 26 lines\n"
    "                   c5      229 x 162 mm envelope, 38 lines\n"
    "  --lines N      N lines to a page instead, at most the paper's lines\n"
    "  -o, --output FILE\n"
    "                 the PDF to FILE instead of standard output; a \"#\" in its\n"
    "                 name becomes the lowest number from 1 that names no file\n"
    "                 yet, so that each job of a print command keeps a file\n"
    "  -h, --help     this help\n"
    "\n"
    "As KESTRAN's print command, each job its own PDF:\n"
    "  KESTRAN_PRINTER='|kestran-files pdf --paper a4 | lp -d QUEUE'\n"
    "  KESTRAN_PRINTER='|kestran-files pdf --paper a4 -o job-#.pdf'\n"
    "\n"
    "Exit status: 0 written; 1 written, with lines wider than the paper cut off;\n"
    "2 a usage error, or input that is empty or not printed text, when nothing is\n"
    "written.\n";

namespace {

constexpr std::string_view kUnknownPaper = "unknown paper \"{}\": the papers are {}";
constexpr std::string_view kBadLines = "--lines takes a whole number of lines from 1, not \"{}\"";
constexpr std::string_view kTooManyLines = "{} paper holds {} lines at six to the inch, not {}";
constexpr std::string_view kOneFile = "pdf takes at most one FILE";
constexpr std::string_view kStandardInput = "standard input";
constexpr const char* kStandardInputPath = "/dev/stdin";

}  // namespace

namespace {

struct PdfRequest {
  Paper paper = *paperNamed("letter");
  std::string output;
  std::string input;  // empty: standard input
  int linesPerPage = 0;
};

int linesOn(const Paper& paper, const std::string& lines) {
  const int linesPerPage = linesOf(paper);
  if (lines.empty()) return linesPerPage;
  int given = 0;
  const auto [end, error] = std::from_chars(lines.data(), lines.data() + lines.size(), given);
  if (error != std::errc{} || end != lines.data() + lines.size() || given < 1) {
    throw UsageProblem{filledInOrder(kBadLines, {lines})};
  }
  if (given > linesPerPage) {
    throw UsageProblem{
        filledInOrder(kTooManyLines, {std::string(paper.name), std::to_string(linesPerPage), lines})};
  }
  return given;
}

PdfRequest requestOf(const ParsedArguments& parsed) {
  PdfRequest request;
  std::string lines;
  for (const ParsedOption& option : parsed.options) {
    if (option.name == "paper") {
      const std::optional<Paper> named = paperNamed(option.value);
      if (!named) throw UsageProblem{filledInOrder(kUnknownPaper, {option.value, paperNames()})};
      request.paper = *named;
    } else if (option.name == "lines") {
      lines = option.value;
    } else {
      request.output = option.value;
    }
  }
  if (parsed.operands.size() > 1) throw UsageProblem{std::string(kOneFile)};
  if (!parsed.operands.empty() && parsed.operands.front() != "-") request.input = parsed.operands.front();
  request.linesPerPage = linesOn(request.paper, lines);
  return request;
}

void makePdf(const ParsedArguments& parsed, CommandRun& run) {
  const PdfRequest request = requestOf(parsed);
  const std::string name = request.input.empty() ? std::string(kStandardInput) : request.input;
  InputFile& input = run.input(request.input.empty() ? kStandardInputPath : request.input);
  // The PDF waits aside until the whole input is read: a refusal at its last byte writes nothing.
  AsideFile& made = run.output(request.output);
  const BytesSink out = [&](std::string_view bytes) { made.write(bytes); };
  PrintedPages done;
  try {
    const std::unique_ptr<ByteSource> printed = input.stream();
    done = printedPagesToPdf(*printed, request.paper, request.linesPerPage, out, request.input);
  } catch (const InputFault&) {
    throw;
  } catch (const FilesError& error) {
    throw FilesError{aboutFile(name, error.message)};
  }
  run.deliver([](AsideFile& whole, const std::string& path) { deliver(whole, path); });
  if (done.wideLines) run.finding(aboutFile(name, *done.wideLines));
}

}  // namespace

int pdfCommand(const std::vector<std::string>& arguments) {
  return runCommand("pdf", kPdfUsage, arguments, {{"paper", true}, {"lines", true}, {"output", true, 'o'}},
                    makePdf);
}

}  // namespace kestran::files
