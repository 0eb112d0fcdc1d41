/*
 * Turns the arguments of the labels command into a checked request and carries it out: it names
 * the known sheets, draws a calibration sheet, or makes labels from a list. Usage mistakes end in
 * requestOf as UsageProblem, before the list is opened; a list with nothing to label comes later
 * as FilesError. For labels, one walk over the list runs twice with different callbacks, first to
 * see what can be labelled and then to produce the text or the PDF. The bytes go to the run's
 * output, which is delivered before any finding is reported.
 */
#include "files/labels/labels_command.h"

#include <charconv>
#include <functional>
#include <optional>

#include "console/message_text.h"
#include "files/check/list_check.h"
#include "files/labels/label_pages.h"
#include "files/labels/label_sheets.h"
#include "files/labels/list_addresses.h"
#include "files/pdf/pdf_output.h"
#include "files/cli/command_runner.h"
#include "files/io/files_error.h"
#include "files/list/header_lines.h"

namespace kestran::files {

const char* const kLabelsUsage =
    "usage: kestran-files labels [--sheet NAME] [--start ROW,COLUMN] [--shift X,Y]\n"
    "                            [--entries FIRST-LAST] [--return] [-o FILE] LIST\n"
    "       kestran-files labels --text [--label-lines N] [--entries FIRST-LAST]\n"
    "                            [--return] [-o FILE] LIST\n"
    "       kestran-files labels --calibration [--sheet NAME] [--shift X,Y] [-o FILE]\n"
    "       kestran-files labels --sheet list [FILTER]\n"
    "\n"
    "Makes a PDF of address labels, one label for each entry of the mailing list,\n"
    "in the order of the list, its address read as KESTRAN's envelope lookup reads\n"
    "it. Every label of a sheet is set at one size: the largest up to 12 pt at\n"
    "which every address of the sheet fits, and never below 8 pt; the text keeps\n"
    "3 mm from the label's edge, or the maker's margin where that is larger. A line\n"
    "still too long is wrapped at a blank; a label short of lines leaves out the\n"
    "lines before the last three (street, town, country), never those nor the name;\n"
    "only then is a line cut. Each line left out or cut is named on standard error\n"
    "by entry and line. What check finds in the list is repeated there too.\n"
    "\n"
    "  --sheet NAME         the sheet of labels, by its name, by maker and part\n"
    "                       (\"Avery 5160\") or by part alone (5160, j8160), in any\n"
    "                       case; the default is 2.625x1in-30. The built-in sheets\n"
    "                       are joined by every rectangular and round sheet of the\n"
    "                       catalogue of glabels-data, where it is installed\n"
    "                       (KESTRAN_LABEL_TEMPLATES names another folder of it).\n"
    "                       list: each sheet, or those whose maker, paper or size\n"
    "                       holds FILTER (avery, a4, 70 x 37), then stop\n"
    "  --start ROW,COLUMN   the first label to use on a partly used first sheet\n"
    "                       (default 1,1); labels go across, then down\n"
    "  --shift X,Y          moves everything X mm right and Y mm down (negative:\n"
    "                       left, up), for a printer's offset\n"
    "  --calibration        a sheet with rulers in mm and inches along its edges\n"
    "                       and each label's outline, to measure the --shift with\n"
    "  --entries FIRST-LAST only the entries numbered FIRST to LAST\n"
    "  --return             the RET entry's address on every label of a sheet,\n"
    "                       for return-address labels\n"
    "  --text               printed lines for continuous label stock instead, in\n"
    "                       code page 437 with CR LF, as KESTRAN prints: each label\n"
    "                       its address lines from the label's first line\n"
    "  --label-lines N      the lines from one label to the next (default 6, for\n"
    "                       15/16 in labels on a 1 in pitch at six to the inch)\n"
    "  -o, --output FILE    to FILE instead of standard output (a \"#\" in its name\n"
    "                       becomes the lowest number that names no file yet)\n"
    "  -h, --help           this help\n"
    "\n"
    "Exit status: 0 written; 1 written, with an address cut, or check found\n"
    "something in the list; 2 a usage error, or a list with no entry to label,\n"
    "when nothing is written.\n";

namespace {

// The {} places of these messages are filled by position, so the values at each call must stand in
// the order of the sentence.
constexpr std::string_view kUnknownSheet =
    "unknown sheet \"{}\": kestran-files labels --sheet list names them";
constexpr std::string_view kPartOfMany =
    "\"{}\" is a part number of several makers ({}): name the maker too, as in \"{}\"";
#ifndef KESTRAN_FILES_PDF
constexpr std::string_view kNoPdf =
    "this kestran-files was built without cairo, and makes no PDF: labels --text prints labels for "
    "continuous stock";
#endif
constexpr std::string_view kCalibrationAlone = "--calibration makes a sheet of its own: it reads no LIST";
constexpr std::string_view kBadStart = "--start takes ROW,COLUMN of a label on the sheet, not \"{}\"";
constexpr std::string_view kStartOff = "--start {}: a sheet of {} has {} rows of {} labels";
constexpr std::string_view kBadEntries = "--entries takes FIRST-LAST, two entry numbers, not \"{}\"";
constexpr std::string_view kBadLabelLines = "--label-lines takes a whole number of lines from 1, not \"{}\"";
constexpr std::string_view kNotOnText = "{} is for sheets of labels: --text prints them on continuous stock";
constexpr std::string_view kOneList = "labels needs one LIST";
constexpr std::string_view kNoEntries = "it holds no entry: no line is a number and \"*\"";
constexpr std::string_view kNoEntriesBetween = "it holds no entry numbered {} to {}";
constexpr std::string_view kNoReturn = "it holds no return address: no line is exactly \"RET\"";
constexpr std::string_view kCutShort = "{}: the list ends before the \"-\" that ends its address";
constexpr std::string_view kCheckFound =
    "check finds {} in this list: the labels are as KESTRAN would print it; run kestran-files check {}";
constexpr std::string_view kDefaultSheet = "2.625x1in-30";
constexpr std::string_view kListSheets = "list";
constexpr int kDefaultLabelLines = 6;

// A whole number from 1, or 0.
int wholeNumber(std::string_view text) {
  // The whole text must be digits that fit an int: "12x" stops early, an overflow sets the error
  // and "-3" fails the test for 1, so each gives 0.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size() && value >= 1 ? value : 0;
}

// A double, because the numbers of the list's entries are doubles and are compared with these
// ends. The result is optional since 0 is itself a number that can be given, as in "0-50".
std::optional<double> entryNumber(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// What the command line asks for, with the defaults that hold when an option is absent. The texts
// ending in Option keep the value as typed, both to show that it was given and to quote it in a
// message.
struct LabelRequest {
  // Looked up for every request, before an option is read, and dereferenced unchecked:
  // kDefaultSheet has to stay a name that labelSheetNamed knows.
  LabelSheet sheet = *labelSheetNamed(kDefaultSheet);
  std::string sheetOption;  // as given, when it was
  std::string startOption;
  int start = 0;  // the place from 0
  // Both ends belong to the range; without a value every entry is labelled.
  std::optional<std::pair<double, double>> entries;
  std::string entriesOption;
  bool returnAddress = false;
  bool text = false;
  int labelLines = kDefaultLabelLines;
  // Needed beside labelLines, whose default of 6 can't be told from a given 6.
  bool labelLinesGiven = false;
  std::string output;
  std::string list;
  bool listSheets = false;
  std::string listFilter;
  bool calibration = false;
  double shiftX = 0, shiftY = 0;
};

// Reads the options one by one first and checks how they go together afterwards, so their order on
// the command line doesn't matter to those checks.
LabelRequest requestOf(const ParsedArguments& parsed) {
  LabelRequest request;
  for (const ParsedOption& option : parsed.options) {
    if (option.name == "sheet") {
      request.sheetOption = option.value;
      // Caught before the lookup, so "list" is never taken for the name of a sheet. The loop goes
      // on, and the values of later options are still checked.
      if (option.value == kListSheets) {
        request.listSheets = true;
        continue;
      }
      const std::optional<LabelSheet> sheet = labelSheetNamed(option.value);
      if (!sheet) {
        // A failed lookup has two causes, told apart here: a part number shared by two or more
        // makers, which the message lists, or a name that fits no sheet.
        const std::vector<std::string> makers = makersOfPart(option.value);
        if (makers.size() > 1) {
          std::string all;
          for (const std::string& maker : makers) all += (all.empty() ? "" : ", ") + maker;
          throw UsageProblem{filledInOrder(kPartOfMany, {option.value, all, makers.front()})};
        }
        throw UsageProblem{filledInOrder(kUnknownSheet, {option.value})};
      }
      request.sheet = *sheet;
    } else if (option.name == "start") {
      request.startOption = option.value;
    } else if (option.name == "entries") {
      // Exactly two parts are wanted: "5-9" gives 5 and 9, while "5" and "1-2-3" leave both ends
      // empty and are refused below. Equal ends are fine: "7-7" chooses entry 7 alone.
      const std::vector<std::string> ends = split(option.value, '-');
      const std::optional<double> first = ends.size() == 2 ? entryNumber(ends[0]) : std::nullopt;
      const std::optional<double> last = ends.size() == 2 ? entryNumber(ends[1]) : std::nullopt;
      if (!first || !last || *first > *last) throw UsageProblem{filledInOrder(kBadEntries, {option.value})};
      request.entries = {*first, *last};
      request.entriesOption = option.value;
    } else if (option.name == "return") {
      request.returnAddress = true;
    } else if (option.name == "shift") {
      const auto shift = shiftGiven(option.value);
      if (!shift) throw UsageProblem{filledInOrder(kShiftForm, {option.value})};
      request.shiftX = shift->first;
      request.shiftY = shift->second;
    } else if (option.name == "calibration") {
      request.calibration = true;
    } else if (option.name == "text") {
      request.text = true;
    } else if (option.name == "label-lines") {
      // 0 is wholeNumber's refusal, so a given 0 and a text that is no number end in the same
      // message.
      request.labelLines = wholeNumber(option.value);
      if (request.labelLines == 0) throw UsageProblem{filledInOrder(kBadLabelLines, {option.value})};
      request.labelLinesGiven = true;
    } else {
      // Only "output" gets here, being the one name in labelsCommand's option table that has no
      // branch above. An option added to the table needs its own branch, or its value becomes the
      // output file.
      request.output = option.value;
    }
  }
  // Listing returns ahead of the checks below, which concern labels. Its operand is a filter and
  // not a LIST, and may be left out.
  if (request.listSheets) {
    if (parsed.operands.size() > 1) throw UsageProblem{std::string(kOneList)};
    if (!parsed.operands.empty()) request.listFilter = parsed.operands.front();
    return request;
  }
  if (request.text && !request.sheetOption.empty())
    throw UsageProblem{filledInOrder(kNotOnText, {"--sheet"})};
  if (request.text && !request.startOption.empty())
    throw UsageProblem{filledInOrder(kNotOnText, {"--start"})};
  if (!request.text && request.labelLinesGiven) {
    throw UsageProblem{"--label-lines is for --text, the labels of continuous stock"};
  }
  // Waits until all options are read, because the range depends on the sheet and --sheet may
  // follow --start.
  if (!request.startOption.empty()) {
    const std::vector<std::string> parts = split(request.startOption, ',');
    // A wrong number of parts becomes 0, just as a bad number does, so one test refuses both.
    const int row = parts.size() == 2 ? wholeNumber(parts[0]) : 0;
    const int column = parts.size() == 2 ? wholeNumber(parts[1]) : 0;
    if (row == 0 || column == 0) throw UsageProblem{filledInOrder(kBadStart, {request.startOption})};
    if (row > request.sheet.down || column > request.sheet.across) {
      throw UsageProblem{filledInOrder(
          kStartOff, {request.startOption, std::string(request.sheet.name),
                      std::to_string(request.sheet.down), std::to_string(request.sheet.across)})};
    }
    // Places run across, then down. With 3 labels across, "2,3" gives (2 - 1) * 3 + (3 - 1) = 5,
    // the sixth label of the sheet.
    request.start = (row - 1) * request.sheet.across + (column - 1);
  }
  if (request.calibration) {
    if (request.text) throw UsageProblem{filledInOrder(kNotOnText, {"--calibration"})};
    if (!parsed.operands.empty()) throw UsageProblem{std::string(kCalibrationAlone)};
    return request;
  }
  if (parsed.operands.size() != 1) throw UsageProblem{std::string(kOneList)};
  request.list = parsed.operands.front();
  return request;
}

// The labels of the list as they are read, each handed to `label`: the entries chosen in their
// order, or a sheet of the return address (on continuous stock, one). Nothing of the list is kept.
void forEachLabel(const SourceOpener& open, const LabelRequest& request,
                  const std::function<void(const ListAddress&)>& label) {
  if (request.returnAddress) {
    // The errors thrown in this function don't name the list; makeLabels puts its path in front.
    const std::optional<ListAddress> address = readReturnAddress(open);
    if (!address) throw FilesError{std::string(kNoReturn)};
    // Fills what is left of one sheet: with 30 labels and a start of 5, 25 copies. Continuous
    // stock has no sheet to fill.
    const int count = request.text ? 1 : request.sheet.count() - request.start;
    for (int i = 0; i < count; ++i) label(*address);
    return;
  }
  // Two flags, because a list without entries and a list with none in the chosen range get
  // different messages.
  bool anyEntry = false, anyLabel = false;
  forEachListAddress(open, [&](const ListAddress& address) {
    anyEntry = true;
    // An entry outside the range is passed over, but the reading goes on: the numbers need not be
    // in order, so a later entry may still fall inside.
    if (request.entries &&
        (address.number < request.entries->first || address.number > request.entries->second)) {
      return;
    }
    anyLabel = true;
    label(address);
  });
  if (!anyEntry) throw FilesError{std::string(kNoEntries)};
  if (!anyLabel) {
    // Without a range every entry would have been labelled, so one was given here, and requestOf
    // has made sure that it splits in two. Splitting the typed text again shows the ends as the
    // user wrote them.
    const std::vector<std::string> ends = split(request.entriesOption, '-');
    throw FilesError{filledInOrder(kNoEntriesBetween, {ends[0], ends[1]})};
  }
}

// The labels of the list, then what check finds in it: each a finding. The list is read twice, and
// nothing of it kept: first to know that it has something to label, before any output is made, and
// what the list ends inside of; then to make the labels, each address as it comes.
void makeLabels(const LabelRequest& request, CommandRun& run) {
  const std::string& path = request.list;
  // The opener, not an open file, is kept, since each pass over the list starts again from its
  // top.
  const SourceOpener open = run.input(path).opener();
  // What was cut is told once the labels are whole: first each address the list ends inside, then
  // each line left out or cut, as the labels come.
  std::vector<std::string> cuts;
  bool toldOnce = false;  // a sheet of return addresses is one address again and again
  try {
    forEachLabel(open, request, [&](const ListAddress& address) {
      if (!address.cutShort || toldOnce) return;
      cuts.push_back(aboutFile(path, filledInOrder(kCutShort, {address.name})));
      // Stays false for entries, so that each entry cut short is told; only the repeated return
      // address is silenced after its first message.
      toldOnce = request.returnAddress;
    });
  } catch (const InputFault&) {
    // This handler stands before the one for FilesError so that an input fault goes on unchanged,
    // without the path put in front.
    throw;
  } catch (const FilesError& error) {
    // The messages of forEachLabel begin with "it holds", and need the file named before them.
    throw FilesError{aboutFile(path, error.message)};
  }
  const NoteSink cut = [&](const std::string& message) { cuts.push_back(aboutFile(path, message)); };
  // Asked for only now, after the first pass has shown that there is something to label; a list
  // that fails there never gets this far.
  AsideFile& made = run.output(request.output);
  const BytesSink out = [&](std::string_view bytes) { made.write(bytes); };
  if (request.text) {
    forEachLabel(open, request,
                 [&](const ListAddress& address) { labelToText(address, request.labelLines, out, cut); });
  } else {
#ifdef KESTRAN_FILES_PDF
    LabelSheetsPdf sheets(request.sheet, request.start, request.shiftX, request.shiftY, out, cut, path);
    forEachLabel(open, request, [&](const ListAddress& address) { sheets.add(address); });
    // Comes after the last address and before the delivery below, which hands over what was
    // written through `out`.
    sheets.finish();
#endif
  }
  run.deliver([](AsideFile& whole, const std::string& destination) { deliver(whole, destination); });
  for (const std::string& message : cuts) run.finding(message);

  // The list is labelled as the program reads it; what would misprint is said as check says it.
  std::size_t findings = 0;
  // A finding that is only a note is neither shown nor counted, so it doesn't bring on the closing
  // message either.
  for (const Finding& finding : checkList(open)) {
    if (finding.note) continue;
    // Sent to the error stream because standard output may be carrying the labels themselves.
    run.checkFinding(path, finding, CommandRun::Stream::Errors);
    ++findings;
  }
  if (findings > 0) {
    run.finding(filledInOrder(kCheckFound,
                              {findings == 1 ? "1 thing" : std::to_string(findings) + " things", visibleText(path)}));
  }
}

}  // namespace

// In the table, true marks an option that takes a value, and 'o' is the short form of --output.
// The names must match those that requestOf compares.
int labelsCommand(const std::vector<std::string>& arguments) {
  return runCommand("labels", kLabelsUsage, arguments,
                    {{"sheet", true},
                     {"start", true},
                     {"entries", true},
                     {"return", false},
                     {"text", false},
                     {"label-lines", true},
                     {"shift", true},
                     {"calibration", false},
                     {"output", true, 'o'}},
                    [](const ParsedArguments& parsed, CommandRun& run) {
                      const LabelRequest request = requestOf(parsed);
                      if (request.listSheets) {
                        // Needs neither a list nor an output file, and stands outside the PDF
                        // condition, so it works in a build without cairo too.
                        write(labelSheetList(request.listFilter));
                        return;
                      }
#ifdef KESTRAN_FILES_PDF
                      if (request.calibration) {
                        AsideFile& made = run.output(request.output);
                        labelCalibrationPdf(request.sheet, request.shiftX, request.shiftY,
                                            [&](std::string_view bytes) { made.write(bytes); });
                        run.deliver([](AsideFile& whole, const std::string& destination) {
                          deliver(whole, destination);
                        });
                        return;
                      }
#else
                      // This also stops --calibration in such a build, since requestOf refuses it
                      // together with --text.
                      if (!request.text) throw FilesError{std::string(kNoPdf)};
#endif
                      makeLabels(request, run);
                    });
}

}  // namespace kestran::files
