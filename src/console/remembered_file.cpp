#include "console/remembered_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kestran {

namespace {

// Kept bytes, handed out as a file; then, for a file that grew past what is kept while it was read,
// the rest of the file itself.
class KeptBytes : public ByteSource {
 public:
  KeptBytes(std::shared_ptr<const std::string> bytes, std::unique_ptr<ByteSource> rest = nullptr)
      : bytes_(std::move(bytes)), rest_(std::move(rest)) {}

  std::size_t read(char* buffer, std::size_t size) override {
    if (next_ < bytes_->size()) {
      const std::size_t taken = std::min(size, bytes_->size() - next_);
      std::memcpy(buffer, bytes_->data() + next_, taken);
      next_ += taken;
      return taken;
    }
    return rest_ ? rest_->read(buffer, size) : 0;
  }

  bool readsFromMemory() const override { return next_ < bytes_->size() || !rest_; }

 private:
  std::shared_ptr<const std::string> bytes_;
  std::unique_ptr<ByteSource> rest_;
  std::size_t next_ = 0;
};

}  // namespace

std::unique_ptr<ByteSource> RememberedFile::open(FileSystem& files, std::string_view typed) {
  const DosFileName& name = typedName_.of(typed);
  // A file that a look shows unchanged is not opened at all: its bytes are all here.
  if (origin_ && origin_->holdsFor(files.look(name))) {
    ++remembered_;
    return std::make_unique<KeptBytes>(bytes_);
  }
  const FileTime opening = ScanOrigin::now();
  std::unique_ptr<ByteSource> source = files.open(name);
  const std::optional<FileStamp> stamp = source->stamp();
  if (origin_ && origin_->holdsFor(stamp)) {
    ++remembered_;
    return std::make_unique<KeptBytes>(bytes_);
  }
  origin_.reset();
  bytes_.reset();
  if (!stamp || stamp->size > kLargestKept) return source;

  // Room for one byte more than the stamp says, to see the end; a file that grows is read on to one
  // byte past what is kept.
  auto bytes = std::make_shared<std::string>(static_cast<std::size_t>(stamp->size) + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    if (got == bytes->size()) {
      if (got > kLargestKept) break;
      bytes->resize(std::min(2 * got, kLargestKept + 1));
    }
    const std::size_t n = source->read(bytes->data() + got, bytes->size() - got);
    if (n == 0) break;
    got += n;
  }
  bytes->resize(got);
  // A file that grew while it was read is handed out whole but not kept: its stamp is another.
  if (got > kLargestKept) return std::make_unique<KeptBytes>(std::move(bytes), std::move(source));
  bytes->shrink_to_fit();
  bytes_ = std::move(bytes);
  origin_.emplace(opening, *stamp);
  return std::make_unique<KeptBytes>(bytes_);
}

}  // namespace kestran
