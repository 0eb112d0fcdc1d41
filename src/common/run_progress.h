#pragma once
// How far a run of letters or envelopes has come, so that a user whose run was stopped (Ctrl-C, a
// signal, a printer fault, the end of the list) is told the last entry printed whole and the addressee
// number that goes on from there.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kestran {

// What can be told of the run at one moment.
struct RunPoint {
  bool anyWhole = false;  // an entry of this run has been printed whole
  double lastNumber = 0;  // the header number of the last entry printed whole
  std::string lastFirstLine;
  // How many bytes had been sent to the printer when the last whole entry's last line was: the
  // entry is on paper once the printer is known to have taken that many.
  std::uint64_t lastByteEnd = 0;
  bool printing = false;  // an entry's printing has begun and not ended
  double printingNumber = 0;
  std::string printingFirstLine;
  double goOnAnswer = 0;  // the addressee number that prints the entry to go on from
};

// The point after the entry being printed has been printed whole, its last line ending at byte
// `bytesSent`; the run goes on from the next number.
inline RunPoint wholeEntry(const RunPoint& printing, std::uint64_t bytesSent) {
  RunPoint whole = printing;
  whole.printing = false;
  whole.anyWhole = true;
  whole.lastNumber = printing.printingNumber;
  whole.lastFirstLine = printing.printingFirstLine;
  whole.lastByteEnd = bytesSent;
  whole.goOnAnswer = printing.printingNumber + 1;
  return whole;
}

struct RunProgress {
  bool underWay = false;  // the run has begun printing and has not gone back to the main menu
  std::string listName;   // the mailing list as typed
  // The first address line of the entry about to be printed, where the run has read it before (the
  // envelope preview shows it).
  std::string nextFirstLine;
  RunPoint now;
  // The points the run has moved on from whose entries are not all known to be on paper, after the
  // latest one that is: a printer may hold lines (a file gathers them in blocks, a print command
  // takes a whole job), and when it does not take them the point to tell is the last one on paper.
  std::vector<RunPoint> earlier;

  // The run moves on to `next`; `bytesOnPaper` as the printer knows it now.
  void advance(RunPoint next, std::uint64_t bytesOnPaper) {
    earlier.push_back(std::move(now));
    std::size_t firstKept = 0;
    while (firstKept + 1 < earlier.size() && onPaper(earlier[firstKept + 1], bytesOnPaper)) ++firstKept;
    earlier.erase(earlier.begin(), earlier.begin() + static_cast<std::ptrdiff_t>(firstKept));
    now = std::move(next);
  }
  // The latest point whose entries are on paper; `allDelivered`: every line sent reached the printer.
  const RunPoint& toTell(bool allDelivered, std::uint64_t bytesOnPaper) const {
    if (allDelivered || onPaper(now, bytesOnPaper)) return now;
    for (auto point = earlier.rbegin(); point != earlier.rend(); ++point) {
      if (onPaper(*point, bytesOnPaper)) return *point;
    }
    return earlier.empty() ? now : earlier.front();
  }

 private:
  static bool onPaper(const RunPoint& point, std::uint64_t bytesOnPaper) {
    return !point.anyWhole || point.lastByteEnd <= bytesOnPaper;
  }
};

}  // namespace kestran
