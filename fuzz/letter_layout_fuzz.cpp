// One or two printed letters over an arbitrary letter file, a small mailing list and page settings
// drawn from the input. The run must end, print only bytes of its inputs (besides line ends, blanks
// and page-number digits), and no page may hold a body line past the bottom margin.
//
// The page check reads the printed bytes back as pages. Everything on a page is fixed by the
// settings except how many body lines it holds, so for each page every count of body lines that
// keeps them above the bottom margin is tried against the printed bytes; the run passes when some
// choice of counts reproduces the whole output. Marker lines print as empty lines and cannot be told
// from the bottom fill, so this is the strongest check the printed bytes allow.
#include <fuzzer/FuzzedDataProvider.h>

#include <set>
#include <tuple>
#include <vector>

#include "console/answer_prompt.h"
#include "console/fatal.h"
#include "console/kit.h"
#include "console/printer.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "fuzz_support.h"
#include "letters/letter_printer.h"
#include "letters/letter_records.h"
#include "mailing/mailing_list.h"

using namespace kestran;
using namespace kestran::fuzzing;

namespace {

constexpr const char* kLetterName = "LETTER.TXT";
constexpr const char* kListName = "LIST.WS";

// A whole number in [low, high], or half a line more when the input asks for it.
float lineSetting(FuzzedDataProvider& input, int low, int high) {
  float value = static_cast<float>(input.ConsumeIntegralInRange<int>(low, high));
  if (input.ConsumeBool()) value += 0.5f;
  return value;
}

// A line that survives the mailing list reader as an address line or salutation.
std::string listLine(FuzzedDataProvider& input, std::size_t maxLength) {
  std::string line;
  for (char c : input.ConsumeRandomLengthString(maxLength)) {
    if (c != '\r' && c != '\n' && c != '\x1a' && c != '\0') line += c;
  }
  // Neither the entry terminator nor something the header search could take for a header.
  if (line == "-" || (!line.empty() && line.back() == '*')) line += 'x';
  return line;
}

struct Entry {
  std::vector<std::string> address;
  std::string salutation;
};

struct BodyItem {
  std::string printed;  // the line as the printer gets it
};

struct Letter {
  std::vector<BodyItem> items;  // text, dot-dot and marker lines in file order
  bool trailingCommands = false;  // command lines after the last printed one
};

// The letter file as the printing pass sees it.
Letter readLetter(const std::string& bytes) {
  Letter letter;
  TextFile file(std::make_unique<MemorySource>(bytes, 1 << 16));
  do {
    std::string_view line = file.readLine();
    if (line.starts_with("..") || !line.starts_with(".")) {
      letter.items.push_back({"     " + std::string(line)});
      letter.trailingCommands = false;
    } else if (line.starts_with(".)")) {
      letter.items.push_back({""});
      letter.trailingCommands = false;
    } else {
      letter.trailingCommands = true;
    }
  } while (!file.atEnd());
  return letter;
}

std::string pageNumberLine(int page) {
  std::string digits = std::to_string(page);
  if (digits.size() > 3) digits = "%" + digits;
  return std::string(36, ' ') + std::string(digits.size() < 3 ? 3 - digits.size() : 0, ' ') + digits;
}

struct Layout {
  LetterSettings settings;
  LetterHeading heading;
  std::vector<Entry> entries;  // the entries printed, in order
  std::string typedSalutation;
  bool numbered = false;
  bool reload = false;
};

// Finds a reading of the printed bytes as pages that keep the rules.
class PageReader {
 public:
  PageReader(const Layout& layout, const Letter& letter, const std::string& out)
      : layout_(layout), letter_(letter), out_(out) {}

  bool readsWhole(std::size_t letters) { return page(0, letters, 0, 0, 1, false); }

 private:
  bool matches(std::size_t& at, std::string_view line) {
    std::string form = printedForm(line);
    if (out_.compare(at, form.size(), form) != 0) return false;
    at += form.size();
    return true;
  }

  // Reads one page of letter `letterIndex` from byte `at`, with `item` the next body line.
  bool page(std::size_t at, std::size_t letters, std::size_t letterIndex, std::size_t item, int pageNumber,
            bool firstPageDone) {
    if (letterIndex == letters) return at == out_.size();
    auto key = std::make_tuple(at, letterIndex, item, pageNumber, firstPageDone);
    if (failed_.count(key)) return false;

    const LetterSettings& s = layout_.settings;
    double pageLength = s.pageLength;
    double lastBody = pageLength - s.bottomMargin;
    double sheet = (!firstPageDone || layout_.reload) ? s.indexNumber : 1;
    double topLine = s.topMargin + (pageNumber == 1 ? s.pageOneExtra : 0);
    std::size_t pos = at;
    bool ok = true;
    while (ok && sheet < topLine + 1) ++sheet, ok = matches(pos, "");
    if (ok && pageNumber == 1) {
      const Entry& entry = layout_.entries[letterIndex];
      ++sheet, ok = matches(pos, std::string(49, ' ') + layout_.heading.date);
      while (ok && sheet < topLine + layout_.heading.spacing + 2) ++sheet, ok = matches(pos, "");
      for (const std::string& line : entry.address) {
        if (ok) ++sheet, ok = matches(pos, "     " + line);
      }
      const std::string& salutation =
          layout_.heading.useStandardSalutation ? entry.salutation : layout_.typedSalutation;
      if (ok) ++sheet, ok = matches(pos, "");
      if (ok) ++sheet, ok = matches(pos, "     " + salutation);
      if (ok) ++sheet, ok = matches(pos, "");
    }
    if (!ok) {
      failed_.insert(key);
      return false;
    }

    // How many body lines this page may hold: all that stay above the bottom margin (the last one
    // may stand on the first sheet line at or past it), and one when not even the first does.
    std::size_t remaining = letter_.items.size() - item;
    std::size_t fit = 0;
    while (fit < remaining && sheet + static_cast<double>(fit) + 1 < lastBody + 1) ++fit;
    if (fit == 0 && remaining > 0) fit = 1;
    std::size_t least = remaining > 0 ? 1 : 0;

    for (std::size_t count = 0; count <= fit; ++count) {
      if (count > 0) {
        ++sheet;
        if (!matches(pos, letter_.items[item + count - 1].printed)) break;
      }
      if (count < least) continue;
      if (tryPageEnd(pos, sheet, letters, letterIndex, item + count, pageNumber, firstPageDone)) return true;
    }
    failed_.insert(key);
    return false;
  }

  bool tryPageEnd(std::size_t pos, double sheet, std::size_t letters, std::size_t letterIndex, std::size_t item,
                  int pageNumber, bool firstPageDone) {
    double pageLength = layout_.settings.pageLength;
    if (layout_.numbered) {
      while (sheet < pageLength - 2) {
        ++sheet;
        if (!matches(pos, "")) return false;
      }
      ++sheet;
      if (!matches(pos, pageNumberLine(pageNumber))) return false;
    }
    while (sheet < pageLength + 1) {
      ++sheet;
      firstPageDone = true;  // set by every bottom-fill line
      if (!matches(pos, "")) return false;
    }
    bool letterDone = item == letter_.items.size();

    // After its last printed line a letter may still have a page for its closing command lines.
    if (letterDone && letter_.trailingCommands && page(pos, letters, letterIndex, item, pageNumber + 1, firstPageDone)) {
      return true;
    }
    if (letterDone) return page(pos, letters, letterIndex + 1, 0, 1, true);
    return page(pos, letters, letterIndex, item, pageNumber + 1, firstPageDone);
  }

  const Layout& layout_;
  const Letter& letter_;
  const std::string& out_;
  std::set<std::tuple<std::size_t, std::size_t, std::size_t, int, bool>> failed_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Layout layout;
  LetterSettings& s = layout.settings;
  s.mailingListFile = kListName;
  s.letterFile = kLetterName;
  s.pageLength = lineSetting(input, 33, 120);
  s.topMargin = lineSetting(input, 0, 30);
  s.bottomMargin = lineSetting(input, 5, 30);
  if (input.ConsumeBool()) s.bottomMargin = 4.5f;  // the smallest the set-up dialog accepts
  s.indexNumber = lineSetting(input, 0, 10);
  s.pageOneExtra = input.ConsumeBool() ? lineSetting(input, 0, 10) : 0;
  layout.numbered = input.ConsumeBool();
  s.numberingAnswer = layout.numbered ? (input.ConsumeBool() ? "Y" : "y") : "N";
  layout.reload = input.ConsumeBool();
  s.reloadingPaper = layout.reload ? 1 : 0;
  LetterRunMode mode;
  mode.pause = input.ConsumeBool();
  mode.batch = input.ConsumeBool();
  std::size_t letters = input.ConsumeBool() ? 2 : 1;

  LetterHeading& heading = layout.heading;
  heading.spacing = static_cast<float>(input.ConsumeIntegralInRange<int>(1, 5));
  heading.useStandardSalutation = mode.batch || input.ConsumeBool();
  heading.searchLimit = 0;
  heading.date = input.ConsumeRandomLengthString(40);
  layout.typedSalutation = input.ConsumeRandomLengthString(40);
  heading.salutation = layout.typedSalutation;

  // Entries 1 and 2, each above the search limit in its turn.
  std::string list;
  std::string inputs = heading.date + layout.typedSalutation;
  for (int number = 1; number <= 2; ++number) {
    Entry entry;
    int lines = input.ConsumeIntegralInRange<int>(0, 6);
    for (int i = 0; i < lines; ++i) entry.address.push_back(listLine(input, 60));
    entry.salutation = listLine(input, 40);
    list += std::to_string(number) + " *\r\n";
    for (const std::string& line : entry.address) list += line + "\r\n", inputs += line;
    list += "-\r\n" + entry.salutation + "\r\n";
    inputs += entry.salutation;
    layout.entries.push_back(std::move(entry));
  }
  std::string letterBytes = input.ConsumeRemainingBytesAsString();
  inputs += letterBytes;

  MemoryFiles files;
  files.put(kListName, list);
  files.put(kLetterName, letterBytes);

  Letter letter;
  bool letterReadable = true;
  try {
    letter = readLetter(letterBytes);
  } catch (const FatalStop& stop) {
    check(stop.message == kInputPastEnd, "an empty letter file is Input past end");
    letterReadable = false;
  }

  // Enough keys for a question between every two pages of both letters, and many more.
  AnsweringTerminal terminal(4 * (letterBytes.size() + 16));
  Screen screen(&terminal);
  AnswerPrompt prompt(screen, terminal);
  CapturePort port(std::size_t{8} << 20);
  Printer printer(port);
  Kit kit{screen, prompt, printer, files};

  RunOptions options;
  float changeItem = 0;
  LetterRunState state;
  LetterRecords records{s, options, changeItem, heading, state};
  MailingList mailingList(files, kListName);

  bool ended = false;
  try {
    for (std::size_t i = 0; i < letters; ++i) printLetter(kit, records, mode, mailingList);
    ended = true;
  } catch (const FatalStop& stop) {
    check(!letterReadable, "only an empty letter file stops the letter");
    check(stop.message == kInputPastEnd, "an empty letter file is Input past end");
  } catch (const Break&) {
    fail("the page questions end");
  }
  check(!terminal.ranOut, "the page questions end");
  checkBytesFrom(port.bytes, inputs);
  if (!ended) return 0;
  check(heading.searchLimit == static_cast<double>(letters), "each letter moves the search limit to its entry");

  // LAYOUT_DEBUG=1 shows the settings and the printed bytes of a finding.
  if (std::getenv("LAYOUT_DEBUG") != nullptr) {
    std::fprintf(stderr, "page %g top %g bottom %g index %g one %g spacing %g numbered %d reload %d pause %d batch %d letters %zu items %zu\n",
                 s.pageLength, s.topMargin, s.bottomMargin, s.indexNumber, s.pageOneExtra, heading.spacing,
                 layout.numbered, layout.reload, mode.pause, mode.batch, letters, letter.items.size());
    std::fprintf(stderr, "%s", port.bytes.c_str());
  }
  PageReader reader(layout, letter, port.bytes);
  check(reader.readsWhole(letters), "the printed pages keep the bottom margin");
  return 0;
}
