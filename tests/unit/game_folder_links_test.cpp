// Links planted in a game folder. What a script can read back as text (files, table files, INI
// files, pointer files, slot files), the plug-ins it loads and the programs it starts are found
// only inside the folder: a link that leads out makes the name missing, a link that stays inside
// keeps working. Removal never follows a link out.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "interpreter_test_util.h"
#include "platform/posix/beneath.h"
#include "platform/posix/posix_programs.h"

namespace mavelt::test {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A game folder with links in it, and a folder beside it that holds what must stay unread.
//   out/      -> the outside folder        leak.txt -> outside/secret.txt (absolute)
//   rel.txt   -> ../OUTSIDE/secret.txt     in/      -> real (inside)
//   near.txt  -> real/inside.txt           loop     -> loop
struct LinkedGame {
  TestGame g;
  fs::path game{g.dir()};
  fs::path outside{game.parent_path() / (game.filename().string() + "-out")};

  LinkedGame() {
    fs::create_directories(outside);
    fs::create_directories(game / "real");
    WriteFile(outside / "secret.txt", "secret");
    WriteFile(outside / "secret.ini", "[a]\nb=secret\n");
    WriteFile(game / "real/inside.txt", "inside");
    WriteFile(game / "real/inside.ini", "[a]\nb=inside\n");
    fs::create_directory_symlink(outside, game / "out");
    fs::create_symlink(outside / "secret.txt", game / "leak.txt");
    fs::create_symlink("../" + outside.filename().string() + "/secret.txt", game / "rel.txt");
    fs::create_directory_symlink("real", game / "in");
    fs::create_symlink("real/inside.txt", game / "near.txt");
    fs::create_symlink("loop", game / "loop");
  }
  ~LinkedGame() { fs::remove_all(outside); }
};

TEST(GameFolderLinks, ScriptReadsStayInsideTheFolder) {
  struct Case {
    const char* name;
    const char* line;
    const char* expected;
  } cases[] = {
      {"readfile through a folder link out", "readfile $1,\"out\\secret.txt\"", "unread"},
      {"readfile through an absolute file link", "readfile $1,\"leak.txt\"", "unread"},
      {"readfile through a relative link out", "readfile $1,\"rel.txt\"", "unread"},
      {"readfile through a link loop", "readfile $1,\"loop\"", "unread"},
      {"readfile through a folder link inside", "readfile $1,\"in\\inside.txt\"", "inside"},
      {"readfile through a file link inside", "readfile $1,\"NEAR.TXT\"", "inside"},
      {"getini through a folder link out", "getini $1,\"out\\secret.ini\",\"a\",\"b\"", ""},
      {"getini through a folder link inside", "getini $1,\"in\\inside.ini\",\"a\",\"b\"", "inside"},
      {"a table file through a link inside", "csvopen \"near.txt\",\"r\":csvread $1:csvclose",
       "inside"},
      {"fileexist through a link out", "fileexist %1,\"leak.txt\":itoa $1,%1", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkedGame l;
    RunOk(l.g, "", std::string("mov $1,\"unread\"\n") + c.line + "\nend\n");
    EXPECT_EQ(l.g.Str(1), c.expected);
  }
}

TEST(GameFolderLinks, ReadsThatMustFindTheirFileStopWithABox) {
  struct Case {
    const char* name;
    const char* line;
    const char* message;
  } cases[] = {
      {"a table file through a link out", "csvopen \"leak.txt\",\"r\"",
       "csvファイルが開けません。"},
      {"a pointer file through a link out", "mousecursor \"out\\secret.txt\"",
       "カーソルファイルが見つかりません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkedGame l;
    l.g.Script("", std::string(c.line) + "\nend\n");
    EXPECT_EQ(l.g.Run(), 1);
    EXPECT_EQ(l.g.errorMessage(), c.message);
  }
}

TEST(GameFolderLinks, RemovalNeverFollowsALinkOut) {
  LinkedGame l;
  RunOk(l.g, "", "fileremove \"out\\secret.txt\"\nfileremove \"leak.txt\"\nend\n");
  EXPECT_TRUE(fs::exists(l.outside / "secret.txt"));
  // The link is the game's own file: it goes, what it points at stays.
  EXPECT_FALSE(fs::is_symlink(l.game / "leak.txt"));
}

TEST(GameFolderLinks, ASlotFileThatLinksOutIsNoSave) {
  LinkedGame l;
  WriteFile(l.outside / "save1.dat", "private\"secret\"*");
  fs::create_symlink(l.outside / "save1.dat", l.game / "save1.dat");
  WriteFile(l.game / "real/save.dat", "bytes\"inside\"*");
  fs::create_symlink("real/save.dat", l.game / "save2.dat");
  RunOk(l.g, "", "getsavestr $1,1:getret %1\ngetsavestr $2,2\nend\n");
  EXPECT_EQ(l.g.Str(1), "");
  EXPECT_EQ(l.g.Num(1), 1) << "no save text";
  EXPECT_EQ(l.g.Str(2), "inside");
}

#ifdef MAVELT_TEST_TOOL_PLUGIN
TEST(GameFolderLinks, PluginsLoadOnlyFromInsideTheFolder) {
  LinkedGame l;
  fs::create_symlink(MAVELT_TEST_TOOL_PLUGIN, l.game / "libfar.so");
  fs::copy_file(MAVELT_TEST_TOOL_PLUGIN, l.game / "real/tool.so");
  fs::create_symlink("real/tool.so", l.game / "libnear.so");
  RunOk(l.g, "", "exec_dll \"near.dll/echo\"\ngetret $1\nend\n");
  EXPECT_EQ(l.g.Str(1), "[echo]");
  l.g.Script("", "exec_dll \"far.dll/echo\"\nend\n");
  EXPECT_EQ(l.g.Run(), 1);
  EXPECT_EQ(l.g.errorMessage(), "exec_dllへのDLL指定が不正です");
}

// Plug-ins are loaded by their descriptors, whose numbers come again once closed: a second
// plug-in is still its own file, connected once.
TEST(GameFolderLinks, PluginsLoadedOneAfterTheOtherAreEachTheirOwn) {
  LinkedGame l;
  fs::copy_file(MAVELT_TEST_TOOL_PLUGIN, l.game / "libone.so");
  fs::copy_file(MAVELT_TEST_TOOL_PLUGIN, l.game / "libtwo.so");
  RunOk(l.g, "",
        "exec_dll \"one.dll/echo\"\ngetret %1\nexec_dll \"two.dll/echo\"\ngetret %2\nend\n");
  EXPECT_EQ(l.g.Num(1), 41);
  EXPECT_EQ(l.g.Num(2), 41) << "4 bytes of parameters, one MvltConnect";
}
#endif

TEST(GameFolderLinks, ProgramsAndDocumentsOnlyFromInsideTheFolder) {
  LinkedGame l;
  RunOk(l.g, "",
        "winexec \"leak.txt\",0\nwinexec \"out\\secret.txt\",0\nwinexec \"near.txt\",0\n"
        "shell \"rel.txt\"\nshell \"in\\inside.txt\"\nend\n");
  EXPECT_EQ(StartedPrograms(l.g),
            (std::vector<std::string>{"run|" + l.g.dir() + "/near.txt",
                                      "open|" + l.g.dir() + "/in/inside.txt"}));
}

// A real start of a script of the game folder: the kernel runs what was opened inside.
TEST(GameFolderLinks, AStartedProgramIsTheFileOpenedInside) {
  LinkedGame l;
  WriteFile(l.game / "real/tool.sh", "#!/bin/sh\ntouch ran-inside\n");
  WriteFile(l.outside / "far.sh", "#!/bin/sh\ntouch ran-outside\n");
  for (const fs::path& p : {l.game / "real/tool.sh", l.outside / "far.sh"})
    ::chmod(p.c_str(), 0755);
  fs::create_symlink(l.outside / "far.sh", l.game / "far.sh");
  PosixPrograms programs;
  EXPECT_EQ(programs.Start({(l.game / "far.sh").string()}, l.g.dir(), false), 0);
  const int handle = programs.Start({(l.game / "in/tool.sh").string()}, l.g.dir(), false);
  ASSERT_GT(handle, 0);
  for (int i = 0; i < 500 && programs.Running(handle); ++i) usleep(10000);
  EXPECT_TRUE(fs::exists(l.game / "ran-inside")) << "run in the game folder";
  EXPECT_FALSE(fs::exists(l.game / "ran-outside"));
}

// The kernel's resolution and the part-by-part walk used where the kernel lacks it agree.
TEST(GameFolderLinks, BothWaysOfOpeningBeneathAgree) {
  LinkedGame l;
  struct Case {
    const char* name;
    const char* relative;
    const char* contents;  // null: refused
  } cases[] = {
      {"a plain file", "real/inside.txt", "inside"},
      {"through a folder link inside", "in/inside.txt", "inside"},
      {"a file link inside", "near.txt", "inside"},
      {"up and down again inside", "in/../near.txt", "inside"},
      {"doubled and dotted separators", "real//./inside.txt", "inside"},
      {"above the folder", "real/../../x", nullptr},
      {"through a folder link out", "out/secret.txt", nullptr},
      {"an absolute link", "leak.txt", nullptr},
      {"a relative link out", "rel.txt", nullptr},
      {"a link loop", "loop", nullptr},
      {"missing", "real/none.txt", nullptr},
  };
  for (BeneathMethod method : {BeneathMethod::Auto, BeneathMethod::PartByPart}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) +
                   (method == BeneathMethod::Auto ? " (auto)" : " (part by part)"));
      const int fd = OpenBeneath(l.g.dir(), c.relative, O_RDONLY | O_CLOEXEC, method);
      if (!c.contents) {
        EXPECT_LT(fd, 0);
        if (fd >= 0) ::close(fd);
        continue;
      }
      ASSERT_GE(fd, 0);
      char buffer[16] = {};
      EXPECT_EQ(::read(fd, buffer, sizeof(buffer) - 1), static_cast<ssize_t>(strlen(c.contents)));
      EXPECT_STREQ(buffer, c.contents);
      ::close(fd);
    }
  }
}

}  // namespace
}  // namespace mavelt::test
