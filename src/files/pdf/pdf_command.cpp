/*
 * Turns the pdf command's arguments into a page layout and makes either a PDF of printed input or
 * a calibration page. runCommand is given the option table and makePdf, which first has requestOf
 * check the whole request, so a usage problem found there stops the command before an input or
 * output is opened. The PDF's bytes then go to an AsideFile, and it is delivered only once the PDF
 * is complete. What was found amiss in the pages is told after that.
 */
#include "files/pdf/pdf_command.h"

#include <charconv>

#include "console/message_text.h"
#include "files/paper/paper.h"
#include "files/pdf/pdf_output.h"
#include "files/pdf/calibration.h"
#include "files/pdf/printed_pages.h"
#include "files/cli/command_runner.h"
#include "files/io/files_error.h"

namespace kestran::files {

// The papers' lines and the windows' measures stand here as plain text: a change to the figures
// behind papers() or windows() has to be made here as well. The line counts are whole lines: env10
// is 4.125 * 72 = 297 points high, which at 12 points a line gives 24.
const char* const kPdfUsage =
    "usage: kestran-files pdf [--paper NAME] [--lines N] [--window NAME] [--shift X,Y]\n"
    "                         [-o FILE] [FILE]\n"
    "       kestran-files pdf --calibration [--paper NAME] [--shift X,Y] [-o FILE]\n"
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
    "  --window NAME  moves each page so that a letter's address, printed with the\n"
    "                 guide's answers (line 13 from column 6), lies in a window:\n"
    "                   din5008-a  A4, DIN 5008 form A: 20 to 105 mm from the left,\n"
    "                              44.7 to 72 mm from the top, up to 6 lines of 33\n"
    "                   din5008-b  A4, DIN 5008 form B: 62.7 to 90 mm from the top\n"
    "                   us10       US letter folded in thirds in a #10 window\n"
    "                              envelope, 1/8 in clear: up to 5 lines of 42\n"
    "                 the window's paper is the default; an address taller or\n"
    "                 wider than the window is named by its page and first line\n"
    "  --shift X,Y    moves every page X mm right and Y mm down (negative: left,\n"
    "                 up), for a printer's offset; added to --window's move\n"
    "  --calibration  a page of the paper with rulers in mm and inches along its\n"
    "                 edges and the outlines of its address zones: printed, it\n"
    "                 tells the --shift your printer needs\n"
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
    "Window envelopes (the guide's answers, STD margins, continuous paper):\n"
    "  kestran-files text --width 72 -o LETTER72.TXT LETTER.TXT  (A4: clear of\n"
    "  the margin), then kestran-files pdf --window din5008-a printer.txt; form B:\n"
    "  66 line spaces and --lines 66 --window din5008-b; US letter: --window us10.\n"
    "Envelopes: --paper env10, env6, dl, c6 or c5 with --shift 5,5, which keeps\n"
    "the return address clear of the printer's margin.\n"
    "\n"
    "With --window or --shift, a line that passes the printer's margin of 5 mm is\n"
    "named with the text --width to wrap the letter to. Input of whole pages of\n"
    "another sheet (66 lines of letter, 84 of legal, 70 of a4) that are not whole\n"
    "pages of the paper asked for is told, naming the paper it fits.\n"
    "\n"
    "Exit status: 0 written; 1 written, with lines wider than the paper cut off,\n"
    "an address outside its window, a line past the printer's margin or pages of\n"
    "another paper;\n"
    "2 a usage error, or input that is empty or not printed text, when nothing is\n"
    "written.\n";

namespace {

// The values given where a message is thrown fill its "{}" in order, so a sentence reworded with
// its gaps in another order needs its values reordered too.
constexpr std::string_view kUnknownPaper = "unknown paper \"{}\": the papers are {}";
constexpr std::string_view kBadLines = "--lines takes a whole number of lines from 1, not \"{}\"";
constexpr std::string_view kTooManyLines = "{} paper holds {} lines at six to the inch, not {}";
constexpr std::string_view kUnknownWindow = "unknown window \"{}\": the windows are {}";
constexpr std::string_view kWindowPaper = "the {} window is for {} paper, not {}";
constexpr std::string_view kCalibrationAlone = "--calibration makes a page of its own: it reads no FILE";
constexpr std::string_view kOneFile = "pdf takes at most one FILE";
constexpr std::string_view kStandardInput = "standard input";
// Standard input is opened by this path, so that it goes through run.input as a named file does;
// messages call it by kStandardInput instead.
constexpr const char* kStandardInputPath = "/dev/stdin";

}  // namespace

namespace {

struct PdfRequest {
  // The layout starts as a letter sheet, which stays unless --paper or --window names another. The
  // result of paperNamed is used unchecked, so "letter" must remain one of the papers.
  PageLayout layout = [] {
    PageLayout letter;
    letter.paper = *paperNamed("letter");
    return letter;
  }();
  bool calibration = false;
  // Stays empty without --output, and goes to run.output as it is.
  std::string output;
  std::string input;  // empty: standard input
};

// Gives the lines of a page: the paper's full count when the text is empty, otherwise the number
// given, which must lie between 1 and that count.
int linesOn(const Paper& paper, const std::string& lines) {
  const int linesPerPage = linesOf(paper);
  if (lines.empty()) return linesPerPage;
  int given = 0;
  const auto [end, error] = std::from_chars(lines.data(), lines.data() + lines.size(), given);
  // from_chars stops at the first character that is no digit, so the end is compared too: "60x"
  // would otherwise pass as 60. A number too large for an int comes back as an error, and "0" or
  // "-5" falls to the last test.
  if (error != std::errc{} || end != lines.data() + lines.size() || given < 1) {
    throw UsageProblem{filledInOrder(kBadLines, {lines})};
  }
  // A page may be shorter than the paper but not longer: 24 lines pass for env10, 25 do not.
  if (given > linesPerPage) {
    throw UsageProblem{
        filledInOrder(kTooManyLines, {std::string(paper.name), std::to_string(linesPerPage), lines})};
  }
  return given;
}

// Reads the options in one pass and settles afterwards what depends on more than one of them, so
// their order on the command line makes no difference. Whatever does not hold is thrown as a
// UsageProblem.
PdfRequest requestOf(const ParsedArguments& parsed) {
  PdfRequest request;
  PageLayout& layout = request.layout;
  // Kept as text until the loop is done, because its upper limit depends on the paper, which a
  // later option may still change.
  std::string lines;
  bool paperGiven = false;
  for (const ParsedOption& option : parsed.options) {
    if (option.name == "paper") {
      const std::optional<Paper> named = paperNamed(option.value);
      if (!named) throw UsageProblem{filledInOrder(kUnknownPaper, {option.value, paperNames()})};
      layout.paper = *named;
      paperGiven = true;
    } else if (option.name == "lines") {
      lines = option.value;
    } else if (option.name == "window") {
      layout.window = windowNamed(option.value);
      if (!layout.window) throw UsageProblem{filledInOrder(kUnknownWindow, {option.value, windowNames()})};
    } else if (option.name == "shift") {
      const auto shift = shiftGiven(option.value);
      if (!shift) throw UsageProblem{filledInOrder(kShiftForm, {option.value})};
      // Assigned, not added: should --shift come twice, the later one counts. The window's move is
      // therefore added only after the loop.
      layout.shiftX = shift->first;
      layout.shiftY = shift->second;
      // Set even for a shift of 0,0, so a shift that was asked for differs from none at all.
      layout.moved = true;
    } else if (option.name == "calibration") {
      request.calibration = true;
    } else {
      // Of the options in pdfCommand's table only output is left here. A new option needs a branch
      // of its own above, or its value would become the output's name.
      request.output = option.value;
    }
  }
  if (layout.window) {
    // The window's own paper, unless another is named, which it does not fit.
    if (!paperGiven) layout.paper = *paperNamed(layout.window->paper);
    if (layout.paper.name != layout.window->paper) {
      throw UsageProblem{filledInOrder(kWindowPaper, {std::string(layout.window->name),
                                                      std::string(layout.window->paper),
                                                      std::string(layout.paper.name)})};
    }
    // Both moves are in points and add up: --shift 2,0 puts the page 2 mm, about 5.67 points,
    // further right than the window alone does.
    layout.shiftX += layout.window->shiftX;
    layout.shiftY += layout.window->shiftY;
    layout.moved = true;
  }
  // A "-" is refused here as well, since it counts as an operand.
  if (request.calibration && !parsed.operands.empty()) throw UsageProblem{std::string(kCalibrationAlone)};
  if (parsed.operands.size() > 1) throw UsageProblem{std::string(kOneFile)};
  // A "-" leaves the input empty, which means standard input, just as giving no FILE does.
  if (!parsed.operands.empty() && parsed.operands.front() != "-") request.input = parsed.operands.front();
  layout.linesPerPage = linesOn(layout.paper, lines);
  // Tells a count the user chose from the paper's own, even where both are the same number.
  layout.linesGiven = !lines.empty();
  return request;
}

// Runs with the arguments already parsed. Its two ways both end in run.deliver, which an exception
// on the way skips.
void makePdf(const ParsedArguments& parsed, CommandRun& run) {
  const PdfRequest request = requestOf(parsed);
  if (request.calibration) {
    AsideFile& made = run.output(request.output);
    // calibrationPdf has finished its document when it returns, so the file is whole before it is
    // delivered.
    calibrationPdf(request.layout.paper, request.layout.shiftX, request.layout.shiftY,
                   [&](std::string_view bytes) { made.write(bytes); });
    run.deliver([](AsideFile& whole, const std::string& path) { deliver(whole, path); });
    return;
  }
  const std::string name = request.input.empty() ? std::string(kStandardInput) : request.input;
  InputFile& input = run.input(request.input.empty() ? kStandardInputPath : request.input);
  // The PDF waits aside until the whole input is read: a refusal at its last byte writes nothing.
  AsideFile& made = run.output(request.output);
  // The sink refers to made, which must live for as long as the PDF is being written.
  const BytesSink out = [&](std::string_view bytes) { made.write(bytes); };
  // Declared outside the try block because its findings are needed after the delivery.
  PrintedPages done;
  try {
    const std::unique_ptr<ByteSource> printed = input.stream();
    done = printedPagesToPdf(*printed, request.layout, out, request.input);
  } catch (const InputFault&) {
    // Goes on unchanged, where other FilesErrors are thrown anew with the input's name.
    throw;
  } catch (const FilesError& error) {
    throw FilesError{aboutFile(name, error.message)};
  }
  run.deliver([](AsideFile& whole, const std::string& path) { deliver(whole, path); });
  // Findings do not hold the PDF back: it has been delivered by now, and each one is told under
  // the input's name.
  for (const std::string& finding : done.findings) run.finding(aboutFile(name, finding));
}

}  // namespace

// The names in the table are the ones requestOf compares, so the two change together. The flag
// says whether an option takes a value: calibration is the one that does not.
int pdfCommand(const std::vector<std::string>& arguments) {
  return runCommand("pdf", kPdfUsage, arguments,
                    {{"paper", true},
                     {"lines", true},
                     {"window", true},
                     {"shift", true},
                     {"calibration", false},
                     {"output", true, 'o'}},
                    makePdf);
}

}  // namespace kestran::files
