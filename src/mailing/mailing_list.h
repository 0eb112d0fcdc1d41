#pragma once
// The mailing list: numbered addressee entries (header ending in "*", address lines, terminator "-",
// salutation) and one return-address entry starting with "RET". Every lookup finds what a scan from
// the first line of the file as it is now finds. Without a memory it opens the file; with a
// ListMemory it looks at the file by its name, and while the file is unchanged reads on in the file
// kept open, goes straight to what earlier scans of it learned, and scans on from where they stopped.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/function_ref.h"
#include "console/fatal.h"
#include "console/text_file.h"
#include "mailing/list_memory.h"

namespace kestran {

class FileSystem;

struct AddresseeRecord {
  double number = 0;
  std::vector<std::string> addressLines;
  std::string salutation;
};

// The leading number of a line by the lenient reading, else 0.
double lineValue(std::string_view line);

class MailingList {
 public:
  using Visit = FunctionRef<void(std::string_view line)>;

  // `fileName` is the name as typed in a settings dialog. Without a memory every lookup scans the
  // file from its top.
  MailingList(FileSystem& files, std::string fileName, ListMemory* memory = nullptr);

  void open();
  std::string_view readLine();
  // Reads until a header (a line ending in "*") whose number is above the limit; returns it.
  double findEntryAbove(double limit);
  // Reads until a line whose value equals the number exactly.
  void findNumberedLine(double number);
  // Reads until a line that is exactly "RET".
  void skipToReturnAddress();
  // Reads address lines up to the terminator "-" (consumed), calling visit with each right after
  // it is read; returns how many there were.
  std::size_t readAddressLines(Visit visit);
  std::string readSalutation();
  void close();
  bool isOpen() const { return file_.has_value(); }
  const std::string& fileName() const { return fileName_; }

 private:
  // Moves the file to a place the memory holds; when it cannot go there, the memory is thrown away
  // and the file stays where it stood.
  bool resumeRemembered(const TextPosition& position);
  // Before a scan of the kind has started learning: the first question is answered by `plain`, a
  // plain scan that sets `answer` to where the line that answered it starts, and only that is kept;
  // the same question again goes straight there. False for any other question, which starts the
  // learning.
  template <typename Plain>
  bool answeredUnlearned(ScanTrack& track, const TextPosition& start, double asked,
                         const TextPosition& answer, Plain&& plain);
  double findEntryAboveFrom(const TextPosition& start, double limit);
  void findNumberedLineFrom(const TextPosition& start, float number);
  // Where a lookup starts, when the memory may be used for this open.
  std::optional<TextPosition> rememberedStart();
  // The next line: from the return address in memory while it is being handed out, else the file.
  std::string_view nextLine();
  // Puts the file where reading the return address so far would have left it, when it is being
  // handed out from memory.
  void settleReturnAddress();

  FileSystem& files_;
  std::string fileName_;
  ListMemory* memory_;
  bool remembering_ = false;  // the memory holds for the file as opened
  std::optional<TextFile> file_;
  // The return address was just found from the top: its lines are to be learned as they are read.
  bool learningReturnAddress_ = false;
  // The return address handed out from memory, and how many of its lines have been.
  const ListMemory::ReturnAddress* servedReturnAddress_ = nullptr;
  std::size_t servedLines_ = 0;
  // Where the file was resumed with nothing read since (right after a remembered return address).
  std::optional<TextPosition> resumedAt_;
};

// The highest header number of the list as it is now, for the explanation of a stop; none when the
// list holds no header or cannot be read.
std::optional<double> highestEntryNumber(FileSystem& files, const std::string& fileName);

// Why a lookup ran past the end of the list, in plain lines for standard error: which list, what was
// asked for, and the highest entry number the list holds. `batchStep` says the number was the next
// one of a batch (for letters: `number` is the entry just printed; for envelopes: the number asked).
std::string letterPastEnd(FileSystem& files, const std::string& fileName, double number, bool batchStep);
// `afterReturnAddress`: the lookup went on from the return address, as when it is printed.
std::string envelopePastEnd(FileSystem& files, const std::string& fileName, double number, bool batchStep,
                            bool afterReturnAddress);
// Whether a header stands above the first "RET" line, where a lookup that starts from the return
// address never looks.
bool entryAboveReturnAddress(FileSystem& files, const std::string& fileName);
std::string returnAddressPastEnd(const std::string& fileName);

// Runs a lookup and, when it runs past the end of the list, puts the explanation on its stop.
template <typename Lookup, typename Explain>
auto explainingPastEnd(Lookup&& lookup, Explain&& explain) {
  try {
    return lookup();
  } catch (FatalStop& stop) {
    if (stop.message == kInputPastEnd && stop.explanation.empty()) stop.explanation = explain();
    throw;
  }
}

}  // namespace kestran
