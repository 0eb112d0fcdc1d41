#pragma once
// DOS files: a typed name in the 8.3 form, looked for in the current directory, opened for reading.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestran {

struct DosFileName {
  char drive = 0;         // 0 when no drive was typed
  std::string name;       // at most 8 characters, capitals, no padding
  std::string extension;  // at most 3 characters, capitals, no padding
  // "NAME.EXT", or "NAME" without an extension; empty for the empty name.
  std::string text() const;
  bool empty() const { return name.empty() && extension.empty(); }
};

// The typed name in the 8.3 form; a malformed name is a fatal "Bad file number", explained on standard
// error by badNameExplanation.
DosFileName dosFileName(std::string_view typed);

// The 8.3 form of the name typed last, kept for a reader that opens the same name for every letter
// or envelope of a batch.
class TypedName {
 public:
  const DosFileName& of(std::string_view typed) {
    if (!name_ || typed != typed_) {
      name_ = dosFileName(typed);
      typed_ = typed;
    }
    return *name_;
  }

 private:
  std::string typed_;
  std::optional<DosFileName> name_;
};

// What makes a typed name no DOS name, as a clause ("a folder is named in it"); empty for a name in the
// DOS form. Some such names are still taken (cut to the 8.3 form, or with a character no DOS name holds)
// and only then not found.
std::string dosNameFault(std::string_view typed);

// For standard error: the typed name, what makes it no DOS name, and the remedy, in plain lines.
std::string badNameExplanation(std::string_view typed, std::string_view fault);

// A moment as the file system gives it, in nanoseconds since 1970.
using FileTime = std::int64_t;

// What tells one state of a regular file from another: which file it is, its size, and when its
// contents and its status were last changed. Two opens that give the same stamp met the same bytes,
// unless the file was changed within the step of the file system's clock (see ScanOrigin).
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  FileTime modified = 0;
  FileTime changed = 0;
  bool operator==(const FileStamp&) const = default;
};

// The bytes of an open file, read in large blocks.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes; 0 at the physical end. A read fault is a fatal stop.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  // The stamp of the file as it was opened; none for anything but a regular file, whose bytes
  // nothing may be remembered of.
  virtual std::optional<FileStamp> stamp() const { return std::nullopt; }
  // Makes the next read start `offset` bytes from the file's start; false when this source cannot.
  virtual bool seek(std::uint64_t /*offset*/) { return false; }
  // True when the next read is served from memory at once, with nothing to wait for.
  virtual bool readsFromMemory() const { return false; }
};

// The file a scan learned from, and when that scan started. What it learned may be used for a file
// opened later only while that file is provably the same: the same stamp, and a stamp older than the
// scan's start. File times move in steps (a clock tick, or whole seconds on some file systems), so a
// file changed in the same step as the scan could be changed again without its stamp showing it; such
// a file counts as changed, and the next scan learns afresh.
class ScanOrigin {
 public:
  // The moment a scan starts, taken before its file is opened.
  static FileTime now();

  ScanOrigin(FileTime scanStart, const FileStamp& stamp);
  // Whether what the scan learned holds for a file opened later with this stamp.
  bool holdsFor(const std::optional<FileStamp>& opened) const {
    return settled_ && opened && *opened == stamp_;
  }
  const FileStamp& stamp() const { return stamp_; }

 private:
  FileStamp stamp_;
  // The stamp's times are older than the step of the file clock the scan started in (see holdsFor).
  bool settled_;
};

// The step of a file system's clock, as far as one file's times show it: the largest power of ten
// nanoseconds that divides both, and two seconds (the coarsest in use) for times in whole seconds.
FileTime timeStep(const FileStamp& stamp);

// The files of the current directory.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A name that matches no file, and the empty name, are a fatal "File not found".
  virtual std::unique_ptr<ByteSource> open(const DosFileName& name) = 0;
  // The stamp of the regular file that `open` would open for this name now, found by looking at it
  // without opening it; none whenever that cannot be told so, and then only an open can tell. A
  // file whose stamp shows it unchanged (see ScanOrigin) need not be opened again.
  virtual std::optional<FileStamp> look(const DosFileName& /*name*/) { return std::nullopt; }
  // The looks of one letter or envelope, with no question between them, may share what the file
  // system was asked: a file changed during the round is seen from the next round on, and every
  // look outside a round asks afresh.
  virtual void beginLookRound() {}
  virtual void endLookRound() {}
  // A run of about `rounds` letters or envelopes, one round of looks each, starts now, with no
  // question between them; 0 when its length is not known.
  virtual void runAhead(std::size_t /*rounds*/) {}
};

// One round of shared looks, for as long as it is held (see FileSystem::beginLookRound).
class LookRound {
 public:
  explicit LookRound(FileSystem& files) : files_(files) { files_.beginLookRound(); }
  ~LookRound() { files_.endLookRound(); }
  LookRound(const LookRound&) = delete;
  LookRound& operator=(const LookRound&) = delete;

 private:
  FileSystem& files_;
};

// Turns the typed name into the 8.3 form and opens it. A name that is not found, and is no DOS name,
// has what makes it none added to the explanation of its "File not found".
std::unique_ptr<ByteSource> openDosFile(FileSystem& files, std::string_view typed);

}  // namespace kestran
