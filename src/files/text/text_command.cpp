/*
 * Converts one file to code page 437, with or without wrapping its lines, or from code page 437
 * back to UTF-8. textCommand hands the option table and convertText to runCommand; convertText
 * turns the parsed arguments into a checked TextRequest, then streams the input through one of
 * three routes. The routes share one sink for text and one for notes, and delivery follows only
 * when the chosen route ends without an exception. Wrong options become a UsageProblem before the
 * input is asked for.
 */
#include "files/text/text_command.h"

#include <cstdlib>
#include <optional>

#include "files/cli/command_runner.h"
#include "files/io/encodings.h"
#include "files/io/files_error.h"
#include "files/text/letter_wrap.h"
#include "files/text/text_conversion.h"

namespace kestran::files {

const char* const kTextUsage =
    "usage: kestran-files text [--encoding NAME] [--width N] [-o OUT] FILE\n"
    "       kestran-files text --to-utf8 [-o OUT] FILE\n"
    "\n"
    "Writes FILE to standard output as KESTRAN reads its lists and letters: in code\n"
    "page 437, every line ended by CR LF. FILE is UTF-8, with or without a byte-\n"
    "order mark, with LF, CR LF or CR line ends; characters that code page 437\n"
    "lacks are transliterated, control characters but TAB are left out (a Ctrl-Z\n"
    "padding the end silently), each noted with its line on standard error.\n"
    "\n"
    "  --encoding NAME   FILE's character set for iconv, such as windows-1252,\n"
    "                    latin1 or UTF-16 (default UTF-8)\n"
    "  --to-utf8         the other way: a list, a letter or printed output in code\n"
    "                    page 437 becomes UTF-8 with LF line ends, read as KESTRAN\n"
    "                    reads it (the text ends at a Ctrl-Z, NUL bytes are\n"
    "                    dropped), for today's editors, viewers and PDF filters\n"
    "  --width N         wrap a letter: lines longer than N characters are broken at\n"
    "                    blanks (N from 1 to 74; 74, the letter's text from column\n"
    "                    6 to 79, prints none past column 80); empty lines, lines\n"
    "                    that begin with \".\" and those after the \".)\" marker are\n"
    "                    kept, and a word longer than N is noted with its line\n"
    "  -o, --output OUT  write to OUT, which is replaced only when the whole file\n"
    "                    was converted: a refusal leaves OUT as it was\n"
    "  -h, --help        this help\n"
    "\n"
    "Exit status: 0 written; 2 a usage error, a file that cannot be read, or text\n"
    "that is not UTF-8 (or not of the set named), when nothing is written.\n";

namespace {

// The 74 is written out here and in the usage text, while widthOf compares with kLetterWidth:
// change them together.
constexpr std::string_view kWidthRange = "--width needs a whole number from 1 to 74";
constexpr std::string_view kNoEncodingBack =
    "--to-utf8 reads code page 437 and writes UTF-8: it takes no --encoding";
constexpr std::string_view kWidthOneWay = "--width wraps a letter for KESTRAN: it takes no --to-utf8";

}  // namespace

namespace {

struct TextRequest {
  std::string encoding;
  std::string output;  // empty: standard output
  // No value means that lines are not wrapped.
  std::optional<std::size_t> width;
  bool toUtf8 = false;
};

// strtol stops at the first character it cannot use, so "74x" leaves `end` on the x and is
// refused. "0" and "75" fail the range test, and so does a number too large for a long, which
// strtol returns as the largest long.
std::size_t widthOf(const std::string& value) {
  char* end = nullptr;
  const long n = std::strtol(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || n < 1 || n > static_cast<long>(kLetterWidth)) {
    throw UsageProblem{std::string(kWidthRange)};
  }
  return static_cast<std::size_t>(n);
}

TextRequest requestOf(const ParsedArguments& parsed) {
  TextRequest request;
  for (const ParsedOption& option : parsed.options) {
    if (option.name == "to-utf8") {
      request.toUtf8 = true;
    } else if (option.name == "output") {
      request.output = option.value;
    } else if (option.name == "width") {
      request.width = widthOf(option.value);
    } else {
      // This branch takes whatever the names above do not match, so an option added to the table
      // in textCommand needs a branch of its own, or its value would be checked as an encoding
      // name. An unknown encoding is thrown again as a usage problem, before any file is opened
      // here.
      try {
        requireKnownEncoding(option.value);
      } catch (const FilesError& error) {
        throw UsageProblem{error.message};
      }
      request.encoding = option.value;
    }
  }
  // Tested after the loop, so that the order in which the options were given does not matter.
  if (request.toUtf8 && !request.encoding.empty()) throw UsageProblem{std::string(kNoEncodingBack)};
  if (request.toUtf8 && request.width) throw UsageProblem{std::string(kWidthOneWay)};
  if (parsed.operands.size() != 1) throw UsageProblem{"text needs one FILE"};
  return request;
}

void convertText(const ParsedArguments& parsed, CommandRun& run) {
  const TextRequest request = requestOf(parsed);
  const std::string& path = parsed.operands.front();
  // Asked for outside the try block, so a fault raised here passes on without the path being added
  // below.
  InputFile& input = run.input(path);
  try {
    // The text waits aside until the whole file is read: a fault in any line writes nothing.
    // Read whole before it is delivered, a file may be converted in place.
    AsideFile& text = run.output(request.output, CommandRun::InPlace::Allowed);
    const std::unique_ptr<ByteSource> file = input.stream();
    const BytesSink out = [&](std::string_view bytes) { text.write(bytes); };
    // Each note gets the file's path here, since the converters and LetterWrap are not given it.
    const NoteSink note = [&](const std::string& message) { run.note(aboutFile(path, message)); };
    if (request.toUtf8) {
      codePageToUtf8(*file, out, note);
    } else if (request.width) {
      // Wrapped after the characters code page 437 lacks have been replaced, which may lengthen a
      // line ("EUR" for the euro sign).
      LetterWrap wrap(*request.width, out, note);
      textToCodePage(
          *file, request.encoding, [&](std::string_view bytes) { wrap.write(bytes); }, note);
      // LetterWrap holds a last line that has no line end until finish, so this must come after
      // the conversion and before deliver, or that line would be lost.
      wrap.finish();
    } else {
      textToCodePage(*file, request.encoding, out, note);
    }
    run.deliver();
  } catch (const InputFault&) {
    // Passed on unchanged, without the path that the next handler puts before a message.
    throw;
  } catch (const FilesError& error) {
    throw FilesError{aboutFile(path, error.message)};
  }
}

}  // namespace

// The flag beside each name tells whether the option takes a value. The names must match those
// compared in requestOf.
int textCommand(const std::vector<std::string>& arguments) {
  return runCommand("text", kTextUsage, arguments,
                    {{"encoding", true}, {"to-utf8", false}, {"width", true}, {"output", true, 'o'}},
                    convertText);
}

}  // namespace kestran::files
