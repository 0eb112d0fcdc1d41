/*
 * Fits an address into a given number of lines and characters in two passes. fitLabel first drops
 * whole lines if there are too many, then goes through those kept, wrapping a long one while spare
 * lines remain and cutting it otherwise. The two do not mix: once lines were dropped none is
 * spare, so nothing wraps. Each loss adds a note to the result, and trailing blanks do not count
 * towards a line's length.
 */
#include "files/labels/label_fit.h"

#include <algorithm>

#include "console/message_text.h"

namespace kestran::files {

namespace {

constexpr std::string_view kLeftOut = "{}: line {}, \"{}\", is left out: the label holds {} lines{}";
constexpr std::string_view kCut =
    "{}: line {} is cut after {} characters, the most the label holds to the line{}: \"{}\" is not printed";
// The lines kept at an address's end whatever it costs: street, town and postcode, country.
constexpr std::size_t kKeptAtEnd = 3;

std::string trimmed(const std::string& line) {
  return line.substr(0, printedLength(line));
}

}  // namespace

std::size_t printedLength(const std::string& line) {
  const std::size_t last = line.find_last_not_of(' ');
  return last == std::string::npos ? 0 : last + 1;
}

FittedLabel fitLabel(const ListAddress& address, std::size_t lines, std::size_t columns, const std::string& at) {
  FittedLabel fitted;
  const std::string suffix = at.empty() ? std::string() : " " + at;
  // Each line with its number in the address, from 1.
  std::vector<std::pair<std::size_t, std::string>> kept;
  for (std::size_t i = 0; i < address.lines.size(); ++i) kept.emplace_back(i + 1, address.lines[i]);
  if (kept.size() > lines) {
    // Left out just before the last three lines, keeping them and the first lines while it can.
    const std::size_t keepEnd = std::min(kKeptAtEnd, lines > 0 ? lines - 1 : 0);
    const std::size_t keepStart = lines - keepEnd;
    std::vector<std::pair<std::size_t, std::string>> chosen(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(keepStart));
    for (std::size_t i = keepStart; i < kept.size() - keepEnd; ++i) {
      fitted.notes.push_back(filledInOrder(kLeftOut, {address.name, std::to_string(kept[i].first),
                                                      visibleText(trimmed(kept[i].second)), std::to_string(lines), suffix}));
    }
    chosen.insert(chosen.end(), kept.end() - static_cast<std::ptrdiff_t>(keepEnd), kept.end());
    kept = std::move(chosen);
  }
  std::size_t spare = lines - kept.size();
  for (const auto& [number, text] : kept) {
    std::string rest = trimmed(text);
    while (columns > 0 && rest.size() > columns) {
      // Searching back from index `columns` itself lets a piece fill the line, as a blank there is
      // not printed. At 10 columns "Main Street 12" breaks at index 4 into "Main" and "Street 12".
      const std::size_t blank = spare > 0 ? rest.rfind(' ', columns) : std::string::npos;
      const std::size_t leading = rest.find_first_not_of(' ');
      // A break among leading blanks would print an empty line, so the text is cut instead.
      if (blank == std::string::npos || blank <= leading) {
        fitted.notes.push_back(filledInOrder(kCut, {address.name, std::to_string(number), std::to_string(columns),
                                                    suffix, visibleText(rest.substr(columns))}));
        rest.resize(columns);
        break;
      }
      fitted.lines.push_back(rest.substr(0, blank));
      const std::size_t next = rest.find_first_not_of(' ', blank);
      rest = next == std::string::npos ? std::string() : rest.substr(next);
      --spare;
    }
    fitted.lines.push_back(rest);
  }
  return fitted;
}

}  // namespace kestran::files
