#include "platform/posix/beneath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <deque>
#include <vector>

#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#endif

namespace mavelt {

namespace {

#ifdef RESOLVE_BENEATH
using OpenHow = open_how;
constexpr uint64_t kResolveBeneath = RESOLVE_BENEATH;
#else
// The argument of openat2 as the kernel takes it, for C libraries whose headers lack it.
struct OpenHow {
  uint64_t flags;
  uint64_t mode;
  uint64_t resolve;
};
constexpr uint64_t kResolveBeneath = 0x08;
#endif

#ifdef SYS_openat2
constexpr long kOpenat2 = SYS_openat2;
#else
constexpr long kOpenat2 = 437;  // the same number on every architecture
#endif

// As many links as the kernel follows in one name.
constexpr int kMaxLinks = 40;
// A rename elsewhere during a resolution that climbs with ".." makes the kernel ask for a retry.
constexpr int kKernelAttempts = 8;

// What KernelOpen answers when the kernel has no openat2 (or a filter forbids it).
constexpr int kNoKernelWay = -2;

int KernelOpen(int root, const std::string& relative, int flags) {
  OpenHow how{};
  how.flags = static_cast<uint64_t>(static_cast<unsigned>(flags));
  how.resolve = kResolveBeneath;
  for (int attempt = 0; attempt < kKernelAttempts; ++attempt) {
    const long fd = ::syscall(kOpenat2, root, relative.c_str(), &how, sizeof(how));
    if (fd >= 0) return static_cast<int>(fd);
    if (errno == EAGAIN || errno == EINTR) continue;
    // ENOSYS: an older kernel; EPERM: a system-call filter that does not know openat2; E2BIG:
    // a kernel that takes the call in another form. The walk answers for them.
    if (errno == ENOSYS || errno == EPERM || errno == E2BIG) return kNoKernelWay;
    return -1;
  }
  errno = EAGAIN;
  return -1;
}

void SplitInto(std::string_view path, std::deque<std::string>& parts, bool front) {
  std::vector<std::string> split;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) split.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (front) {
    parts.insert(parts.begin(), split.begin(), split.end());
  } else {
    parts.insert(parts.end(), split.begin(), split.end());
  }
}

// The folders opened on the way, innermost last; each is a real folder entered from the one
// before it, so ".." is the folder before it and can never climb above the root.
class Walk {
 public:
  explicit Walk(int root) : root_(root) {}
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  ~Walk() {
    for (int fd : folders_) ::close(fd);
  }

  int Open(std::string_view relative, int flags) {
    std::deque<std::string> parts;
    SplitInto(relative, parts, false);
    int links = 0;
    while (!parts.empty()) {
      const std::string part = std::move(parts.front());
      parts.pop_front();
      if (part == ".") continue;
      if (part == "..") {
        if (folders_.empty()) return Fail(EXDEV);
        ::close(folders_.back());
        folders_.pop_back();
        continue;
      }
      const bool last = parts.empty();
      const int opened =
          ::openat(Current(), part.c_str(),
                   last ? flags | O_NOFOLLOW : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      const int err = errno;
      if (opened >= 0 && !IsLink(opened)) {
        if (last) return opened;
        folders_.push_back(opened);
        continue;
      }
      if (opened >= 0) ::close(opened);  // O_PATH with O_NOFOLLOW opens a link itself
      // Refused because it is a link (ELOOP, or ENOTDIR for a folder part): walk its target.
      char target[PATH_MAX];
      const ssize_t n = ::readlinkat(Current(), part.c_str(), target, sizeof(target));
      if (n < 0) return Fail(opened >= 0 ? ELOOP : err);
      if (n == 0 || static_cast<size_t>(n) == sizeof(target)) return Fail(ENOENT);
      if (target[0] == '/') return Fail(EXDEV);
      if (++links > kMaxLinks) return Fail(ELOOP);
      SplitInto(std::string_view(target, static_cast<size_t>(n)), parts, true);
    }
    // The name ends in a folder ("a/..", "."): not a file this opens.
    return Fail(EISDIR);
  }

 private:
  int Current() const { return folders_.empty() ? root_ : folders_.back(); }
  static bool IsLink(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISLNK(st.st_mode);
  }
  static int Fail(int err) {
    errno = err;
    return -1;
  }

  int root_;
  std::vector<int> folders_;
};

}  // namespace

int OpenBeneath(const std::string& folder, std::string_view relative, int flags,
                BeneathMethod method) {
  while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  if (relative.empty()) {
    errno = EISDIR;
    return -1;
  }
  const int root = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) return -1;
  int fd = kNoKernelWay;
  if (method == BeneathMethod::Auto) fd = KernelOpen(root, std::string(relative), flags);
  if (fd == kNoKernelWay) fd = Walk(root).Open(relative, flags);
  const int err = errno;
  ::close(root);
  errno = err;
  return fd;
}

int OpenPathBeneath(const std::string& folder, const std::string& path, int flags) {
  if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0 ||
      path[folder.size()] != '/') {
    errno = EXDEV;
    return -1;
  }
  return OpenBeneath(folder, std::string_view(path).substr(folder.size() + 1), flags);
}

int OpenInItsFolder(const std::string& path, int flags) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return OpenBeneath(".", path, flags);
  return OpenBeneath(slash == 0 ? std::string("/") : path.substr(0, slash),
                     std::string_view(path).substr(slash + 1), flags);
}

}  // namespace mavelt
