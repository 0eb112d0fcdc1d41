#include "console/dos_files.h"

#include <time.h>

#include "console/fatal.h"

namespace kestran {

namespace {

constexpr std::size_t kNamePlaces = 8;
constexpr std::size_t kExtensionPlaces = 3;

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// DOS keeps names in capitals; only the ASCII letters have a small form.
char capital(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string DosFileName::text() const {
  if (extension.empty()) return name;
  return name + "." + extension;
}

DosFileName dosFileName(std::string_view typed) {
  DosFileName result;
  std::string_view rest = typed;
  if (const std::size_t colon = typed.find(':'); colon != std::string_view::npos) {
    if (colon != 1 || !isLetter(typed[0])) fatalStop(kBadFileNumber);
    result.drive = capital(typed[0]);
    rest = typed.substr(colon + 1);
  }

  bool inExtension = false;        // a point has been met
  std::size_t nameCharacters = 0;  // characters typed before the point, those ignored included
  for (const char c : rest) {
    if (static_cast<unsigned char>(c) < 32 || c == ':') fatalStop(kBadFileNumber);
    if (c == '.') {
      if (inExtension || nameCharacters == 0 || nameCharacters > kNamePlaces) fatalStop(kBadFileNumber);
      inExtension = true;
      continue;
    }
    if (!inExtension) {
      ++nameCharacters;
      // A long name without a point runs on into the extension places.
      if (result.name.size() < kNamePlaces) {
        result.name += capital(c);
        continue;
      }
    }
    if (result.extension.size() < kExtensionPlaces) result.extension += capital(c);
  }
  return result;
}

FileTime ScanOrigin::now() {
  // File times are taken from the kernel's coarse clock (or a finer one that is never behind it), so
  // a change made after this moment is stamped no earlier than it.
  timespec t{};
#if defined(CLOCK_REALTIME_COARSE)
  ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
#else
  ::clock_gettime(CLOCK_REALTIME, &t);
#endif
  return static_cast<FileTime>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

FileTime timeStep(const FileStamp& stamp) {
  constexpr FileTime kSecond = 1'000'000'000;
  const auto nanoseconds = [](FileTime t) { return ((t % kSecond) + kSecond) % kSecond; };
  const FileTime modified = nanoseconds(stamp.modified);
  const FileTime changed = nanoseconds(stamp.changed);
  if (modified == 0 && changed == 0) return 2 * kSecond;
  FileTime step = 1;
  while (step < kSecond && modified % (step * 10) == 0 && changed % (step * 10) == 0) step *= 10;
  return step;
}

bool ScanOrigin::holdsFor(const std::optional<FileStamp>& opened) const {
  if (!opened || !(*opened == stamp_)) return false;
  // A change after the scan started is stamped at that start's step or later, so it cannot leave
  // a stamp from before that step unchanged.
  const FileTime step = timeStep(stamp_);
  const FileTime startStep = scanStart_ - ((scanStart_ % step) + step) % step;
  return stamp_.modified < startStep && stamp_.changed < startStep;
}

std::unique_ptr<ByteSource> openDosFile(FileSystem& files, std::string_view typed) {
  return files.open(dosFileName(typed));
}

}  // namespace kestran
