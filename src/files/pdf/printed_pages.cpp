#include "files/pdf/printed_pages.h"

#include <cstdio>

#include "console/message_text.h"
#include "files/pdf/pdf_document.h"
#include "files/io/files_error.h"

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
constexpr std::string_view kMoreWide = "; so have {} more lines";
constexpr std::size_t kBlock = 64 * 1024;

std::string hexByte(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

class PageLayer {
 public:
  PageLayer(const Paper& paper, int linesPerPage, const BytesSink& out, const std::string& title)
      : paper_(paper), linesPerPage_(linesPerPage), document_(out, title) {
    size_ = kColumnPoints / document_.advance();
    // The characters stand in the middle of their line's height.
    baseline_ = (kLinePoints + (document_.ascent() - document_.descent()) * size_) / 2;
  }

  // Line `number` (from 0) of the whole output.
  void line(std::string_view text, std::uint64_t number) {
    const std::uint64_t page = number / static_cast<std::uint64_t>(linesPerPage_);
    const auto onPage = static_cast<int>(number % static_cast<std::uint64_t>(linesPerPage_));
    if (text.size() > static_cast<std::size_t>(columnsOf(paper_))) noteWide(text.size(), page, onPage);
    if (text.find_first_not_of(' ') == std::string_view::npos) return;
    // A page holds a printed character before it is made, so no empty sheet ends the document.
    while (static_cast<std::uint64_t>(document_.pages()) <= page)
      document_.startPage(paper_.width, paper_.height);
    document_.showColumns(text, 0, onPage * kLinePoints + baseline_, size_, kColumnPoints);
  }

  PrintedPages finish() {
    if (document_.pages() == 0) return {};
    document_.finish();
    PrintedPages done{document_.pages(), std::nullopt};
    if (wide_ > 0) {
      done.wideLines = wideFirst_;
      if (wide_ > 1) *done.wideLines += filledInOrder(kMoreWide, {std::to_string(wide_ - 1)});
    }
    return done;
  }

 private:
  void noteWide(std::size_t characters, std::uint64_t page, int onPage) {
    if (wide_++ > 0) return;
    wideFirst_ = filledInOrder(
        kWide, {std::to_string(page + 1), std::to_string(onPage + 1), std::to_string(characters),
                std::string(paper_.name), std::to_string(columnsOf(paper_))});
  }

  const Paper& paper_;
  int linesPerPage_;
  PdfDocument document_;
  double size_ = 12;
  double baseline_ = 9;
  std::uint64_t wide_ = 0;
  std::string wideFirst_;
};

}  // namespace

PrintedPages printedPagesToPdf(ByteSource& printed, const Paper& paper, int linesPerPage,
                               const BytesSink& out, const std::string& title) {
  PageLayer layer(paper, linesPerPage, out, title);
  std::string line;
  std::uint64_t lineNumber = 0;
  std::uint64_t offset = 0;   // of the block's first byte in the file
  bool returnBefore = false;  // the last byte was a CR
  const auto linesPer = static_cast<std::uint64_t>(linesPerPage);
  const auto page = [&] { return std::to_string(lineNumber / linesPer + 1); };
  const auto onPage = [&] { return std::to_string(lineNumber % linesPer + 1); };
  const auto column = [&] { return std::to_string(line.size() + 1); };
  char block[kBlock];
  while (const std::size_t got = printed.read(block, sizeof block)) {
    for (std::size_t i = 0; i < got; ++i) {
      const auto byte = static_cast<unsigned char>(block[i]);
      if (returnBefore && byte != '\n') {
        throw FilesError{
            filledInOrder(kLoneReturn, {page(), onPage(), column(), std::to_string(offset + i)})};
      }
      if (byte == '\r') {
        returnBefore = true;
        continue;
      }
      returnBefore = false;
      if (byte == '\n') {
        layer.line(line, lineNumber++);
        line.clear();
        continue;
      }
      if (byte < 0x20) {
        throw FilesError{filledInOrder(
            kNotPrinted, {hexByte(byte), page(), onPage(), column(), std::to_string(offset + i + 1)})};
      }
      line.push_back(static_cast<char>(byte));
    }
    offset += got;
  }
  if (returnBefore)
    throw FilesError{filledInOrder(kLoneReturn, {page(), onPage(), column(), std::to_string(offset)})};
  if (!line.empty()) layer.line(line, lineNumber++);
  if (offset == 0) throw FilesError{std::string(kEmpty)};
  PrintedPages done = layer.finish();
  if (done.pages == 0) throw FilesError{std::string(kOnlyBlank)};
  return done;
}

}  // namespace kestran::files
