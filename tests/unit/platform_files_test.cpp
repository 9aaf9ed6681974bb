// Host files: the crash-proof write never writes through a planted link and says why it failed;
// whole-file reads take regular files only.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/memory_files.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool Write(const std::string& path, const std::string& bytes, std::string* error = nullptr) {
  return WriteHostFileAtomic(path, bytes.data(), bytes.size(), error);
}

// Nothing but the named files is left in the folder (no temporaries).
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicWrite, NeverWritesThroughAPlantedLink) {
  TestGame g;
  const std::string victim = g.dir() + "/victim";
  const std::string target = g.dir() + "/gloval.sav";
  Put(victim, "precious");
  Put(target, "old");
  // The name the temporary used to have, and the target itself, both links to the victim.
  fs::create_symlink(victim, target + ".tmp");
  ASSERT_TRUE(Write(target, "new"));
  EXPECT_EQ(Contents(victim), "precious");
  EXPECT_EQ(Contents(target), "new");
  EXPECT_TRUE(fs::is_symlink(target + ".tmp"));

  fs::remove(target);
  fs::create_symlink(victim, target);
  ASSERT_TRUE(Write(target, "replaced"));
  EXPECT_EQ(Contents(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(Contents(target), "replaced");
  EXPECT_EQ(Names(g.dir()), (std::vector<std::string>{"gloval.sav", "gloval.sav.tmp", "victim"}));
}

TEST(AtomicWrite, FailureKeepsTheOldFileAndSaysWhy) {
  TestGame g;
  std::string error;
  EXPECT_FALSE(Write(g.dir() + "/missing/gloval.sav", "x", &error));
  EXPECT_NE(error.find(g.dir() + "/missing/gloval.sav"), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;

  // A folder where the file should be cannot be replaced: the folder stays, no temporary is left.
  fs::create_directory(g.dir() + "/envdata");
  Put(g.dir() + "/envdata/inside", "kept");
  error.clear();
  EXPECT_FALSE(Write(g.dir() + "/envdata", "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Contents(g.dir() + "/envdata/inside"), "kept");
  EXPECT_EQ(Names(g.dir()), std::vector<std::string>{"envdata"});
}

TEST(AtomicWrite, ReplacesContentsWhole) {
  TestGame g;
  const std::string target = g.dir() + "/kidoku.dat";
  ASSERT_TRUE(Write(target, std::string(100000, 'a')));
  ASSERT_TRUE(Write(target, "short"));
  EXPECT_EQ(Contents(target), "short");
  ASSERT_TRUE(Write(target, ""));
  EXPECT_EQ(Contents(target), "");
}

TEST(ReadHostFile, TakesRegularFilesOnly) {
  TestGame g;
  Put(g.dir() + "/plain", "abc");
  fs::create_symlink(g.dir() + "/plain", g.dir() + "/link");
  fs::create_symlink("/dev/zero", g.dir() + "/zero");
  ASSERT_EQ(::mkfifo((g.dir() + "/pipe").c_str(), 0600), 0);
  EXPECT_EQ(ReadHostFile(g.dir() + "/plain"), (std::vector<uint8_t>{'a', 'b', 'c'}));
  EXPECT_EQ(ReadHostFile(g.dir() + "/link"), (std::vector<uint8_t>{'a', 'b', 'c'}));
  EXPECT_FALSE(ReadHostFile(g.dir() + "/zero"));  // would never end
  EXPECT_FALSE(ReadHostFile(g.dir() + "/pipe"));  // would block
  EXPECT_FALSE(ReadHostFile(g.dir()));
  EXPECT_FALSE(ReadHostFile(g.dir() + "/missing"));
}

TEST(ReadHostFile, RefusesFilesPastTheLimit) {
  TestGame g;
  const std::string big = g.dir() + "/big";
  { std::ofstream out(big, std::ios::binary); }
  // A sparse file: the size is there without the disk space.
  fs::resize_file(big, static_cast<uintmax_t>(kMaxReadFileBytes) + 1);
  EXPECT_FALSE(ReadHostFile(big));
}

}  // namespace
}  // namespace mavelt::test

namespace mavelt::test {
namespace {

TEST(MemoryFiles, NamesResolveAsInAGameFolder) {
  MemoryFiles files;
  files.Put("BGM/Title.ogg", "t");
  files.Put(Sjis("cg\\背景.bmp"), "j");
  struct Case {
    const char* label;
    std::string name;
    int64_t size;  // -1: not found
  } cases[] = {
      {"other case and separator", "bgm\\TITLE.OGG", 1},
      {"Shift-JIS name", Sjis("CG/背景.BMP"), 1},
      {"dot parts", "bgm/./title.ogg", 1},
      {"climbing out", "bgm\\..\\bgm\\title.ogg", -1},
      {"absolute", "/bgm/title.ogg", -1},
      {"drive letter", "c:\\bgm\\title.ogg", -1},
      {"a folder", "bgm", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(files.Size(c.name), c.size) << c.label;
}

TEST(MemoryFiles, ARunKeepsItsOwnFilesInMemory) {
  TestGame g(TestGame::kInMemory);
  g.Script("globalon\n", "mov %1,%250:mov %250,7\nend\n");
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.Num(1), 7);  // read back from the variable file kept in memory
  EXPECT_NE(g.memory()->OwnFile(g.dir() + "/gloval.sav"), nullptr);
  EXPECT_FALSE(std::filesystem::exists("/gloval.sav"));
}

}  // namespace
}  // namespace mavelt::test
