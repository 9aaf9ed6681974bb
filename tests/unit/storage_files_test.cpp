// Loose files: the script's Windows-style names found on a case-sensitive UTF-8 file system.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/posix/posix_files.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

void Put(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(Files, WindowsNamesResolve) {
  TestGame g;  // only for its folder: the game lies one level down
  const std::string dir = g.dir() + "/game";
  Put(dir + "/BGM/Title.ogg", "t");
  Put(dir + "/cg/" + std::string("背景") + ".bmp", "j");
  Put(dir + "/cg/" + Sjis("立ち絵") + ".bmp", "s");  // a Shift-JIS name on disk
  Put(dir + "/ＡＢＣ.txt", "w");
  Put(dir + "/sub/deep/file.dat", "d");
  Put(dir + "/../outside.txt", "o");
  PosixFiles files(dir);
  struct Case {
    std::string name;   // Shift-JIS, as a script writes it
    std::string found;  // path under the game folder, "" for none
  } cases[] = {
      {"bgm\\title.ogg", "/BGM/Title.ogg"},
      {"Bgm/TITLE.OGG", "/BGM/Title.ogg"},
      {Sjis("CG\\背景.BMP"), "/cg/背景.bmp"},
      {Sjis("cg/立ち絵.bmp"), "/cg/" + Sjis("立ち絵") + ".bmp"},
      {Sjis("ａｂｃ.TXT"), "/ＡＢＣ.txt"},
      {"SUB\\\\Deep\\.\\FILE.dat", "/sub/deep/file.dat"},
      {"sub", ""},  // a folder is no file
      {"..\\outside.txt", ""},
      {"sub\\..\\..\\outside.txt", ""},
      {"/etc/passwd", ""},
      {"c:\\windows\\win.ini", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    auto path = files.Resolve(c.name);
    EXPECT_EQ(path.value_or(""), c.found.empty() ? "" : dir + c.found) << Utf8(c.name);
  }
  // A file made after the folder was listed is found in any case.
  ASSERT_FALSE(files.Exists("bgm\\later.ogg"));
  Put(dir + "/BGM/Later.OGG", "l");
  EXPECT_TRUE(files.Exists("bgm\\later.ogg"));
  EXPECT_EQ(files.Size("BGM/LATER.ogg"), 1);
}

}  // namespace
}  // namespace mavelt::test
