#pragma once
// What the lookups of a mailing list learned about it, for the lookups after them: a batch of a
// hundred thousand letters or envelopes would otherwise read the list from its top for every one,
// and take a time that grows with the square of its size.
//
// Every lookup gives what a scan from the first line of the file as it is now would give: the same
// entry, the same lines and the same stops. What was learned is used only while the file is provably
// the one it was learned from (see ScanOrigin), and is thrown away as soon as it is not. The file is
// kept open between the lookups, with the bytes last read: a lookup first looks at the file by its
// name, and while that shows it unchanged, reads on from the file kept open (the same file, since an
// open file cannot give its inode to another) and from the bytes at hand. Anything else opens it
// again as the lookup would without a memory.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/dos_files.h"
#include "console/remembered_file.h"
#include "console/text_file.h"

namespace kestran {

// For each line value met, the first segment of a scan it was met in. Sized by the values met, not by
// how large they are.
class FirstSegments {
 public:
  std::optional<std::uint32_t> find(float value) const;
  // Notes the segment unless the value has been met before.
  void noteIfNew(float value, std::uint32_t segment);
  std::size_t bytesHeld() const;

 private:
  struct Entry {
    float value;
    std::uint32_t segment;
  };
  static constexpr std::size_t kLeafEntries = 2048;
  // Leaves of at most kLeafEntries in ascending order of value, and the first value of each. Values
  // mostly come in ascending order, and then each goes at the end of the last leaf.
  std::vector<std::vector<Entry>> leaves_;
  std::vector<float> leafFirst_;
  // The small whole numbers met, one bit each: house numbers come again and again, and are passed
  // over here without a search.
  static constexpr std::uint32_t kSmallWholes = 1 << 16;
  std::vector<std::uint64_t> smallMet_;
};

// A scan of one kind (headers for letters, numbered lines for envelopes) as far as it has gone: it
// started at `base` and has judged every line up to `end`, in segments of about the memory's segment
// size, each starting at a line.
struct ScanTrack {
  std::optional<TextPosition> base;
  std::vector<TextPosition> segmentStarts;
  TextPosition end;

  // The first lookup learns nothing: a run that wants a single entry, such as the preview and the
  // printing of one envelope, reads the list no further than a plain scan does. It keeps only what
  // it was asked from where, and where the line that answered it starts, so that the same question
  // again goes straight there. Learning starts with the first other question.
  struct Answer {
    TextPosition from;
    double asked;
    TextPosition line;
  };
  std::optional<Answer> firstAnswer;
  bool askedBefore = false;

  bool startsAt(const TextPosition& position) const { return base && *base == position; }
  const Answer* answerTo(const TextPosition& from, double asked) const {
    return firstAnswer && firstAnswer->from == from && firstAnswer->asked == asked ? &*firstAnswer : nullptr;
  }
  void start(const TextPosition& position) {
    base = position;
    segmentStarts.assign(1, position);
    end = position;
  }
};

class ListMemory {
 public:
  // The envelope lookup's segments of about 2 KiB: a lookup answered from memory reads at most about
  // that much before its entry (an envelope batch makes two such lookups for every envelope), and a
  // list of 100 MB needs some 50,000 of them. The letter lookup's are twice as long: it judges only
  // the lines that end in "*", so a longer stretch costs it little, and its table, which a lookup
  // of the last entry learns for the whole list, stays half as large (some 25,000 segments).
  static constexpr std::size_t kSegmentBytes = 2048;

  explicit ListMemory(std::size_t segmentBytes = kSegmentBytes)
      : segmentBytes_(segmentBytes), headerSegmentBytes_(2 * segmentBytes) {}

  // How the lookups went, for tests and measurements.
  struct Counts {
    std::size_t remembered = 0;  // lookups that went straight to what an earlier scan found
    std::size_t learning = 0;    // lookups that scanned on from where the scans before them stopped
    std::size_t forgotten = 0;   // times a changed file threw everything away
    std::size_t looked = 0;      // opens answered by a look at the file, which stayed open
  };
  const Counts& counts() const { return counts_; }
  std::size_t bytesHeld() const;

  // Called on every open, with the moment before it: true when what is remembered may be used and
  // added to for this open of the file; otherwise it is forgotten, and kept again from this open on
  // if the file is a regular one.
  bool attach(FileTime openStarts, const ByteSource& source);
  void forget();
  // The file kept open since an earlier open, back at its top, when a look at the name shows it
  // unchanged; none otherwise, and the file is to be opened.
  std::optional<TextFile> reopen(FileSystem& files, const std::string& fileName);
  // Keeps an open file for the next open, while the memory is learned from it.
  void keep(TextFile&& file);

 private:
  friend class MailingList;

  std::size_t segmentBytes_;        // for the envelope lookup
  std::size_t headerSegmentBytes_;  // for the letter lookup
  Counts counts_;
  TypedName typedName_;  // the list's name, as each reopen looks at it
  std::optional<ScanOrigin> origin_;
  std::optional<TextFile> kept_;
  // Where the first "RET" line ends, for lookups from the top of the file.
  std::optional<TextPosition> afterReturnAddress_;
  // The return address itself, once a lookup has read it to its "-": its lines as they were read,
  // and where its entry ends. Every envelope of a batch takes it twice, for the preview and for the
  // printing, and reads it from here instead of from the top of the file.
  struct ReturnAddress {
    std::vector<std::string> lines;
    TextPosition after;
  };
  std::optional<ReturnAddress> returnAddress_;
  // The letter lookup: the highest header number up to and including each segment.
  ScanTrack headers_;
  std::vector<float> highestHeader_;
  // The envelope lookup: the first segment of each line value other than 0.
  ScanTrack numbers_;
  FirstSegments numberSegments_;
};

}  // namespace kestran

namespace kestran {

// What a run of letters or envelopes keeps for its lookups: the list's memory and the letter file's
// bytes. A run given none reads every file from its top for every lookup, as tests compare.
struct LookupMemory {
  ListMemory list;
  RememberedFile letterFile;
};

}  // namespace kestran
