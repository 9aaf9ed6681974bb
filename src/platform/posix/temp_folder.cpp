#include "platform/posix/temp_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

namespace mavelt {

namespace {

// "mavelt-<pid>-XXXXXX": the prefix tells our folders from others', the pid whose run made it.
constexpr std::string_view kPrefix = "mavelt-";
constexpr std::string_view kRandomPart = "-XXXXXX";
constexpr const char* kDefaultBase = "/tmp";
// Held (flock) by the run for its life: a free lock means the run is gone.
constexpr const char* kLockName = "/.run.lock";

// The pid in a folder name made by Create, or 0 when the name is not one of ours.
pid_t PidOfName(std::string_view name) {
  if (name.substr(0, kPrefix.size()) != kPrefix) return 0;
  name.remove_prefix(kPrefix.size());
  size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash == 0 || name.size() - dash != kRandomPart.size()) {
    return 0;
  }
  pid_t pid = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + dash, pid);
  if (ec != std::errc() || end != name.data() + dash || pid <= 0) return 0;
  return pid;
}

bool ProcessAlive(pid_t pid) {
  // EPERM: alive, someone else's.
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

}  // namespace

std::string TempFolder::Base() {
  const char* base = std::getenv("TMPDIR");
  return base && *base ? base : kDefaultBase;
}

void TempFolder::RemoveStale(const std::string& base) {
  DIR* dir = opendir(base.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (dirent* entry = readdir(dir)) {
    pid_t pid = PidOfName(entry->d_name);
    if (pid == 0 || pid == ::getpid()) continue;
    std::string path = base + "/" + entry->d_name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
      continue;
    if (ProcessAlive(pid)) continue;
    // The pid may live in another pid namespace sharing this folder: its lock says for sure.
    std::string lock = path + kLockName;
    int fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
      ::close(fd);
      if (!free) continue;
    }
    stale.push_back(path);
  }
  closedir(dir);
  for (const std::string& path : stale) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
}

bool TempFolder::Create() {
  if (!path_.empty()) return true;
  std::string base = Base();
  RemoveStale(base);
  std::string pattern =
      base + "/" + std::string(kPrefix) + std::to_string(::getpid()) + std::string(kRandomPart);
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return false;
  path_ = buffer.data();
  std::string lock = path_ + kLockName;
  lockFd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lockFd_ >= 0) flock(lockFd_, LOCK_EX | LOCK_NB);
  return true;
}

void TempFolder::Remove() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  path_.clear();
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

}  // namespace mavelt
