#include "mailing/next_entry.h"

#include <unordered_set>

#include "console/dos_files.h"
#include "console/fatal.h"
#include "console/text_file.h"
#include "mailing/list_format.h"
#include "mailing/mailing_list.h"

namespace kestran {

std::optional<double> nextEntryToGoOn(FileSystem& files, const std::string& fileName, double from, bool letters) {
  if (letters) {
    MailingList list(files, fileName);
    list.open();
    try {
      return list.findEntryAbove(from - 1);
    } catch (const FatalStop& stop) {
      if (stop.message == kInputPastEnd) return std::nullopt;
      throw;
    }
  }
  // The envelope lookup takes the first line of the number: a header behind a street of the same
  // number is never reached by it. Only the numbers from `from` up to the best found so far can
  // still give a better answer, so only they are kept.
  std::unordered_set<float> met;
  std::optional<double> next;
  TextFile file(openDosFile(files, fileName));
  while (!file.atEnd()) {
    const std::string_view line = file.readLine();
    const auto value = static_cast<float>(lineValue(line));
    if (value == 0 || !(value >= from) || (next && !(value < *next)) || !met.insert(value).second) continue;
    if (isHeaderLine(line)) next = value;
  }
  return next;
}

}  // namespace kestran
