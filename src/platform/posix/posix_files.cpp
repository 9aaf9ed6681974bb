#include "platform/posix/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <vector>

#include "base/chars.h"
#include "platform/encoding.h"
#include "platform/output_files.h"
#include "platform/posix/beneath.h"

namespace mavelt {

namespace {

constexpr int64_t kNsPerSecond = 1000000000;
// A listing taken this soon after the folder changed may miss a change made in the same tick of
// the file system's clock; a miss lists such a folder again.
constexpr int64_t kUnsureListingNs = kNsPerSecond;
constexpr size_t kReadChunk = 65536;
constexpr int kTempNameAttempts = 16;
constexpr mode_t kNewFileMode = 0644;
constexpr mode_t kNewFolderMode = 0755;
// Files the engine writes for itself from the start (copies, the dump): the umask decides.
constexpr mode_t kCreatedFileMode = 0666;
constexpr int kTmYearBase = 1900;
// O_NONBLOCK keeps a planted pipe from blocking the open; regular files ignore it.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
// Opens that only look at what a name is.
constexpr int kLookFlags = O_PATH | O_CLOEXEC;

// A whole regular file read from a descriptor, which is closed (nullopt for -1, other kinds of
// files and files past kMaxReadFileBytes).
std::optional<std::vector<uint8_t>> ReadOpened(int fd);
// A stream over a descriptor of a regular file; null (the descriptor closed) for other kinds.
std::unique_ptr<ReadStream> StreamOf(int fd);
// The size of the regular file of a descriptor, which is closed; -1 for -1 and other kinds.
int64_t SizeOfOpened(int fd);

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folder's change time in nanoseconds, -1 when it cannot be read.
int64_t ChangedNs(const std::string& host_dir) {
  struct stat st;
  if (stat(host_dir.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * kNsPerSecond + st.st_mtim.tv_nsec;
}

// Checks the shape only: each lead byte says how many continuation bytes (10xxxxxx) must follow,
// and the code point itself is not judged. ListingOf reads a name that fails as Shift-JIS.
bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t extra = 0;
    if (c >= 0x80) {
      if ((c & 0xE0) == 0xC0) {
        extra = 1;
      } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
      } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
      } else {
        return false;
      }
    }
    // The lead byte counts too: a 3-byte character has extra 2, so with 2 bytes left it is cut
    // short. This also keeps s[i + k] in range below.
    if (extra >= s.size() - i) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

int64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

// Random enough that a name is not guessed ahead; O_EXCL makes it safe either way.
std::string UniqueSuffix() {
  uint64_t bits = 0;
  // With GRND_NONBLOCK getrandom fails rather than waits while the random pool is not ready; the
  // clock then fills in.
  if (::getrandom(&bits, sizeof(bits), GRND_NONBLOCK) != static_cast<ssize_t>(sizeof(bits)))
    bits = static_cast<uint64_t>(NowNs());
  // 16 hex digits and the terminator; WriterOfTemporary relies on the suffix having that fixed
  // length.
  char text[17];
  std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

// Owns the descriptor it is given. The size is the one taken at opening, so a file that changes
// later can give more or fewer bytes than Size says.
class PosixReadStream final : public ReadStream {
 public:
  PosixReadStream(int fd, uint64_t size) : fd_(fd), size_(size) {}
  PosixReadStream(const PosixReadStream&) = delete;
  PosixReadStream& operator=(const PosixReadStream&) = delete;
  ~PosixReadStream() override { ::close(fd_); }

  uint64_t Size() const override { return size_; }

  int64_t ReadAt(uint64_t offset, void* buffer, size_t size) override {
    auto* out = static_cast<uint8_t*>(buffer);
    size_t got = 0;
    while (got < size) {
      // pread leaves the descriptor's position alone, so reads at different offsets do not disturb
      // one another.
      ssize_t n = ::pread(fd_, out + got, size - got, static_cast<off_t>(offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      // End of file: the caller gets a short count, 0 when offset is at or past the end. An error
      // gives -1 instead, even after some bytes were read.
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(got);
  }

 private:
  int fd_;
  uint64_t size_;
};

// Remembers a failed write, so that Close reports it even when the result of Write was ignored.
// The destructor closes too but has no way to report, so a caller that must know calls Close
// first.
class PosixWriteStream final : public WriteStream {
 public:
  explicit PosixWriteStream(int fd) : fd_(fd) {}
  PosixWriteStream(const PosixWriteStream&) = delete;
  PosixWriteStream& operator=(const PosixWriteStream&) = delete;
  ~PosixWriteStream() override { Close(); }

  bool Write(const void* data, size_t size) override {
    if (fd_ < 0) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
      ssize_t w = ::write(fd_, p, size);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        failed_ = true;
        return false;
      }
      p += w;
      size -= static_cast<size_t>(w);
    }
    return true;
  }

  bool Close() override {
    if (fd_ < 0) return !failed_;
    if (::close(fd_) != 0) failed_ = true;
    // Cleared even when close failed: the number may already be free for another file, so it must
    // not be closed twice. Later calls return the kept result.
    fd_ = -1;
    return !failed_;
  }

 private:
  int fd_;
  bool failed_ = false;
};

// The pid in a temporary's name "NAME.tmp.PID.SUFFIX" (SUFFIX as UniqueSuffix makes it), or 0.
pid_t WriterOfTemporary(std::string_view name) {
  constexpr std::string_view kMark = ".tmp.";
  constexpr size_t kSuffixDigits = 16;
  // Room for the dot and the 16 digits, so that the substr and the index below stay in range.
  if (name.size() < kSuffixDigits + 1) return 0;
  std::string_view suffix = name.substr(name.size() - kSuffixDigits);
  if (!std::all_of(suffix.begin(), suffix.end(),
                   [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }) ||
      name[name.size() - kSuffixDigits - 1] != '.') {
    return 0;
  }
  // save.tmp.123.0123456789abcdef becomes save.tmp.123 here; the last mark is then at 4 and the
  // digits are 123.
  name.remove_suffix(kSuffixDigits + 1);
  size_t mark = name.rfind(kMark);
  if (mark == std::string_view::npos || mark == 0) return 0;
  std::string_view digits = name.substr(mark + kMark.size());
  pid_t pid = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  // from_chars stops at the first character that is no digit, so 12x fails the end check; a number
  // too large for pid_t sets ec.
  if (ec != std::errc() || end != digits.data() + digits.size() || pid <= 0) return 0;
  return pid;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".")
         : slash == 0               ? std::string("/")
                                    : path.substr(0, slash);
}

}  // namespace

// A file goes only when it passes each test: named as a temporary of another process, a regular
// file of this user, old enough, and its writer gone. A pid since taken by a new process merely
// keeps the file for a later sweep. The names are gathered first and unlinked after closedir, so
// the folder does not change under readdir.
void RemoveStaleWriteTemporaries(const std::string& folder, int64_t minAgeSeconds) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const int64_t now = NowNs();
  std::vector<std::string> stale;
  while (dirent* entry = readdir(dir)) {
    pid_t pid = WriterOfTemporary(entry->d_name);
    if (pid == 0 || pid == ::getpid()) continue;
    std::string path = folder + "/" + entry->d_name;
    struct stat st;
    // lstat judges a link as a link, so it is skipped whatever it points to.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
      continue;
    int64_t written = static_cast<int64_t>(st.st_mtim.tv_sec) * kNsPerSecond + st.st_mtim.tv_nsec;
    if (now - written < minAgeSeconds * kNsPerSecond) continue;
    // ESRCH: no such process; EPERM would be a live one of another user.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    stale.push_back(std::move(path));
  }
  closedir(dir);
  for (const std::string& path : stale) ::unlink(path.c_str());
}

PosixFiles::PosixFiles(std::string game_dir, std::string save_dir)
    : Files(std::move(game_dir), std::move(save_dir)) {}

PosixFiles::Listing& PosixFiles::ListingOf(const std::string& host_dir) {
  auto it = listings_.find(host_dir);
  if (it != listings_.end()) return it->second;
  Listing& listing = listings_[host_dir];
  // Both times are taken before the folder is read. A change made during the reading then gives
  // the folder a later time than the one kept, and the next miss lists it again; taken afterwards,
  // the time would hide that change. A folder that cannot be opened is cached as an empty listing.
  listing.changedNs = ChangedNs(host_dir);
  listing.listedNs = NowNs();
  if (DIR* dir = opendir(host_dir.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      // Names copied from Japanese systems may be Shift-JIS on disk: match them by their
      // UTF-8 form. Of names that differ only in case the first listed is kept.
      std::string key = IsValidUtf8(name) ? FoldName(name) : FoldName(SjisToUtf8(name));
      // The value keeps the bytes as they are on disk, since opening the file needs those and not
      // the folded form.
      listing.names.emplace(std::move(key), name);
    }
    closedir(dir);
  }
  return listing;
}

// A hit comes from the cache without looking at the disk, so a file removed since still gives its
// name; the last check in Resolve catches that. A miss is believed only while the listing is still
// current. The pointer leads into the cached listing and dies with it, so the string must be
// copied before another lookup can erase that listing.
const std::string* PosixFiles::FindInFolder(const std::string& host_dir, const std::string& part) {
  std::string key = FoldName(part);
  Listing* listing = &ListingOf(host_dir);
  auto hit = listing->names.find(key);
  if (hit != listing->names.end()) return &hit->second;
  // A folder changed at 10.0 s and listed at 10.4 s is unsure; listed at 12.0 s it is not, and an
  // unchanged time then settles the miss without a new listing.
  bool unsure = listing->listedNs - listing->changedNs < kUnsureListingNs;
  if (!unsure && ChangedNs(host_dir) == listing->changedNs) return nullptr;
  listings_.erase(host_dir);
  listing = &ListingOf(host_dir);
  hit = listing->names.find(key);
  return hit != listing->names.end() ? &hit->second : nullptr;
}

std::optional<std::string> PosixFiles::PathOf(std::string_view name_sjis) {
  if (name_sjis.empty()) return std::nullopt;
  // Plain ASCII names are the same in both encodings: skip the conversion.
  bool ascii = std::all_of(name_sjis.begin(), name_sjis.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  std::string name = ascii ? std::string(name_sjis) : SjisToUtf8(name_sjis);
  if (name.front() == '/' || name.front() == '\\') return std::nullopt;
  if (name.size() > 1 && name[1] == ':') return std::nullopt;  // drive letters
  std::string path = GameDir();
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
    const std::string* on_disk = FindInFolder(path, part);
    path += '/';
    path += on_disk ? *on_disk : part;
    if (end == name.size()) break;
  }
  return path;
}

int PosixFiles::OpenGameFile(std::string_view name_sjis, Links links, int flags) {
  auto path = PathOf(name_sjis);
  if (!path) return -1;
  return links == Links::Follow ? ::open(path->c_str(), flags)
                                : OpenPathBeneath(GameDir(), *path, flags);
}

std::optional<std::string> PosixFiles::Resolve(std::string_view name_sjis, Links links) {
  auto path = PathOf(name_sjis);
  if (!path) return std::nullopt;
  if (links == Links::Follow) {
    if (!IsRegularFile(*path)) return std::nullopt;
    return path;
  }
  if (SizeOfOpened(OpenPathBeneath(GameDir(), *path, kLookFlags)) < 0) return std::nullopt;
  return path;
}

int64_t PosixFiles::Size(std::string_view name_sjis, Links links) {
  return SizeOfOpened(OpenGameFile(name_sjis, links, kLookFlags));
}

std::optional<std::vector<uint8_t>> PosixFiles::ReadAll(std::string_view name_sjis, Links links) {
  return ReadOpened(OpenGameFile(name_sjis, links, kReadFlags));
}

std::unique_ptr<ReadStream> PosixFiles::OpenRead(std::string_view name_sjis, Links links) {
  return StreamOf(OpenGameFile(name_sjis, links, kReadFlags));
}

bool PosixFiles::WriteGameFile(std::string_view name_sjis, const void* data, size_t size,
                               std::string* error) {
  // Resolve would not do here: it refuses a file that does not exist yet.
  auto path = OutputPath(*this, name_sjis);
  if (!path) {
    if (error)
      *error = "cannot write " + SjisToUtf8(name_sjis) + ": no such place in the game folder";
    return false;
  }
  return WriteHostFileAtomic(*path, data, size, error);
}

bool PosixFiles::RemoveGameFile(std::string_view name_sjis) {
  // Named as writes name their files: every folder on the way a real one, so a planted folder
  // link never takes the removal out of the game folder.
  auto path = OutputPath(*this, name_sjis);
  return path && ::unlink(path->c_str()) == 0;
}

std::optional<std::vector<uint8_t>> PosixFiles::ReadOwnFile(const std::string& path) {
  return ReadOpened(OpenInItsFolder(path, kReadFlags));
}

bool PosixFiles::WriteOwnFile(const std::string& path, const void* data, size_t size,
                              std::string* error) {
  // What runs killed while writing left in this folder goes before the first write into it.
  std::string folder = FolderOf(path);
  // insert reports whether the folder is new to the set, so the sweep runs once per folder
  // spelling for this object.
  if (tidied_.insert(folder).second)
    RemoveStaleWriteTemporaries(folder, kStaleWriteTemporarySeconds);
  return WriteHostFileAtomic(path, data, size, error);
}

bool PosixFiles::OwnFileExists(const std::string& path) {
  struct stat st;
  // Anything at the path counts, even a folder or a link whose target is gone.
  return ::lstat(path.c_str(), &st) == 0;
}

bool PosixFiles::AppendOwnFile(const std::string& path, const void* data, size_t size) {
  // O_NOFOLLOW refuses a link as the last part of the path. O_NONBLOCK keeps a pipe from hanging
  // the open, and the regular-file check then turns it away.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                  kNewFileMode);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const auto* p = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (ok && done < size) {
    ssize_t n = ::write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    if (n > 0) done += static_cast<size_t>(n);
  }
  // close stands first so that it runs even after a failed write. Bytes appended before the
  // failure stay in the file.
  return ::close(fd) == 0 && ok;
}

bool PosixFiles::RemoveOwnFile(const std::string& path) {
  // A file that is already gone counts as removed.
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::optional<CivilTime> PosixFiles::OwnFileTime(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  std::tm local{};
  if (!localtime_r(&st.st_mtim.tv_sec, &local)) return std::nullopt;
  return CivilTime{local.tm_year + kTmYearBase,
                   local.tm_mon + 1,
                   local.tm_mday,
                   local.tm_hour,
                   local.tm_min,
                   local.tm_sec};
}

bool PosixFiles::SetOwnFileTime(const std::string& path, const CivilTime& time) {
  std::tm local{};
  local.tm_year = time.year - kTmYearBase;
  local.tm_mon = time.month - 1;
  local.tm_mday = time.day;
  local.tm_hour = time.hour;
  local.tm_min = time.minute;
  local.tm_sec = time.second;
  local.tm_isdst = -1;  // as the local clock had it on that day
  // mktime carries fields that are out of range, so 31 April is set as 1 May.
  std::time_t at = std::mktime(&local);
  if (at == static_cast<std::time_t>(-1)) return false;
  timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;  // the access time stays
  times[1].tv_sec = at;
  times[1].tv_nsec = 0;
  // Stamps a link itself and not its target, matching the lstat in OwnFileTime.
  return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool PosixFiles::MakeOwnFolder(const std::string& path) {
  return ::mkdir(path.c_str(), kNewFolderMode) == 0 || errno == EEXIST;
}

std::unique_ptr<ReadStream> OpenHostFile(const std::string& path) {
  return StreamOf(::open(path.c_str(), kReadFlags));
}

std::unique_ptr<WriteStream> CreateHostFile(const std::string& path) {
  // Empties an existing file at once, unlike WriteHostFileAtomic, which keeps the old contents
  // until the new ones are complete.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kCreatedFileMode);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixWriteStream>(fd);
}

bool RemoveHostFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

bool IsHostFile(const std::string& path) {
  return IsRegularFile(path);
}

bool IsHostFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Recurses up to the first folder that exists and makes the missing ones on the way back: with
// only a present, a/b/c makes a/b and then a/b/c. Folders made before a failure stay.
bool MakeHostFolders(const std::string& path) {
  if (path.empty() || IsHostFolder(path)) return !path.empty();
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    std::string parent = path.substr(0, slash);
    // "a/b/" names the folder "a/b": the parent of the trailing empty part is the folder itself.
    if (slash == path.size() - 1) return MakeHostFolders(parent);
    if (!MakeHostFolders(parent)) return false;
  }
  // Another process may make the folder after the check above; EEXIST is then fine, but only if a
  // folder is what stands there.
  return ::mkdir(path.c_str(), kNewFolderMode) == 0 || (errno == EEXIST && IsHostFolder(path));
}

// Takes pipes and devices as well as regular files, so it cannot rely on a size and reads chunks
// until the end. Without O_NONBLOCK it waits for a pipe's writer.
std::optional<std::string> ReadUserFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  char chunk[kReadChunk];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof(chunk));
    if (n < 0 && errno == EINTR) continue;
    // End of file, an error and a chunk that would pass the limit all leave here, so fd is closed
    // once; only the first returns the text, and a partial one is dropped.
    if (n <= 0 || static_cast<int64_t>(out.size()) + n > kMaxReadFileBytes) {
      ::close(fd);
      if (n == 0) return out;
      return std::nullopt;
    }
    out.append(chunk, static_cast<size_t>(n));
  }
}

std::optional<std::vector<uint8_t>> ReadHostFile(const std::string& path) {
  return ReadOpened(::open(path.c_str(), kReadFlags));
}

namespace {

std::optional<std::vector<uint8_t>> ReadOpened(int fd) {
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxReadFileBytes) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<uint8_t> data(static_cast<size_t>(st.st_size));
  size_t got = 0;
  bool failed = false;
  // The file may grow while it is read: take what fits under the limit and refuse the rest.
  for (;;) {
    if (got == data.size()) {
      // Nearly always the file ends at its size: look for more one byte at a time before the
      // buffer grows (growing clears it).
      uint8_t probe;
      ssize_t more = ::read(fd, &probe, 1);
      if (more < 0 && errno == EINTR) continue;
      if (more == 0) break;
      if (more < 0 || static_cast<int64_t>(data.size()) >= kMaxReadFileBytes) {
        failed = true;
        break;
      }
      data.resize(std::min<size_t>(std::max<size_t>(data.size() * 2, kReadChunk),
                                   static_cast<size_t>(kMaxReadFileBytes)));
      data[got++] = probe;
      continue;
    }
    ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failed = true;
      break;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (failed) return std::nullopt;
  data.resize(got);
  return data;
}

std::unique_ptr<ReadStream> StreamOf(int fd) {
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixReadStream>(fd, static_cast<uint64_t>(st.st_size));
}

int64_t SizeOfOpened(int fd) {
  if (fd < 0) return -1;
  struct stat st;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular ? static_cast<int64_t>(st.st_size) : -1;
}

}  // namespace

// Writes a temporary in the same folder, flushes it, then renames it over path. The rename swaps
// the file in one step, so a reader finds the old contents or the new, not a mixture. fsync must
// come before it, or a power cut could leave the name on data that never reached the disk.
// Failures up to the rename remove the temporary and leave the old file alone; a failure in
// flushing the folder returns false with the new file already in place.
bool WriteHostFileAtomic(const std::string& path, const void* data, size_t size,
                         std::string* error) {
  // "cannot write PATH (stage): reason"
  auto fail = [&](const char* stage, int err) {
    if (error) *error = "cannot write " + path + " (" + stage + "): " + std::strerror(err);
    return false;
  };
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".")
                       : slash == 0               ? std::string("/")
                                                  : path.substr(0, slash);
  // A name of its own for every attempt: a file or link already there is never opened.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < kTempNameAttempts && fd < 0; ++attempt) {
    temp = path + ".tmp." + std::to_string(::getpid()) + "." + UniqueSuffix();
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    // Only a taken name is worth another try; other errors would come again.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return fail("making a new file beside it", errno);
  const uint8_t* p = static_cast<const uint8_t*>(data);
  size_t left = size;
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // A write of 0 bytes sets no errno, so a full disk is reported instead.
      int err = w < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(temp.c_str());
      return fail("writing", err);
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  if (::fsync(fd) != 0) {
    // Kept now because close and unlink may overwrite errno.
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return fail("writing", err);
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return fail("writing", err);
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return fail("putting it in place of the old one", err);
  }
  // Without flushing the folder a power cut can undo the rename and bring the old file back.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return fail("flushing its folder", errno);
  // Some file systems cannot flush a folder (EINVAL): the rename is as safe as they allow.
  int synced = ::fsync(dir);
  int err = errno;
  ::close(dir);
  if (synced != 0 && err != EINVAL) return fail("flushing its folder", err);
  return true;
}

bool ListFilesBeneath(const std::string& dir, const std::string& exclude,
                      std::vector<ListedFile>& out, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::error_code same_ec;
    // Compares the files themselves, not their spelling, so exclude may be written another way. If
    // the comparison fails, say because exclude does not exist, the file is listed.
    if (!exclude.empty() && fs::equivalent(it->path(), exclude, same_ec)) continue;
    out.push_back({fs::relative(it->path(), dir).generic_string(), it->path().string()});
  }
  // Set when dir could not be opened or a step failed; out keeps what was found until then.
  if (ec) {
    if (error) *error = "cannot read " + dir + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace mavelt
