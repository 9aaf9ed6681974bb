// Host files: the crash-proof write never writes through a planted link and says why it failed;
// whole-file reads take regular files only; game files opened for positioned reads, on disk and
// in memory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/files.h"
#include "platform/memory_files.h"
#include "platform/posix/posix_files.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::string& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file when Put returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

bool Write(const std::string& path, const std::string& bytes, std::string* error = nullptr) {
  return WriteHostFileAtomic(path, bytes.data(), bytes.size(), error);
}

// Nothing but the named files is left in the folder (no temporaries).
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  // A directory is listed in no particular order, so the names are sorted before they are compared
  // with a fixed list.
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
  // The planted link is neither followed nor used up, so the temporary must have had another name.
  EXPECT_TRUE(fs::is_symlink(target + ".tmp"));

  fs::remove(target);
  fs::create_symlink(victim, target);
  // A rename replaces the link itself and not the file it points to, so the target becomes a
  // regular file and the victim keeps its bytes.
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
  // The message has to name the file the caller asked for, not the temporary beside it, along with
  // the system's reason.
  EXPECT_NE(error.find(g.dir() + "/missing/gloval.sav"), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;

  // A folder where the file should be cannot be replaced: the folder stays, no temporary is left.
  fs::create_directory(g.dir() + "/envdata");
  Put(g.dir() + "/envdata/inside", "kept");
  error.clear();
  EXPECT_FALSE(Write(g.dir() + "/envdata", "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Contents(g.dir() + "/envdata/inside"), "kept");
  // The new contents may already be in a temporary when the replacement fails, so the failure path
  // has to remove it.
  EXPECT_EQ(Names(g.dir()), std::vector<std::string>{"envdata"});
}

TEST(AtomicWrite, ReplacesContentsWhole) {
  TestGame g;
  const std::string target = g.dir() + "/kidoku.dat";
  ASSERT_TRUE(Write(target, std::string(100000, 'a')));
  // Going from 100000 bytes to 5 would show a leftover tail if the old file were overwritten in
  // place without being cut.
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
  // A link is followed and judged by what it leads to: this one ends at a regular file, the next
  // at a device.
  EXPECT_EQ(ReadHostFile(g.dir() + "/link"), (std::vector<uint8_t>{'a', 'b', 'c'}));
  EXPECT_FALSE(ReadHostFile(g.dir() + "/zero"));  // would never end
  EXPECT_FALSE(ReadHostFile(g.dir() + "/pipe"));  // would block
  EXPECT_FALSE(ReadHostFile(g.dir()));
  EXPECT_FALSE(ReadHostFile(g.dir() + "/missing"));
}

// The same game files on disk and in memory: a test writes them, then reads them through Files.
struct GameFiles {
  explicit GameFiles(TestGame::Where where) : game(where) {
    if (where == TestGame::kInMemory) {
      files = std::make_unique<MemoryFiles>();
    } else {
      files = std::make_unique<PosixFiles>(game.dir());
    }
  }
  void Write(const std::string& name, const std::string& bytes) {
    // The kind of files decides the way in: memory takes the bytes directly, while on disk they go
    // through the game's folder, which PosixFiles reads.
    if (auto* memory = dynamic_cast<MemoryFiles*>(files.get())) {
      memory->Put(name, bytes);
    } else {
      game.Write(name, bytes);
    }
  }
  void Remove(const std::string& name) {
    if (auto* memory = dynamic_cast<MemoryFiles*>(files.get())) {
      memory->Remove(name);
    } else {
      fs::remove(game.dir() + "/" + name);
    }
  }
  // Declared before files because the constructor needs game.dir() to make the disk version;
  // members are built in this order and destroyed in reverse.
  TestGame game;
  std::unique_ptr<Files> files;
};

class ReadStreams : public ::testing::TestWithParam<TestGame::Where> {};

// Returns just the bytes the stream delivered: the buffer is cut to the count that came back, so
// 10 bytes asked at offset 7 of a 10-byte file give "789". A negative count becomes a text that no
// expected value matches.
std::string ReadText(ReadStream& stream, uint64_t offset, size_t size) {
  std::string out(size, '?');
  int64_t got = stream.ReadAt(offset, out.data(), size);
  if (got < 0) return "<error>";
  out.resize(static_cast<size_t>(got));
  return out;
}

TEST_P(ReadStreams, PositionedReadsShortAtTheEnd) {
  GameFiles g(GetParam());
  g.Write("data/Archive.bin", "0123456789");
  // The name differs from the stored one in case and separator, so opening it also tests the
  // lookup.
  std::unique_ptr<ReadStream> stream = g.files->OpenRead("DATA\\archive.BIN");
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->Size(), 10u);
  struct Case {
    const char* label;
    uint64_t offset;
    size_t size;
    const char* read;
  } cases[] = {
      {"from the start", 0, 4, "0123"}, {"in the middle, after a later read", 6, 2, "67"},
      {"back again", 3, 3, "345"},      {"cut short by the end", 7, 10, "789"},
      {"at the end", 10, 4, ""},        {"far past the end", uint64_t{1} << 40, 4, ""},
      {"nothing asked", 2, 0, ""},
  };
  // All cases share one stream and their order matters: reading at 6 and then at 3 shows that a
  // read depends on its offset and not on where the last one ended. The offset of 2 to the 40th
  // does not fit in 32 bits.
  for (const Case& c : cases) EXPECT_EQ(ReadText(*stream, c.offset, c.size), c.read) << c.label;
}

TEST_P(ReadStreams, MissingFilesAndFoldersOpenNothing) {
  GameFiles g(GetParam());
  g.Write("data/a.bin", "a");
  EXPECT_FALSE(g.files->OpenRead("missing.bin"));
  EXPECT_FALSE(g.files->OpenRead("data"));
  // Refused although the path would lead back to an existing file: a parent part is enough.
  EXPECT_FALSE(g.files->OpenRead("data/../data/a.bin"));
  EXPECT_FALSE(g.files->OpenRead(""));
}

TEST_P(ReadStreams, AnOpenStreamOutlivesTheFile) {
  GameFiles g(GetParam());
  g.Write("arc.tka", "kept bytes");
  std::unique_ptr<ReadStream> stream = g.files->OpenRead("arc.tka");
  ASSERT_TRUE(stream);
  g.Remove("arc.tka");
  // The name is gone at once, while the open stream can still read. POSIX keeps a removed file's
  // data for those who hold it open, and the memory version has to behave the same.
  EXPECT_FALSE(g.files->OpenRead("arc.tka"));
  EXPECT_EQ(ReadText(*stream, 5, 5), "bytes");
}

// Every test of the group runs once on disk and once in memory, with the backend's name in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Files, ReadStreams,
                         ::testing::Values(TestGame::kOnDisk, TestGame::kInMemory),
                         [](const ::testing::TestParamInfo<TestGame::Where>& info) {
                           return info.param == TestGame::kOnDisk ? "PosixFiles" : "MemoryFiles";
                         });

TEST(ReadUserFile, ReadsFilesAndPipesButNoFolders) {
  TestGame g;
  Put(g.dir() + "/input.txt", "0 click 1 2\n");
  EXPECT_EQ(ReadUserFile(g.dir() + "/input.txt"), "0 click 1 2\n");
  EXPECT_FALSE(ReadUserFile(g.dir()));
  EXPECT_FALSE(ReadUserFile(g.dir() + "/missing"));
  // A pipe is read to its end, as a shell's process substitution gives one.
  ASSERT_EQ(::mkfifo((g.dir() + "/pipe").c_str(), 0600), 0);
  // Opening a pipe waits until the other end is opened too, so writing from this thread before
  // reading would hang. The join below comes before g and its folder go away.
  std::thread writer([&] { Put(g.dir() + "/pipe", "100 key Return\n"); });
  EXPECT_EQ(ReadUserFile(g.dir() + "/pipe"), "100 key Return\n");
  writer.join();
}

TEST(HostFolders, MadeWithTheFoldersAbove) {
  TestGame g;
  const std::string deep = g.dir() + "/saves/a/b";
  EXPECT_FALSE(IsHostFolder(deep));
  EXPECT_TRUE(MakeHostFolders(deep + "/"));
  EXPECT_TRUE(IsHostFolder(deep));
  // Folders that already exist count as success, so callers need not check first.
  EXPECT_TRUE(MakeHostFolders(deep));
  Put(g.dir() + "/file", "x");
  EXPECT_FALSE(MakeHostFolders(g.dir() + "/file"));
  // A regular file in the middle of the path blocks everything below it.
  EXPECT_FALSE(MakeHostFolders(g.dir() + "/file/below"));
}

TEST(ReadHostFile, RefusesFilesPastTheLimit) {
  TestGame g;
  const std::string big = g.dir() + "/big";
  { std::ofstream out(big, std::ios::binary); }
  // A sparse file: the size is there without the disk space.
  fs::resize_file(big, static_cast<uintmax_t>(kMaxReadFileBytes) + 1);
  // One byte past the limit is enough to be refused, whatever the file holds.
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
    // The stored contents are one byte long, so 1 means that the name was found.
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
  // Lookup ignores case and slash direction also for names with Shift-JIS characters, and leaves
  // out "." parts. A path with ".." fails even where it would end inside the folder again.
  for (const Case& c : cases) EXPECT_EQ(files.Size(c.name), c.size) << c.label;
}

TEST(MemoryFiles, ARunKeepsItsOwnFilesInMemory) {
  TestGame g(TestGame::kInMemory);
  g.Script("globalon\n", "mov %1,%250:mov %250,7\nend\n");
  EXPECT_EQ(g.Run(), 0);
  // The script copies %250 before setting it, so the first run leaves 0 in %1 and the second picks
  // up the 7 stored by the first.
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.Num(1), 7);  // read back from the variable file kept in memory
  EXPECT_NE(g.memory()->OwnFile(g.dir() + "/gloval.sav"), nullptr);
  EXPECT_FALSE(std::filesystem::exists("/gloval.sav"));
}

}  // namespace
}  // namespace mavelt::test
