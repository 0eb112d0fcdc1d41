#include "files/pdf/printed_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "console/message_text.h"
#include "files/io/files_error.h"
#include "files/pdf/pdf_document.h"

namespace kestran::files {

namespace {

constexpr std::string_view kNotPrinted =
    "not printed text: byte {} at page {}, line {}, column {} (byte {} of the file)";
constexpr std::string_view kLoneReturn =
    "not printed text: a CR that ends no line at page {}, line {}, column {} (byte {} of the file)";
constexpr std::string_view kEmpty = "it is empty: there is no page to make";
constexpr std::string_view kOnlyBlank = "it holds nothing but empty lines: there is no page to make";
constexpr std::string_view kWide =
    "page {}, line {} has {} characters, and {} paper holds {} to the line: the rest is cut off";
constexpr std::string_view kMovedWide =
    "page {}, line {} has {} characters, and moved on {} paper only {} stand on the page: the rest is cut "
    "off";
constexpr std::string_view kMoreLines = "; so have {} more lines";
constexpr std::string_view kPastRight =
    "page {}, line {} reaches column {}, past the printer's margin 5 mm from the right edge once the page "
    "is moved: wrap the letter with kestran-files text --width {}";
constexpr std::string_view kPastFoot =
    "page {}, line {} lies within 5 mm of the paper's top or foot, or beyond, once the page is moved: a "
    "printer does not print there";
constexpr std::string_view kAddressTall =
    "page {}: the address that begins \"{}\" has {} lines, and the {} window takes {}";
constexpr std::string_view kAddressWide =
    "page {}: line {} of the address that begins \"{}\" ends in column {}, and the {} window ends after "
    "column {}";
constexpr std::string_view kAddressOff =
    "page {}: the address that begins \"{}\" starts on line {} in column {}, and the {} window shows it "
    "from line {} in column {} on";
constexpr std::string_view kOtherPaper =
    "it holds {} lines, whole pages of {} lines as on {} paper, and not whole pages of the {} lines of {}: "
    "page {} begins inside a page that starts on page {}; give --paper {}";
constexpr std::string_view kOtherPaperWhole =
    "it holds {} lines, whole pages of {} lines as on {} paper, and not whole pages of the {} lines of {}; "
    "give --paper {}";
constexpr std::size_t kBlock = 64 * 1024;
// A letter's date, then at least this many empty lines, then its address: later pages of a letter
// run on from their first line.
constexpr int kBlankBeforeAddress = 3;
constexpr double kHair = 1e-6;

std::string hexByte(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

std::string number(std::uint64_t n) {
  return std::to_string(n);
}

// A line as far as a page can show it, and how long it really is.
struct HeldLine {
  std::string text;  // the characters kept, trailing blanks and all
  std::uint64_t length = 0;
  std::uint64_t end = 0;  // one past its last printed character
  std::size_t firstPrinted() const { return text.find_first_not_of(' '); }
};

// A finding said once, with a count of the more lines it was found on.
class OnceSaid {
 public:
  void note(const std::function<std::string()>& first) {
    if (count_++ == 0) first_ = first();
  }
  void addTo(std::vector<std::string>& findings) const {
    if (count_ == 0) return;
    std::string said = first_;
    if (count_ > 1) said += filledInOrder(kMoreLines, {number(count_ - 1)});
    findings.push_back(said);
  }

 private:
  std::uint64_t count_ = 0;
  std::string first_;
};

class PageLayer {
 public:
  PageLayer(const PageLayout& layout, const BytesSink& out, const std::string& title)
      : layout_(layout), document_(out, title) {
    size_ = kColumnPoints / document_.advance();
    // The characters stand in the middle of their line's height.
    baseline_ = (kLinePoints + (document_.ascent() - document_.descent()) * size_) / 2;
    const Paper& paper = layout_.paper;
    // The columns whose whole character lies on the page, from the first on.
    firstColumn_ = std::max(0, static_cast<int>(std::ceil(-layout_.shiftX / kColumnPoints - kHair)));
    endColumn_ = std::max(0, static_cast<int>(std::floor((paper.width - layout_.shiftX) / kColumnPoints + kHair)));
    printableColumns_ = static_cast<int>(
        std::floor((paper.width - kPrinterMargin - layout_.shiftX) / kColumnPoints + kHair));
  }

  // The characters of a line worth keeping: those that can stand on the page.
  std::size_t columnsKept() const { return static_cast<std::size_t>(endColumn_) + 1; }

  // Line `number` (from 0) of the whole output.
  void line(const HeldLine& held, std::uint64_t lineNumber) {
    const auto linesPer = static_cast<std::uint64_t>(layout_.linesPerPage);
    const std::uint64_t page = lineNumber / linesPer;
    const auto onPage = static_cast<int>(lineNumber % linesPer);
    if (page != pageHeld_) endPage();
    pageHeld_ = page;
    const std::size_t printed = held.firstPrinted();
    if (printed == std::string::npos) {
      if (layout_.window) pageLines_.emplace_back();
      return;
    }
    printedLines_ = std::max(printedLines_, lineNumber + 1);
    if (layout_.window) pageLines_.push_back(held);
    cut(held, page, onPage);
    // A page holds a printed character before it is made, so no empty sheet ends the document.
    while (static_cast<std::uint64_t>(document_.pages()) <= page)
      document_.startPage(layout_.paper.width, layout_.paper.height);
    const double top = layout_.shiftY + onPage * kLinePoints;
    if (top < -kHair || top + kLinePoints > layout_.paper.height + kHair) return;
    const std::size_t from = std::max(printed, static_cast<std::size_t>(firstColumn_));
    const std::size_t to = std::min(held.text.size(), static_cast<std::size_t>(endColumn_));
    if (from >= to) return;
    document_.showColumns(std::string_view(held.text).substr(from, to - from),
                          layout_.shiftX + static_cast<double>(from) * kColumnPoints, top + baseline_, size_,
                          kColumnPoints);
  }

  PrintedPages finish(std::uint64_t lines, const std::vector<bool>& printedAt) {
    endPage();
    if (document_.pages() == 0) return {};
    document_.finish();
    PrintedPages done{document_.pages(), {}};
    wide_.addTo(done.findings);
    pastRight_.addTo(done.findings);
    pastFoot_.addTo(done.findings);
    done.findings.insert(done.findings.end(), window_.begin(), window_.end());
    otherPaper(lines, printedAt, done.findings);
    return done;
  }

 private:
  // What of a line does not stand on the page, or passes the printer's margin once moved.
  void cut(const HeldLine& held, std::uint64_t page, int onPage) {
    const std::uint64_t length = held.end;
    if (!layout_.moved && held.length > static_cast<std::uint64_t>(columnsOf(layout_.paper))) {
      wide_.note([&] {
        return filledInOrder(kWide, {number(page + 1), number(onPage + 1), number(held.length),
                                     std::string(layout_.paper.name), number(columnsOf(layout_.paper))});
      });
    }
    if (!layout_.moved) return;
    if (length > static_cast<std::uint64_t>(endColumn_) || held.firstPrinted() < static_cast<std::size_t>(firstColumn_)) {
      wide_.note([&] {
        return filledInOrder(kMovedWide, {number(page + 1), number(onPage + 1), number(length),
                                          std::string(layout_.paper.name),
                                          number(std::max(0, endColumn_ - firstColumn_))});
      });
    }
    if (length > static_cast<std::uint64_t>(printableColumns_)) {
      pastRight_.note([&] {
        const int width = std::max(1, printableColumns_ - (kAddressColumn - 1));
        return filledInOrder(kPastRight, {number(page + 1), number(onPage + 1), number(length), number(width)});
      });
    }
    const double top = layout_.shiftY + onPage * kLinePoints;
    if (top < kPrinterMargin - kHair || top + kLinePoints > layout_.paper.height - kPrinterMargin + kHair) {
      pastFoot_.note([&] { return filledInOrder(kPastFoot, {number(page + 1), number(onPage + 1)}); });
    }
  }

  // A letter's first page: its date, empty lines, then its address, which must lie in the window.
  void endPage() {
    if (!layout_.window || pageLines_.empty()) {
      pageLines_.clear();
      return;
    }
    const Window& window = *layout_.window;
    std::size_t at = 0;
    while (at < pageLines_.size() && pageLines_[at].text.empty()) ++at;
    const std::size_t date = at++;
    std::size_t blank = 0;
    while (at < pageLines_.size() && pageLines_[at].text.empty()) ++at, ++blank;
    if (date >= pageLines_.size() || at >= pageLines_.size() || blank < kBlankBeforeAddress) {
      pageLines_.clear();
      return;
    }
    const std::size_t first = at;
    while (at < pageLines_.size() && !pageLines_[at].text.empty()) ++at;
    const std::size_t lines = at - first;
    // The window's lines and columns, from 1, once the page is moved.
    const int topLine = static_cast<int>(std::ceil((window.zone.y - layout_.shiftY) / kLinePoints - kHair)) + 1;
    const int footLine = static_cast<int>(std::floor((window.zone.bottom() - layout_.shiftY) / kLinePoints + kHair));
    const int leftColumn = static_cast<int>(std::ceil((window.zone.x - layout_.shiftX) / kColumnPoints - kHair)) + 1;
    const int rightColumn =
        static_cast<int>(std::floor((window.zone.right() - layout_.shiftX) / kColumnPoints + kHair));
    const std::string page = number(pageHeld_ + 1);
    const std::string& opening = pageLines_[first].text;
    const std::string begins =
        visibleText(opening.substr(opening.find_first_not_of(' '), opening.find_last_not_of(' ') + 1 -
                                                                      opening.find_first_not_of(' ')));
    const std::string name(window.name);
    const int firstLine = static_cast<int>(first) + 1;
    std::size_t leftmost = std::string::npos;
    for (std::size_t i = first; i < at; ++i) leftmost = std::min(leftmost, pageLines_[i].firstPrinted());
    const int firstColumn = static_cast<int>(leftmost) + 1;
    if (firstLine < topLine || firstColumn < leftColumn) {
      window_.push_back(filledInOrder(kAddressOff, {page, begins, number(firstLine), number(firstColumn), name,
                                                   number(topLine), number(leftColumn)}));
    } else if (firstLine + static_cast<int>(lines) - 1 > footLine) {
      window_.push_back(filledInOrder(
          kAddressTall, {page, begins, number(lines), name, number(std::max(0, footLine - firstLine + 1))}));
    }
    for (std::size_t i = first; i < at; ++i) {
      const HeldLine& held = pageLines_[i];
      const std::uint64_t end = held.end;
      if (end > static_cast<std::uint64_t>(rightColumn)) {
        window_.push_back(filledInOrder(kAddressWide, {page, number(i - first + 1), begins, number(end), name,
                                                       number(rightColumn)}));
      }
    }
    pageLines_.clear();
  }

  // Pages of another sheet laid on this one drift down it: said, with the first page that begins
  // inside another's letter.
  void otherPaper(std::uint64_t lines, const std::vector<bool>& printedAt, std::vector<std::string>& findings) {
    if (layout_.linesGiven || lines == 0) return;
    const auto linesPer = static_cast<std::uint64_t>(layout_.linesPerPage);
    // A run of letters on continuous paper ends with one line past its last page.
    const bool lineAfter = lines > 1 && !printedAt[lines - 1];
    const auto wholePages = [&](std::uint64_t per) {
      if (lines >= per && lines % per == 0) return lines;
      if (lineAfter && lines - 1 >= per && (lines - 1) % per == 0) return lines - 1;
      return std::uint64_t{0};
    };
    if (wholePages(linesPer) != 0) return;
    for (const Paper& other : papers()) {
      if (other.readingZone) continue;  // sheets only
      const auto otherLines = static_cast<std::uint64_t>(linesOf(other));
      const std::uint64_t whole = wholePages(otherLines);
      if (otherLines == linesPer || whole == 0) continue;
      for (std::uint64_t start = linesPer; start < whole; start += linesPer) {
        const std::uint64_t from = start / otherLines * otherLines;
        if (from == start) continue;
        const bool before = std::find(printedAt.begin() + static_cast<std::ptrdiff_t>(from),
                                      printedAt.begin() + static_cast<std::ptrdiff_t>(start),
                                      true) != printedAt.begin() + static_cast<std::ptrdiff_t>(start);
        if (!before) continue;
        findings.push_back(filledInOrder(
            kOtherPaper, {number(lines), number(otherLines), std::string(other.name), number(linesPer),
                          std::string(layout_.paper.name), number(start / linesPer + 1),
                          number(from / linesPer + 1), std::string(other.name)}));
        return;
      }
      findings.push_back(filledInOrder(kOtherPaperWhole,
                                       {number(lines), number(otherLines), std::string(other.name),
                                        number(linesPer), std::string(layout_.paper.name), std::string(other.name)}));
      return;
    }
  }

  const PageLayout& layout_;
  PdfDocument document_;
  double size_ = 12;
  double baseline_ = 9;
  int firstColumn_ = 0;       // from 0: the first whose character lies whole on the page
  int endColumn_ = 0;         // one past the last
  int printableColumns_ = 0;  // the columns up to the printer's right margin
  std::uint64_t printedLines_ = 0;
  std::uint64_t pageHeld_ = 0;
  std::vector<HeldLine> pageLines_;  // of the page in hand, for the window; an empty line has no text
  OnceSaid wide_, pastRight_, pastFoot_;
  std::vector<std::string> window_;
};

}  // namespace

PrintedPages printedPagesToPdf(ByteSource& printed, const PageLayout& layout, const BytesSink& out,
                               const std::string& title) {
  PageLayer layer(layout, out, title);
  const std::size_t kept = layer.columnsKept();
  HeldLine line;
  std::vector<bool> printedAt;  // each line's: whether it has a printed character
  std::uint64_t lineNumber = 0;
  std::uint64_t offset = 0;   // of the block's first byte in the file
  bool returnBefore = false;  // the last byte was a CR
  const auto linesPer = static_cast<std::uint64_t>(layout.linesPerPage);
  const auto page = [&] { return number(lineNumber / linesPer + 1); };
  const auto onPage = [&] { return number(lineNumber % linesPer + 1); };
  const auto column = [&] { return number(line.length + 1); };
  const auto endLine = [&] {
    layer.line(line, lineNumber++);
    printedAt.push_back(line.firstPrinted() != std::string::npos);
    line.text.clear();
    line.length = 0;
    line.end = 0;
  };
  char block[kBlock];
  while (const std::size_t got = printed.read(block, sizeof block)) {
    for (std::size_t i = 0; i < got; ++i) {
      const auto byte = static_cast<unsigned char>(block[i]);
      if (returnBefore && byte != '\n') {
        throw FilesError{filledInOrder(kLoneReturn, {page(), onPage(), column(), number(offset + i)})};
      }
      if (byte == '\r') {
        returnBefore = true;
        continue;
      }
      returnBefore = false;
      if (byte == '\n') {
        endLine();
        continue;
      }
      if (byte < 0x20) {
        throw FilesError{
            filledInOrder(kNotPrinted, {hexByte(byte), page(), onPage(), column(), number(offset + i + 1)})};
      }
      // What lies past the page's edge is counted, not kept: a line of any length costs a page's width.
      if (line.text.size() < kept) line.text.push_back(static_cast<char>(byte));
      ++line.length;
      if (byte != ' ') line.end = line.length;
    }
    offset += got;
  }
  if (returnBefore) throw FilesError{filledInOrder(kLoneReturn, {page(), onPage(), column(), number(offset)})};
  if (line.length > 0) endLine();
  if (offset == 0) throw FilesError{std::string(kEmpty)};
  PrintedPages done = layer.finish(lineNumber, printedAt);
  if (done.pages == 0) throw FilesError{std::string(kOnlyBlank)};
  return done;
}

}  // namespace kestran::files
