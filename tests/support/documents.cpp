/*
 * Loads project documents from the source tree and reduces them to plain running text that tests
 * can search for a sentence. Each accessor reads its file on first use and keeps the result for
 * the life of the process. expectSays squeezes only the wanted text, so the document handed to it
 * must be squeezed already.
 */
#include "support/documents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <utility>

#include "support/test_kit.h"

namespace kestran::testing {

namespace {
const std::filesystem::path kSource = KESTRAN_SOURCE_DIR;
}  // namespace

std::string squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    // A blank is dropped at the start or after another, so " a \r\n b " becomes "a b" and at most
    // one is left to trim.
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string troffRead(std::string page) {
  // The backslash escape stays last: turned first, \e- would become \- and then lose its
  // backslash.
  const std::pair<const char*, const char*> escapes[] = {
      {"\\-", "-"}, {"\\(aq", "'"},       {"\\(dq", "\""},         {"\\(lq", "\""},     {"\\(rq", "\""},
      {"\\&", ""},  {"\\[Eu]", "\u20ac"}, {"\\[u0141]", "\u0141"}, {"\\(bu", "\u2022"}, {"\\e", "\\"},
  };
  for (const auto& [escape, character] : escapes) {
    const std::string from = escape;
    // The search resumes past the inserted character, so \ee ends as \e and is not read again.
    for (std::size_t at = 0; (at = page.find(from, at)) != std::string::npos;
         at += std::string(character).size()) {
      page.replace(at, from.size(), character);
    }
  }
  return page;
}

const std::string& readmeText() {
  static const std::string text = squeezed(fileBytes(kSource / "README.md"));
  return text;
}

const std::string& guideText() {
  static const std::string text = [] {
    std::string lines;
    const std::string guide = fileBytes(kSource / "examples/KSTGUIDE.TXT");
    const std::regex footer(R"(^KESTRAN User's Guide +Page \d+ of \d+$)");
    // Only text closed by CR LF counts as a line; anything after the last one is left out.
    for (std::size_t at = 0, end; (end = guide.find("\r\n", at)) != std::string::npos; at = end + 2) {
      const std::string line = guide.substr(at, end - at);
      if (!std::regex_match(line, footer)) lines += line + "\n";
    }
    return squeezed(lines);
  }();
  return text;
}

const std::string& manualText(const std::string& page) {
  // Map nodes stay put, so references returned earlier survive later insertions.
  static std::map<std::string, std::string> pages;
  auto known = pages.find(page);
  if (known == pages.end()) {
    known = pages.emplace(page, squeezed(troffRead(fileBytes(kSource / "man" / page)))).first;
  }
  return known->second;
}

const std::string& pageText(const std::string& page) {
  static std::map<std::string, std::string> pages;
  auto known = pages.find(page);
  if (known == pages.end()) known = pages.emplace(page, squeezed(fileBytes(kSource / "docs" / page))).first;
  return known->second;
}

std::string filled(std::string text, const std::map<std::string, std::string>& values) {
  for (const auto& [name, value] : values) {
    // Each search starts again from the top, so a value must not contain its own {name}.
    for (std::size_t at; (at = text.find("{" + name + "}")) != std::string::npos;) {
      text.replace(at, name.size() + 2, value);
    }
  }
  return text;
}

void expectSays(const std::string& document, const std::string& name, const std::string& text) {
  EXPECT_NE(document.find(squeezed(text)), std::string::npos) << name << " should say: " << squeezed(text);
}

}  // namespace kestran::testing
