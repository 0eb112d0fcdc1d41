#pragma once
// The README, the guide, the manual pages and the pages of docs/ as a reader reads them, for tests that hold
// what they say against what the programs do: words and the blanks between them, line ends, page footers and
// the markup of a manual page aside.
#include <map>
#include <string>

namespace kestran::testing {

// The text with every run of blanks, tabs and line ends made one blank, and none at either end.
std::string squeezed(const std::string& text);

// The text of a manual page's source as it reads: troff's escapes for the characters it uses
// (\- \e \(aq \(dq \(lq \(rq \& and the named glyphs) turned into those characters; the macros stay.
std::string troffRead(std::string page);

// The documents, squeezed: the guide without its page footers, so that a sentence reads on across a
// page end; a manual page as troffRead reads it.
const std::string& readmeText();
const std::string& guideText();
const std::string& manualText(const std::string& page);  // "kestran.1", "kestran-files.1"
const std::string& pageText(const std::string& page);    // a page of docs/: "printers.md"

// `text` with each {name} replaced by its value.
std::string filled(std::string text, const std::map<std::string, std::string>& values);

// A test failure unless `document` holds `text`, squeezed.
void expectSays(const std::string& document, const std::string& name, const std::string& text);
inline void readmeSays(const std::string& text) {
  expectSays(readmeText(), "the README", text);
}
inline void guideSays(const std::string& text) {
  expectSays(guideText(), "the guide", text);
}
inline void manualSays(const std::string& page, const std::string& text) {
  expectSays(manualText(page), page, text);
}
inline void pageSays(const std::string& page, const std::string& text) {
  expectSays(pageText(page), "docs/" + page, text);
}

}  // namespace kestran::testing
