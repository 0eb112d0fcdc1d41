#pragma once
// The entry a stopped run goes on with, found as the run's own lookup would find it: a user told to
// answer a number that the list has no entry for would be stopped again at once.
#include <optional>
#include <string>

namespace kestran {

class FileSystem;

// The number to answer to go on from `from` on: for letters, the number of the entry the letter
// lookup takes for `from` (the first header numbered above `from` less one); for envelopes, the
// smallest header number of `from` or above whose header is the first line the envelope lookup
// meets with that number. None when the list has no such entry; a list that cannot be read is a
// FatalStop.
std::optional<double> nextEntryToGoOn(FileSystem& files, const std::string& fileName, double from, bool letters);

}  // namespace kestran
