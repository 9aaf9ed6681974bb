// Whole files, INI files, per-user values and save-slot questions: readfile, fileexist,
// filecreate, fileremove, getini, getreg, getsavestr, savefileexist, savetime, savetime2.

#include <filesystem>
#include <fstream>

#include "authoring/tka_writer.h"
#include "interpreter_test_util.h"
#include "save/save_game.h"
#include "storage/archive.h"

namespace mavelt::test {
namespace {

// Builds an archive that holds a single stored file and returns it as a string, the form in which
// Write takes file contents.
std::string Archive(const std::string& name, const std::string& data) {
  std::vector<uint8_t> bytes(data.begin(), data.end());
  auto archive =
      BuildTkaArchive({{name, kArchiveStored, bytes, static_cast<uint32_t>(data.size())}});
  return std::string(archive.begin(), archive.end());
}

// Archives are read from disk: these games are on disk.
TEST(DataFileFiles, ReadfileTakesTheWholeFileOrLeavesTheVariable) {
  TestGame g;
  g.Write("notes.txt", Sjis("一行目\r\n二行目"));
  // The length is given because the literal would otherwise end at its NUL and the file would hold
  // two bytes instead of five.
  g.Write("nul.bin", std::string("ab\0cd", 5));
  g.Write("arc.tka", Archive("data\\packed.txt", "from the archive"));
  // The value "old" tells a variable left alone from one that was emptied. The missing file and
  // the name that climbs out of the folder both leave it. NOTES.TXT finds notes.txt despite the
  // case, and the forward slash finds an archive name written with a backslash.
  RunOk(g, "tka\n",
        "mov $1,\"old\":mov $2,\"old\"\n"
        "readfile $1,\"missing.txt\"\n"
        "readfile $2,\"NOTES.TXT\"\n"
        "readfile $3,\"nul.bin\"\n"
        "readfile $4,\"data/packed.txt\"\n"
        "mov $5,\"old\":readfile $5,\"..\\notes.txt\"\nend\n");
  EXPECT_EQ(g.Str(1), "old");
  EXPECT_EQ(g.Str(2), "一行目\r\n二行目");
  EXPECT_EQ(g.Str(3), "ab");  // the text ends at the first NUL
  EXPECT_EQ(g.Str(4), "from the archive");
  EXPECT_EQ(g.Str(5), "old");
}

TEST(DataFileFiles, TableFilesAreReadFromTheArchives) {
  TestGame g;
  // t.csv exists only inside the archive, so reading "b" as the second field shows that csvopen
  // looks there too.
  g.Write("arc.tka", Archive("t.csv", "a,b"));
  RunOk(g, "tka\n", "csvopen \"t.csv\",\"r\"\ncsvread $1,$2\ncsvclose\nend\n");
  EXPECT_EQ(g.Str(2), "b");
}

TEST(DataFileFiles, CreateTestAndRemove) {
  TestGame g;
  g.Write("old.txt", "contents");
  g.Write("arc.tka", Archive("packed.txt", "p"));
  // Creating a file that exists empties it, hence the size of 0 checked at the end. Removing one
  // that does not exist is no error, and the script runs on. fileexist also answers 1 for a name
  // found only in the archive.
  RunOk(g, "tka\n",
        "fileexist %1,\"old.txt\"\n"
        "filecreate \"old.txt\"\nfilecreate \"new.txt\"\n"
        "fileexist %2,\"new.txt\"\n"
        "fileremove \"new.txt\"\nfileremove \"never.txt\"\n"
        "fileexist %3,\"new.txt\"\n"
        "fileexist %4,\"packed.txt\"\n"
        "fileexist %5,\"nothing.txt\"\nend\n");
  EXPECT_EQ(g.Num(1), 1);
  EXPECT_EQ(g.Num(2), 1);
  EXPECT_EQ(g.Num(3), 0);
  EXPECT_EQ(g.Num(4), 1);
  EXPECT_EQ(g.Num(5), 0);
  EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(g.dir()) / "old.txt"), 0u);
}

// On disk: names that climb out of the game folder are neither made, read nor removed.
TEST(DataFileFiles, NamesOutsideTheGameFolderAreRefused) {
  TestGame g;
  const std::filesystem::path game = g.dir();
  // The folder lies beside the game's own and carries its name, so it can be reached with a single
  // step up and does not clash with another game's.
  const std::filesystem::path outside = game.parent_path() / (game.filename().string() + "-out");
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "victim.txt") << "keep";
  const std::string up = "..\\\\" + game.filename().string() + "-out\\\\";
  // Two ways out are tried: a step up with "..", and for fileremove also the full path. All
  // refusals are silent, so the script must still reach its end.
  RunOk(g, "",
        "filecreate \"" + up +
            "made.txt\"\n"
            "fileremove \"" +
            up +
            "victim.txt\"\n"
            "fileremove \"" +
            outside.string() +
            "/victim.txt\"\n"
            "fileexist %1,\"" +
            up +
            "victim.txt\"\n"
            "mov $2,\"unread\":readfile $2,\"" +
            up +
            "victim.txt\"\n"
            "end\n");
  EXPECT_FALSE(std::filesystem::exists(outside / "made.txt"));
  EXPECT_TRUE(std::filesystem::exists(outside / "victim.txt"));
  EXPECT_EQ(g.Num(1), 0);
  EXPECT_EQ(g.Str(2), "unread");
  // This folder is not part of the game folder, so the test has to remove it itself.
  std::filesystem::remove_all(outside);
}

// Sections and keys match in either case, blanks around key and value are dropped, and so are the
// quotes around the value.
TEST(DataFileFiles, GetiniReadsAsTheProfileReaderDoes) {
  TestGame g(TestGame::kInMemory);
  g.Write("game.ini", Sjis("; settings\r\n[Main]\r\n  Name = \"勇者\"  \r\nLevel=3\r\n"
                           "[Other]\r\nLevel=9\r\n[main]\r\nExtra=no\r\n"));
  struct Case {
    const char* args;
    const char* expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"\"game.ini\",\"Main\",\"Name\"", "勇者"},
           {"\"GAME.INI\",\"main\",\"level\"", "3"},
           {"\"game.ini\",\"Other\",\"Level\"", "9"},
           {"\"game.ini\",\"Main\",\"Extra\"", ""},  // only the first section of a name
           {"\"game.ini\",\"Main\",\"Missing\"", ""},
           {"\"game.ini\",\"Nowhere\",\"Level\"", ""},
           {"\"missing.ini\",\"Main\",\"Level\"", ""},
       }) {
    // The target is written as $2+3 to show that the variable number may be an expression, here
    // $5. It starts as "x", so an empty result means that getini cleared it, unlike readfile,
    // which leaves its variable.
    RunOk(g, "", std::string("mov $5,\"x\"\ngetini $2+3,") + c.args + "\nend\n");
    EXPECT_EQ(g.Str(5), c.expected) << c.args;
  }
}

TEST(DataFileFiles, GetregReadsTheUsersValueFile) {
  // An array and not a string literal, because mkdtemp writes the final name over the X
  // characters.
  char pattern[] = "/tmp/mavelt-registry-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  const std::string file = std::string(pattern) + "/registry.ini";
  // Unlike the game's own files, this one is written as UTF-8, without Sjis().
  std::ofstream(file) << "[Software\\Maker\\Game]\nInstallDir=C:\\Games\\勇者\n";
  TestGame g(TestGame::kInMemory);
  g.Script("",
           "getreg $1,\"software\\maker\\game\",\"installdir\"\n"
           "mov $2,\"x\":getreg $2,\"Software\\Maker\\Game\",\"Missing\"\n"
           "mov $3,\"x\":getreg $3,\"Software\\Other\",\"InstallDir\"\nend\n");
  HeadlessOptions options;
  // Points the run at the file just written. A missing value and a missing section both turn the
  // earlier "x" into an empty text.
  options.registryPath = file;
  ASSERT_EQ(g.Run({}, std::move(options)), 0) << g.errorMessage();
  EXPECT_EQ(g.Str(1), "C:\\Games\\勇者");
  EXPECT_EQ(g.Str(2), "");
  EXPECT_EQ(g.Str(3), "");
  std::filesystem::remove_all(pattern);
}

// The text counts only if the file ends in a quoted string followed by an asterisk. In record"*
// the one quote is the closing one and nothing opens the text, so the result is empty and getret
// gives 1. An empty pair of quotes is a valid text and gives 0.
TEST(DataFileFiles, GetsavestrReadsTheTextThatSavegame2Appends) {
  struct Case {
    const char* name;
    std::string file;  // nullopt-like: "<none>" for no file
    const char* expected;
    int lastResult;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"a text", "record\"" + Sjis("第一章") + "\"*", "第一章", 0},
           {"an empty text", "record\"\"*", "", 0},
           {"no text", "record", "", 1},
           {"an asterisk without quotes", "record*", "", 1},
           {"no opening quote", "record\"*", "", 1},
           {"no file", "<none>", "", 1},
       }) {
    TestGame g(TestGame::kInMemory);
    g.Script("", "mov $1,\"x\":getsavestr $1,3:getret %2\nend\n");
    ASSERT_EQ(g.Run(), 0);  // a first run makes the engine that knows the slot's path
    if (c.file != "<none>") {
      const std::string path = SaveSlotPath(g.engine(), 3);
      g.memory()->WriteOwnFile(path, c.file.data(), c.file.size());
    }
    // The same script runs again, now with the slot file in place.
    ASSERT_EQ(g.Run(), 0);
    EXPECT_EQ(g.Str(1), c.expected) << c.name;
    EXPECT_EQ(g.Num(2), c.lastResult) << c.name;
  }
}

// The -1 set beforehand shows which variables a missing file touches: just the month, which comes
// first in savetime and second in savetime2.
TEST(DataFileFiles, SlotQuestionsAnswerFromTheSaveFiles) {
  TestGame g(TestGame::kInMemory);
  // The headless calendar starts at 2000-01-01 00:00 and moves with the virtual clock.
  RunOk(g, "",
        "savefileexist %1,1\n"
        "mov %10,-1:mov %11,-1:savetime 1,%10,%11,%12,%13\n"
        "mov %20,-1:mov %21,-1:savetime2 1,%20,%21,%22,%23,%24\n"
        "wait 61000\n"
        "savegame2 1,\"第一章\":savegame 2\n"
        "savefileexist %2,1\n"
        "getsavestr $1,1:getret %3\n"
        "mov $2,\"x\":getsavestr $2,2:getret %4\n"
        "savetime 1,%30,%31,%32,%33\n"
        "savetime2 1,%40,%41,%42,%43,%44\n"
        "end\n");
  EXPECT_EQ(g.Num(1), 0);
  EXPECT_EQ(g.Num(10), 0);   // no file: the month is 0
  EXPECT_EQ(g.Num(11), -1);  // and the rest as they were
  EXPECT_EQ(g.Num(20), -1);
  EXPECT_EQ(g.Num(21), 0);
  EXPECT_EQ(g.Num(2), 1);
  EXPECT_EQ(g.Str(1), "第一章");
  EXPECT_EQ(g.Num(3), 0);
  EXPECT_EQ(g.Str(2), "");  // savegame appends no text
  EXPECT_EQ(g.Num(4), 1);
  // The wait of 61000 ms moves the clock from 00:00 to 00:01, so the slot's time is month 1, day
  // 1, hour 0, minute 1. savetime2 puts the year in front, counted from 1900, so 2000 gives 100.
  EXPECT_EQ((std::vector<int>{g.Num(30), g.Num(31), g.Num(32), g.Num(33)}),
            (std::vector<int>{1, 1, 0, 1}));
  EXPECT_EQ((std::vector<int>{g.Num(40), g.Num(41), g.Num(42), g.Num(43), g.Num(44)}),
            (std::vector<int>{100, 1, 1, 0, 1}));
}

// Arguments are counted from the slot number, so $3 in "savetime 1,%1,%2,$3,%4" is the fourth. The
// expected texts for savetime and savetime2 call the commands savedate and savedate2, and a search
// for a message has to use those names.
TEST(DataFileFiles, Errors) {
  for (const ErrorCase& c : std::initializer_list<ErrorCase>{
           {"", "readfile %1,\"a\"\n", "構文エラー", "readfileの第一引数は文字変数です。"},
           {"", "getini %1,\"a\",\"b\",\"c\"\n", "構文エラー", "getiniの第一引数は文字変数です。"},
           {"", "getreg %1,\"a\",\"b\"\n", "構文エラー", "getregの第一引数は文字変数です。"},
           {"", "fileexist $1,\"a\"\n", "エラー", "fileexistの第一引数は数字変数です。"},
           {"", "savefileexist $1,1\n", "エラー", "savefileexistの第一引数は数字変数です。"},
           {"", "getsavestr %1,1\n", "構文エラー", "getsavestrの第一引数は文字変数です。"},
           {"", "savetime 1,%1,%2,$3,%4\n", "構文エラー", "savedateの第四引数は数字変数です。"},
           {"", "savetime2 1,$1,%2,%3,%4,%5\n", "構文エラー",
            "savedate2の第二引数は数字変数です。"},
           {"", "savetime2 1,%1,%2,%3,%4,$5\n", "構文エラー",
            "savedate2の第六引数は数字変数です。"},
       }) {
    ExpectErrorBox(c);
  }
}

}  // namespace
}  // namespace mavelt::test
