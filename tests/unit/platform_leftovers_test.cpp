// What a run killed outright leaves behind (its temporary folder, its lock file) is removed by
// the next start; what a live run holds is never touched.

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/posix/instance_lock.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/temp_folder.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

namespace fs = std::filesystem;

// The id of a process that has ended.
pid_t DeadPid() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

void Touch(const std::string& path) {
  std::ofstream(path) << "x";
}

TEST(Leftovers, TemporaryFoldersOfRunsThatAreGoneAreRemoved) {
  TestGame g;
  const std::string base = g.dir();
  const std::string dead = base + "/mavelt-" + std::to_string(DeadPid()) + "-a1b2c3";
  const std::string live = base + "/mavelt-" + std::to_string(getppid()) + "-d4e5f6";
  // A dead pid whose lock is still held: a run in another pid namespace sharing the folder.
  const std::string locked = base + "/mavelt-" + std::to_string(DeadPid()) + "-g7h8i9";
  const std::string victim = base + "/victim";
  const std::string link = base + "/mavelt-" + std::to_string(DeadPid()) + "-j0k1l2";
  const std::string other = base + "/mavelt-data";
  for (const std::string& dir : {dead, live, locked, victim, other}) {
    fs::create_directory(dir);
    Touch(dir + "/copy.ogg");
  }
  fs::create_directory_symlink(victim, link);
  Touch(locked + "/.run.lock");
  int held = open((locked + "/.run.lock").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

  TempFolder::RemoveStale(base);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live + "/copy.ogg"));
  EXPECT_TRUE(fs::exists(locked + "/copy.ogg"));
  EXPECT_TRUE(fs::exists(victim + "/copy.ogg"));
  EXPECT_TRUE(fs::exists(other + "/copy.ogg"));
  close(held);
}

TEST(Leftovers, TheRunsOwnFolderIsMarkedAndGoesAtTheEnd) {
  TempFolder folder;
  ASSERT_TRUE(folder.Create());
  const std::string path = folder.path();
  EXPECT_NE(path.find("/mavelt-" + std::to_string(getpid()) + "-"), std::string::npos) << path;
  TempFolder::RemoveStale(fs::path(path).parent_path());  // alive: kept
  EXPECT_TRUE(fs::is_directory(path));
  folder.Remove();
  EXPECT_FALSE(fs::exists(path));
}

TEST(Leftovers, LockFilesOfRunsThatAreGoneAreRemoved) {
  TestGame g;
  const std::string prefix =
      g.dir() + "/mavelt-MutexDesu2-" + std::to_string(static_cast<unsigned>(getuid())) + "-";
  const std::string stale = prefix + "0000000000000001.lock";
  const std::string live = prefix + "0000000000000002.lock";
  const std::string other = g.dir() + "/other.lock";
  for (const std::string& path : {stale, live, other}) Touch(path);
  int held = open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

  // Free files that a starting run may be about to lock: just made (no tag yet), or tagged
  // by a run that is alive. A sweep must not hold their locks, or that run reads as a second
  // instance.
  const std::string opening = prefix + "0000000000000003.lock";
  const std::string tagged = prefix + "0000000000000004.lock";
  std::ofstream(opening).flush();
  std::ofstream(tagged) << getpid() << "\n";

  InstanceLock::RemoveStale(g.dir());
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(opening));
  EXPECT_TRUE(fs::exists(tagged));
  close(held);
}

TEST(Leftovers, WriteTemporariesOfRunsKilledWhileWritingGoAtTheFirstWriteIntoTheirFolder) {
  TestGame g;
  const std::string dir = g.dir();
  auto temporary = [&](pid_t pid, const char* suffix) {
    return dir + "/save1.dat.tmp." + std::to_string(pid) + "." + suffix;
  };
  const std::string dead = temporary(DeadPid(), "00a1b2c3d4e5f607");
  const std::string fresh = temporary(DeadPid(), "1111222233334444");
  const std::string live = temporary(getppid(), "5555666677778888");
  const std::string unlike = dir + "/save1.dat.tmp.notapid.00a1b2c3d4e5f607";
  const std::string victim = dir + "/victim";
  const std::string link = temporary(DeadPid(), "99990000aaaabbbb");
  for (const std::string& path : {dead, fresh, live, unlike, victim}) Touch(path);
  fs::create_symlink(victim, link);
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  for (const std::string& path : {dead, live, unlike, victim}) fs::last_write_time(path, old);
  const timespec linkTime[2] = {{time(nullptr) - 300, 0}, {time(nullptr) - 300, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, link.c_str(), linkTime, AT_SYMLINK_NOFOLLOW), 0);

  PosixFiles files(dir);
  ASSERT_TRUE(files.WriteOwnFile(dir + "/gloval.sav", "x", 1));
  EXPECT_FALSE(fs::exists(dead)) << "its writer is gone and it is old";
  EXPECT_TRUE(fs::exists(fresh)) << "too new to be sure (a writer in another pid namespace)";
  EXPECT_TRUE(fs::exists(live)) << "its writer runs";
  EXPECT_TRUE(fs::exists(unlike));
  EXPECT_TRUE(fs::exists(victim));
  EXPECT_TRUE(fs::is_symlink(link));
}

}  // namespace
}  // namespace mavelt::test
