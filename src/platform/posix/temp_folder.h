#pragma once

// The run's private temporary folder, for copies taken out of archives. Its name carries the
// process id and the folder holds a lock for the run's life, so that a later start can tell the
// folders of runs that died (kill -9, a crash) from those of runs still going, and remove them.

#include <string>

namespace mavelt {

class TempFolder {
 public:
  TempFolder() = default;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() { Remove(); }

  // Makes the folder under $TMPDIR (or /tmp) if it does not exist yet, after removing the
  // folders left by runs that are gone; false when it cannot be made.
  bool Create();
  void Remove();
  // Host path without a trailing `/`; empty before Create.
  const std::string& path() const { return path_; }

  // Removes the folders that runs which are gone left under base. A folder is taken only when
  // it is ours (same user, a real folder), its process is no longer alive and its lock is free.
  static void RemoveStale(const std::string& base);
  // The folder that Create uses: $TMPDIR, or /tmp.
  static std::string Base();

 private:
  std::string path_;
  int lockFd_ = -1;
};

}  // namespace mavelt
