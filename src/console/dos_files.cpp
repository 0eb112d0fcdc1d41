#include "console/dos_files.h"

#include <time.h>

#include <utility>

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

// What makes a typed name no DOS name, most telling first: a folder in a path is what the user
// meant, even where the name before it is also too long.
constexpr std::string_view kFolderInName = "a folder is named in it";
constexpr std::string_view kNoDriveLetter = "what stands before the colon is not a drive letter";
constexpr std::string_view kControlCharacter = "it holds a control character";
constexpr std::string_view kPointFirst = "it begins with its point";
constexpr std::string_view kSecondPoint = "it has more than one point";
constexpr std::string_view kLongName = "it has more than 8 characters before the point";
constexpr std::string_view kLongNameWithoutPoint = "it has more than 8 characters and no point";
constexpr std::string_view kLongExtension = "it has more than 3 characters after the point";
constexpr std::string_view kCharacterNotInNames = "it holds {}, which no DOS name can hold";
constexpr std::string_view kBlank = "a blank";

constexpr std::string_view kNotDosName = " is not a DOS file name: ";
constexpr std::string_view kWhatDosNamesAre =
    "A DOS name has up to 8 characters, then a point and up to 3 more (such as ROLL.TXT);\n"
    "KESTRAN opens files by such names in the directory it was started in.\n";
constexpr std::string_view kBadNameRemedy =
    "Copy or rename the file to such a name in that directory, or start KESTRAN in the file's folder.\n";

// Characters a DOS name cannot hold besides the points, the drive's colon and the folder signs.
constexpr std::string_view kNotInNames = " *?\"<>|+=;,[]:";

// The typed name as it stands on standard error: in quotes, control characters as ^X.
std::string shownName(std::string_view typed) {
  std::string shown = "\"";
  for (const char c : typed) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32) {
      shown += '^';
      shown += static_cast<char>(code + '@');
    } else {
      shown += c;
    }
  }
  return shown + "\"";
}

}  // namespace

std::string dosNameFault(std::string_view typed) {
  if (typed.find_first_of("/\\") != std::string_view::npos) return std::string(kFolderInName);
  std::string_view rest = typed;
  if (const std::size_t colon = typed.find(':'); colon != std::string_view::npos) {
    if (colon != 1 || !isLetter(typed[0])) return std::string(kNoDriveLetter);
    rest = typed.substr(colon + 1);
  }
  for (const char c : rest) {
    if (static_cast<unsigned char>(c) < 32) return std::string(kControlCharacter);
  }
  const std::size_t point = rest.find('.');
  if (point == 0) return std::string(kPointFirst);
  if (point != std::string_view::npos && rest.find('.', point + 1) != std::string_view::npos) {
    return std::string(kSecondPoint);
  }
  const std::size_t nameLength = point == std::string_view::npos ? rest.size() : point;
  if (const std::size_t at = rest.find_first_of(kNotInNames); at != std::string_view::npos) {
    const std::string character =
        rest[at] == ' ' ? std::string(kBlank) : "\"" + std::string(1, rest[at]) + "\"";
    std::string fault(kCharacterNotInNames);
    return fault.replace(fault.find("{}"), 2, character);
  }
  if (nameLength > kNamePlaces) {
    return std::string(point == std::string_view::npos ? kLongNameWithoutPoint : kLongName);
  }
  if (point != std::string_view::npos && rest.size() - point - 1 > kExtensionPlaces) {
    return std::string(kLongExtension);
  }
  return {};
}

std::string badNameExplanation(std::string_view typed, std::string_view fault) {
  return shownName(typed) + std::string(kNotDosName) + std::string(fault) + ".\n" +
         std::string(kWhatDosNamesAre) + std::string(kBadNameRemedy);
}

std::string DosFileName::text() const {
  if (extension.empty()) return name;
  return name + "." + extension;
}

namespace {

[[noreturn]] void badFileNumber(std::string_view typed) {
  fatalStop(kBadFileNumber, badNameExplanation(typed, dosNameFault(typed)));
}

}  // namespace

DosFileName dosFileName(std::string_view typed) {
  DosFileName result;
  std::string_view rest = typed;
  if (const std::size_t colon = typed.find(':'); colon != std::string_view::npos) {
    if (colon != 1 || !isLetter(typed[0])) badFileNumber(typed);
    result.drive = capital(typed[0]);
    rest = typed.substr(colon + 1);
  }

  bool inExtension = false;        // a point has been met
  std::size_t nameCharacters = 0;  // characters typed before the point, those ignored included
  for (const char c : rest) {
    if (static_cast<unsigned char>(c) < 32 || c == ':') badFileNumber(typed);
    if (c == '.') {
      if (inExtension || nameCharacters == 0 || nameCharacters > kNamePlaces) badFileNumber(typed);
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

// A change after the scan started is stamped at that start's step or later, so it cannot leave a
// stamp from before that step unchanged. Only the stamp the scan learned from can hold, so whether
// it does is known from the start.
ScanOrigin::ScanOrigin(FileTime scanStart, const FileStamp& stamp) : stamp_(stamp) {
  const FileTime step = timeStep(stamp_);
  const FileTime startStep = scanStart - ((scanStart % step) + step) % step;
  settled_ = stamp_.modified < startStep && stamp_.changed < startStep;
}

std::unique_ptr<ByteSource> openDosFile(FileSystem& files, std::string_view typed) {
  const DosFileName name = dosFileName(typed);
  try {
    return files.open(name);
  } catch (FatalStop& stop) {
    // The name was taken as typed, cut to the 8.3 form or with a character no DOS name holds: the
    // explanation has already said what was looked for; what makes the name none is added.
    if (stop.message == kFileNotFound && !name.empty()) {
      if (const std::string fault = dosNameFault(typed); !fault.empty()) {
        stop.explanation += badNameExplanation(typed, fault);
      }
    }
    throw;
  }
}

}  // namespace kestran
