#pragma once
// Files kept in memory for tests of what the lookups remember: each file has a stamp that changes
// whenever its bytes are put anew (or the stamp a test gives it), can be looked at without being
// opened, can be read from any offset, and hands out its bytes in reads of a chosen size, so that
// line ends fall across the edges of reads. Opens, looks and the bytes read are counted.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/dos_files.h"
#include "console/fatal.h"

namespace kestran::testing {

class SeekableMemorySource : public ByteSource {
 public:
  SeekableMemorySource(std::shared_ptr<const std::string> bytes, std::size_t step,
                       std::optional<FileStamp> stamp, std::size_t* bytesRead = nullptr)
      : bytes_(std::move(bytes)),
        step_(std::max<std::size_t>(step, 1)),
        stamp_(stamp),
        bytesRead_(bytesRead) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, step_, bytes_->size() - std::min(next_, bytes_->size())});
    if (n != 0) std::memcpy(buffer, bytes_->data() + next_, n);
    next_ += n;
    if (bytesRead_ != nullptr) *bytesRead_ += n;
    return n;
  }
  std::optional<FileStamp> stamp() const override { return stamp_; }
  bool seek(std::uint64_t offset) override {
    if (!stamp_) return false;
    next_ = static_cast<std::size_t>(offset);
    return true;
  }

 private:
  std::shared_ptr<const std::string> bytes_;
  std::size_t next_ = 0;
  std::size_t step_;
  std::optional<FileStamp> stamp_;
  std::size_t* bytesRead_;
};

class MemoryFiles : public FileSystem {
 public:
  // Reads of `step` bytes at most.
  explicit MemoryFiles(std::size_t step = 1 << 16) : step_(step) {}

  // A regular file stamped long ago (so what is learned from it holds), unless given a time.
  void put(const std::string& name, std::string bytes, std::optional<FileTime> stampedAt = std::nullopt) {
    File& file = files_[name];
    file.bytes = std::make_shared<std::string>(std::move(bytes));
    ++version_;
    const FileTime at = stampedAt.value_or(1'000'000'000 + version_);
    file.stamp = FileStamp{1, version_, file.bytes->size(), at, at};
    file.regular = true;
  }
  // Bytes that nothing may be remembered of, as from a pipe.
  void putUnstamped(const std::string& name, std::string bytes) {
    put(name, std::move(bytes));
    files_[name].regular = false;
  }
  void remove(const std::string& name) { files_.erase(name); }
  // The file rewritten in place, under exactly the stamp given, as a file system whose times move
  // in coarse steps may leave it: sources open on it read the new bytes.
  void rewriteStamped(const std::string& name, std::string bytes, const FileStamp& stamp) {
    File& file = files_.at(name);
    *file.bytes = std::move(bytes);
    file.stamp = stamp;
  }
  FileStamp stampOf(const std::string& name) const { return files_.at(name).stamp; }

  std::optional<FileStamp> look(const DosFileName& name) override {
    ++looks;
    const auto it = files_.find(name.text());
    if (it == files_.end() || !it->second.regular) return std::nullopt;
    return it->second.stamp;
  }

  std::unique_ptr<ByteSource> open(const DosFileName& name) override {
    ++opens;
    const auto it = files_.find(name.text());
    if (it == files_.end()) fatalStop(kFileNotFound);
    const File& file = it->second;
    return std::make_unique<SeekableMemorySource>(
        file.bytes, step_, file.regular ? std::optional<FileStamp>(file.stamp) : std::nullopt, &bytesRead);
  }

  std::size_t opens = 0;
  std::size_t looks = 0;
  std::size_t bytesRead = 0;

 private:
  struct File {
    std::shared_ptr<std::string> bytes;
    FileStamp stamp;
    bool regular = true;
  };
  std::size_t step_;
  std::uint64_t version_ = 0;
  std::map<std::string, File> files_;
};

}  // namespace kestran::testing
