#pragma once

// The single-instance lock: a lock file in the user's runtime folder, keyed by the save folder,
// held with flock for the program's life. The file carries the holder's process id; a start
// removes the lock files of runs that are gone (their flock is free), never a live one's.

#include <string>

namespace mavelt {

class InstanceLock {
 public:
  enum class Result { Held, Busy, Unavailable };

  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock() { Release(); }

  // Takes the lock for the save folder. Busy: another live run holds it. Unavailable: no lock
  // file can be made here (the caller may run unguarded). Held again is Held.
  Result Acquire(const std::string& save_dir);
  void Release();
  bool held() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // The runtime folder the lock files live in ($XDG_RUNTIME_DIR, or /tmp).
  static std::string Folder();
  // Removes the lock files under folder whose runs are gone.
  static void RemoveStale(const std::string& folder);

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace mavelt
