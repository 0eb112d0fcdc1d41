/*
 * Turns a FatalStop from lineValue into value 0 and a flag, so callers continue.
 */
#include "files/list/line_number.h"

#include "console/fatal.h"
#include "mailing/mailing_list.h"

namespace kestran::files {

LineNumber lineNumber(std::string_view line) {
  try {
    return {lineValue(line), false};
  } catch (const FatalStop&) {
    return {0, true};
  }
}

}  // namespace kestran::files
