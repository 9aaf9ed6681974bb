#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/encoding.h"

namespace mavelt {

namespace {

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

Files::Files(std::string game_dir, std::string save_dir)
    : game_dir_(game_dir.empty() ? std::string(".") : std::move(game_dir)),
      save_dir_(save_dir.empty() ? game_dir_ : std::move(save_dir)) {}

const Files::Listing& Files::ListingOf(const std::string& host_dir) {
  auto it = listings_.find(host_dir);
  if (it != listings_.end()) return it->second;
  Listing listing;
  if (DIR* dir = opendir(host_dir.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      // Keep the first of names that differ only in case, as a case-blind system would.
      listing.emplace(LowerAscii(name), name);
    }
    closedir(dir);
  }
  return listings_.emplace(host_dir, std::move(listing)).first->second;
}

std::optional<std::string> Files::Resolve(std::string_view name_sjis) {
  if (name_sjis.empty()) return std::nullopt;
  std::string name = SjisToUtf8(name_sjis);
  if (name.front() == '/' || name.front() == '\\') return std::nullopt;
  if (name.size() > 1 && name[1] == ':') return std::nullopt;  // drive letters
  std::string path = game_dir_;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") {
      if (end == name.size()) break;
      continue;
    }
    if (part == "..") return std::nullopt;
    const Listing& listing = ListingOf(path);
    auto hit = listing.find(LowerAscii(part));
    path += '/';
    path += hit != listing.end() ? hit->second : part;
    if (end == name.size()) break;
  }
  if (!IsRegularFile(path)) return std::nullopt;
  return path;
}

int64_t Files::Size(std::string_view name_sjis) {
  auto path = Resolve(name_sjis);
  if (!path) return -1;
  struct stat st;
  if (stat(path->c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

std::optional<std::vector<uint8_t>> Files::ReadAll(std::string_view name_sjis) {
  auto path = Resolve(name_sjis);
  if (!path) return std::nullopt;
  return ReadHostFile(*path);
}

std::optional<std::vector<uint8_t>> ReadHostFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::vector<uint8_t> data;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
    data.insert(data.end(), buffer, buffer + n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return data;
}

bool WriteHostFileAtomic(const std::string& path, const void* data, size_t size) {
  std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  size_t left = size;
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w <= 0) {
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace mavelt
