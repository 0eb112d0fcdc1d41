#pragma once
// Where a finished PDF goes: standard output, or the file of -o, in which a "#" stands for the
// lowest number from 1 that names no file yet (so that each job of a print command, run as
// `kestran-files pdf -o job-#.pdf`, keeps a file of its own).
#include <string>

#include "files/io/aside_file.h"

namespace kestran::files {

// Delivers what was kept aside (made for `path`, or for standard output when it is empty) to `path`,
// its "#" taken by the first number free; a file that cannot be made or written is a FilesError.
// Returns the path written.
std::string deliver(AsideFile& made, const std::string& path);

}  // namespace kestran::files
