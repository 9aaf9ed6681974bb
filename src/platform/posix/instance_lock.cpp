#include "platform/posix/instance_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string_view>
#include <vector>

namespace mavelt {

namespace {

constexpr const char* kDefaultFolder = "/tmp";
constexpr std::string_view kPrefix = "mavelt-MutexDesu2-";
constexpr std::string_view kSuffix = ".lock";
constexpr int kLockAttempts = 8;
constexpr int kBusyRetries = 200;
constexpr long kBusyRetryNs = 1000000;
constexpr size_t kPidTagMax = 32;
// A lock file with no pid tag is a run between its open and its tag, unless it is this old.
constexpr time_t kUntaggedStaleSeconds = 60;

std::string UserPrefix() {
  return std::string(kPrefix) + std::to_string(static_cast<unsigned>(::getuid())) + "-";
}

bool SameFile(int fd, const std::string& path) {
  struct stat held, named;
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_ino == named.st_ino && held.st_dev == named.st_dev;
}

// Takes the lock, waiting a moment: another start removing a stale file of the same game holds
// its free lock for a few microseconds, which must not read as a second instance.
bool LockSoon(int fd) {
  for (int attempt = 0; attempt < kBusyRetries; ++attempt) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK) return false;
    timespec pause{0, kBusyRetryNs};
    nanosleep(&pause, nullptr);
  }
  return false;
}

// Whether the run that tagged a lock file may still be alive: its pid answers, or the file
// has no tag yet and is young (a run between its open and its tag). Only files of runs that
// are surely gone are touched, so that a sweep never holds a lock that a starting run wants.
bool TaggedRunMayLive(int fd, const struct stat& st) {
  char tag[kPidTagMax + 1] = {};
  ssize_t got = ::pread(fd, tag, kPidTagMax, 0);
  if (got <= 0) return std::time(nullptr) - st.st_mtime < kUntaggedStaleSeconds;
  char* end = nullptr;
  long pid = std::strtol(tag, &end, 10);
  if (end == tag || pid <= 0 || pid > INT_MAX) return false;
  if (pid == ::getpid()) return true;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

std::string InstanceLock::Folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime ? runtime : kDefaultFolder;
}

void InstanceLock::RemoveStale(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::string prefix = UserPrefix();
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.size() > prefix.size() + kSuffix.size() && name.substr(0, prefix.size()) == prefix &&
        name.substr(name.size() - kSuffix.size()) == kSuffix) {
      names.emplace_back(name);
    }
  }
  closedir(dir);
  for (const std::string& name : names) {
    std::string path = folder + "/" + name;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    // A free lock on our own regular file: its run is gone. Removed while held, so a run that
    // opens it meanwhile sees that its file was replaced and takes the lock again.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
        !TaggedRunMayLive(fd, st) && flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, path)) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
}

InstanceLock::Result InstanceLock::Acquire(const std::string& save_dir) {
  if (fd_ >= 0) return Result::Held;
  std::string folder = Folder();
  RemoveStale(folder);
  char resolved[PATH_MAX];
  std::string key = save_dir;
  if (realpath(key.c_str(), resolved)) key = resolved;
  char hash[32];
  std::snprintf(hash, sizeof(hash), "%016zx", std::hash<std::string>{}(key));
  std::string path = folder + "/" + UserPrefix() + hash + std::string(kSuffix);
  // The holder removes the file when it lets go, so a lock taken on a file that has meanwhile
  // been removed (or replaced) guards nothing: take the lock again on the new file.
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Result::Unavailable;
    if (!LockSoon(fd)) {
      bool replaced = !SameFile(fd, path);
      ::close(fd);
      if (replaced) continue;
      return Result::Busy;
    }
    if (SameFile(fd, path)) {
      // The holder's pid, for a person looking at the file.
      std::string pid = std::to_string(::getpid()) + "\n";
      bool tagged = ::ftruncate(fd, 0) == 0 &&
                    ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
      (void)tagged;  // the tag is a courtesy; the flock is what guards
      fd_ = fd;
      path_ = path;
      return Result::Held;
    }
    ::close(fd);
  }
  return Result::Unavailable;
}

void InstanceLock::Release() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace mavelt
