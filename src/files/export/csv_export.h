#pragma once
// A mailing list written out as CSV, one row per entry, for a spreadsheet or a contact import.
#include <string>
#include <vector>

#include "console/dos_files.h"

namespace kestran::files {

struct ExportResult {
  std::string csv;                 // UTF-8, CR LF row ends
  std::vector<std::string> notes;  // for standard error: an entry cut short by the end of the file
};

// The entries of the list the file system holds, read as a letter run reads them, in file order: a
// header row "number,line 1,...,line K,salutation", then the RET entry (numbered "RET") and the
// entries.
ExportResult exportCsv(FileSystem& list);

}  // namespace kestran::files
