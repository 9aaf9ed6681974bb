/*
 * Writes a file under a root folder in one pass: the name parts are checked, the folders are
 * walked and made one by one through directory descriptors, the data goes to a temporary file in
 * the last folder, and a rename puts it in place. Fd owns each descriptor, so early returns close
 * whatever is open. The order matters: data is flushed and closed before the rename, so the final
 * name does not show a half-written file. Failures pass through one lambda that builds the message
 * from the path reached so far.
 */
#include "platform/tree_output.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace mavelt {

namespace {

constexpr mode_t kNewFolderMode = 0755;
constexpr mode_t kNewFileMode = 0644;
constexpr int kTempNameAttempts = 16;

// Closes a descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Reset(-1); }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }
  // Gives up ownership, so the destructor will not close the number a second time.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

bool UsablePart(const std::string& part) {
  return !part.empty() && part != "." && part != ".." && part.find('/') == std::string::npos;
}

std::string TempName(const std::string& name) {
  uint64_t bits = 0;
  if (::getrandom(&bits, sizeof(bits), GRND_NONBLOCK) != static_cast<ssize_t>(sizeof(bits))) {
    bits = static_cast<uint64_t>(::getpid()) << 32 ^ static_cast<uint64_t>(::time(nullptr));
  }
  // Sixteen hex digits and the NUL; bits of 255 for "a.txt" give ".a.txt.tmp.00000000000000ff".
  char suffix[17];
  std::snprintf(suffix, sizeof(suffix), "%016llx", static_cast<unsigned long long>(bits));
  return "." + name + ".tmp." + suffix;
}

}  // namespace

bool WriteFileBeneath(const std::string& root, const std::vector<std::string>& parts,
                      const void* data, size_t size, std::string* error) {
  std::string shown = root;
  auto fail = [&](const std::string& what, int err) {
    if (error) *error = what + " " + shown + ": " + std::strerror(err);
    return false;
  };
  if (parts.empty()) return fail("no file name under", EINVAL);
  // All parts are checked before anything is created, so a bad last part leaves no new folders
  // behind.
  for (const std::string& part : parts) {
    if (!UsablePart(part)) return fail("refused name part \"" + part + "\" under", EINVAL);
  }
  std::error_code ec;
  // The error code is not looked at, since the open below decides whether the root is usable.
  std::filesystem::create_directories(root, ec);
  Fd folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return fail("cannot open the folder", errno);
  // Stops before the last part, which is the file name; with one part the loop does not run and
  // the file goes straight into the root.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const char* part = parts[i].c_str();
    shown += "/" + parts[i];
    if (::mkdirat(folder.get(), part, kNewFolderMode) != 0 && errno != EEXIST) {
      return fail("cannot make the folder", errno);
    }
    // O_NOFOLLOW: a link in place of the folder fails here (ELOOP or ENOTDIR).
    int next = ::openat(folder.get(), part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      const int err = errno;
      return fail(err == ELOOP ? "a link stands in place of the folder" : "cannot open the folder",
                  err);
    }
    // The parent is closed only now, as both calls above resolve the part relative to it.
    folder.Reset(next);
  }
  const std::string& name = parts.back();
  shown += "/" + name;
  std::string temp;
  Fd file;
  for (int attempt = 0; attempt < kTempNameAttempts && file.get() < 0; ++attempt) {
    temp = TempName(name);
    file.Reset(::openat(folder.get(), temp.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
    // Only a name that is already taken is worth another try with a new name; other errors would
    // repeat.
    if (file.get() < 0 && errno != EEXIST) break;
  }
  if (file.get() < 0) return fail("cannot create a file beside", errno);
  // err is passed by value, so the close and unlink here cannot change the error that gets
  // reported.
  auto drop = [&](const std::string& what, int err) {
    file.Reset(-1);
    ::unlinkat(folder.get(), temp.c_str(), 0);
    return fail(what, err);
  };
  const uint8_t* p = static_cast<const uint8_t*>(data);
  size_t left = size;
  while (left > 0) {
    ssize_t w = ::write(file.get(), p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return drop("cannot write", w < 0 ? errno : ENOSPC);
    p += w;
    left -= static_cast<size_t>(w);
  }
  if (::fsync(file.get()) != 0) return drop("cannot write", errno);
  // Released before closing: even a failed close must not be followed by another from the
  // destructor.
  if (::close(file.Release()) != 0) {
    const int err = errno;
    ::unlinkat(folder.get(), temp.c_str(), 0);
    return fail("cannot write", err);
  }
  // The rename replaces a link standing at the name itself; it never writes through it.
  if (::renameat(folder.get(), temp.c_str(), folder.get(), name.c_str()) != 0) {
    const int err = errno;
    ::unlinkat(folder.get(), temp.c_str(), 0);
    return fail("cannot replace", err);
  }
  if (::fsync(folder.get()) != 0 && errno != EINVAL)
    return fail("cannot flush the folder of", errno);
  return true;
}

}  // namespace mavelt
