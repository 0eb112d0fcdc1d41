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
  // Only a line that can begin a number has a value; the scan ends at the end of the list.
  try {
    file.findLine<LineCandidates::StartsLikeNumber>([&](std::string_view line) {
      const auto value = static_cast<float>(lineValue(line));
      if (value == 0 || !(value >= from) || (next && !(value < *next)) || !met.insert(value).second) {
        return false;
      }
      if (isHeaderLine(line)) next = value;
      return false;
    });
  } catch (const FatalStop& stop) {
    if (stop.message != kInputPastEnd) throw;
  }
  return next;
}

}  // namespace kestran
