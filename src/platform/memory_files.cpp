/*
 * Keeps two separate stores in memory. Game files go through Key, which turns a script's name into
 * one canonical key, or an empty string for a refused name; the engine's own files are found by
 * their path exactly as given. Game bytes are immutable shared strings, so replacing a file swaps
 * the pointer and leaves open streams alone. An empty key is never stored, so lookups can pass a
 * refused name to the map and find nothing.
 */
#include "platform/memory_files.h"

#include <algorithm>
#include <cstring>

#include "platform/encoding.h"

namespace mavelt {

namespace {

class MemoryReadStream final : public ReadStream {
 public:
  explicit MemoryReadStream(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}

  uint64_t Size() const override { return bytes_->size(); }

  int64_t ReadAt(uint64_t offset, void* buffer, size_t size) override {
    if (offset >= bytes_->size()) return 0;
    // The check above keeps this subtraction from wrapping; with 10 bytes, a read of 4 at offset 8
    // copies 2.
    size_t n = std::min<uint64_t>(size, bytes_->size() - offset);
    std::memcpy(buffer, bytes_->data() + offset, n);
    return static_cast<int64_t>(n);
  }

 private:
  std::shared_ptr<const std::string> bytes_;
};

}  // namespace

MemoryFiles::MemoryFiles() : Files(kMemoryRoot, {}) {}

std::string MemoryFiles::Key(std::string_view name_sjis) {
  bool ascii = std::all_of(name_sjis.begin(), name_sjis.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // Converted before splitting, because the second byte of a Shift-JIS character can be 0x5C, the
  // backslash, and would be taken for a separator.
  std::string name = ascii ? std::string(name_sjis) : SjisToUtf8(name_sjis);
  if (name.empty() || name.front() == '/' || name.front() == '\\') return {};
  if (name.size() > 1 && name[1] == ':') return {};  // drive letters
  std::string key;
  size_t start = 0;
  // Reaching the end sets start to size + 1, which stops the loop. Empty parts vanish, so a//b and
  // a/b/ share the key of a/b, but a ".." part refuses the whole name, even a/../b.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    start = end + 1;
    if (part == "..") return {};
    if (!part.empty() && part != ".") {
      if (!key.empty()) key += '/';
      key += FoldName(part);
    }
  }
  return key;
}

void MemoryFiles::Put(std::string_view name_sjis, std::string bytes) {
  std::string key = Key(name_sjis);
  if (!key.empty()) files_[key] = std::make_shared<const std::string>(std::move(bytes));
}

void MemoryFiles::Remove(std::string_view name_sjis) {
  files_.erase(Key(name_sjis));
}

// The pointer leads to the map's own string: it holds until the path is removed, and a later write
// changes the text behind it.
const std::string* MemoryFiles::OwnFile(const std::string& path) const {
  auto it = own_.find(path);
  return it == own_.end() ? nullptr : &it->second;
}

std::optional<std::string> MemoryFiles::Resolve(std::string_view name_sjis, Links) {
  std::string key = Key(name_sjis);
  if (key.empty() || !files_.count(key)) return std::nullopt;
  return GameDir() + "/" + key;
}

int64_t MemoryFiles::Size(std::string_view name_sjis, Links) {
  auto it = files_.find(Key(name_sjis));
  return it == files_.end() ? -1 : static_cast<int64_t>(it->second->size());
}

std::optional<std::vector<uint8_t>> MemoryFiles::ReadAll(std::string_view name_sjis, Links) {
  auto it = files_.find(Key(name_sjis));
  if (it == files_.end()) return std::nullopt;
  return std::vector<uint8_t>(it->second->begin(), it->second->end());
}

std::unique_ptr<ReadStream> MemoryFiles::OpenRead(std::string_view name_sjis, Links) {
  auto it = files_.find(Key(name_sjis));
  if (it == files_.end()) return nullptr;
  return std::make_unique<MemoryReadStream>(it->second);
}

bool MemoryFiles::WriteGameFile(std::string_view name_sjis, const void* data, size_t size,
                                std::string* error) {
  const std::string key = Key(name_sjis);
  // Put drops a refused name silently; here the caller is told.
  if (key.empty()) {
    if (error) *error = "cannot write " + SjisToUtf8(name_sjis) + ": refused name";
    return false;
  }
  const char* bytes = static_cast<const char*>(data);
  files_[key] = std::make_shared<const std::string>(bytes, bytes + size);
  return true;
}

bool MemoryFiles::RemoveGameFile(std::string_view name_sjis) {
  return files_.erase(Key(name_sjis)) != 0;
}

std::optional<std::vector<uint8_t>> MemoryFiles::ReadOwnFile(const std::string& path) {
  auto it = own_.find(path);
  if (it == own_.end()) return std::nullopt;
  return std::vector<uint8_t>(it->second.begin(), it->second.end());
}

bool MemoryFiles::WriteOwnFile(const std::string& path, const void* data, size_t size,
                               std::string* error) {
  if (writes_fail_) {
    if (error) *error = "cannot write " + path + " (writing): No space left on device";
    return false;
  }
  const char* bytes = static_cast<const char*>(data);
  own_[path].assign(bytes, bytes + size);
  // Each write resets the time, so a caller that wants a certain time sets it after writing.
  own_times_[path] = CivilTime{};
  return true;
}

// Also true when there was no such file, unlike RemoveGameFile; the time goes too, so none
// outlives its file.
bool MemoryFiles::RemoveOwnFile(const std::string& path) {
  own_.erase(path);
  own_times_.erase(path);
  return true;
}

std::optional<CivilTime> MemoryFiles::OwnFileTime(const std::string& path) {
  // Tested first because operator[] on own_times_ would add an entry for an unknown path.
  if (!own_.count(path)) return std::nullopt;
  return own_times_[path];
}

bool MemoryFiles::SetOwnFileTime(const std::string& path, const CivilTime& time) {
  if (!own_.count(path)) return false;
  own_times_[path] = time;
  return true;
}

}  // namespace mavelt
