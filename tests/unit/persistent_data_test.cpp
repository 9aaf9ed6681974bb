// Global variables, read flags, settings and logs kept between runs.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/limits.h"
#include "core/name_log.h"
#include "core/variables.h"
#include "image_test_pictures.h"
#include "storage/persistent_data.h"
#include "storage/serializer.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

// Reads in binary so that every byte of a data file arrives unchanged. A file that cannot be
// opened gives an empty string, which is why callers check the size before they index into the
// result.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The script copies the globals into %1 and $2 before it assigns them, so the first run sees 0 and
// the second can get 7 and "abc" only from the file. An untouched pair takes 5 bytes, four for the
// int and one for the string's closing zero; "abc" adds the last 3.
TEST(PersistentData, GlobalVariablesOutliveTheRunLocalOnesDoNot) {
  TestGame g;
  g.Script("globalon\n", "mov %1,%250:mov $2,$300\nmov %5,9:mov %250,7:mov $300,\"abc\"\nend\n");
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.Num(1), 0);
  // 3896 pairs of an int and an empty-or-not string.
  EXPECT_EQ(std::filesystem::file_size(g.dir() + "/gloval.sav"), 3896u * 5 + 3);
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.Num(1), 7);
  EXPECT_EQ(g.Str(2), "abc");
  EXPECT_EQ(g.Num(5), 9);  // set again by the second run, not restored
}

TEST(PersistentData, GlobalVariablesSurviveARestart) {
  TestGame g;
  // Counts its restarts in a global variable: without it kept, the count never grows.
  g.Script("globalon\n", "inc %200:mov $201,\"kept\"\nif %200<3 definereset\nmov %1,%200\nend\n");
  HeadlessOptions options;
  // Bounds the run: a count lost at each restart would stay below 3 and reset the game for ever.
  // With the count kept, it goes 1, 2, 3 and the third pass reaches the end.
  options.untilMs = 10000;
  EXPECT_EQ(g.Run("", options), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(g.Num(1), 3);
  EXPECT_EQ(g.Str(201), "kept");
}

TEST(PersistentData, FilesThatAreNoRegularFilesAreIgnored) {
  TestGame g;
  g.Script("globalon\n", "mov %1,%250\nmov %250,3\nend\n");
  // Links to a device that never ends: the run starts with empty files instead of hanging.
  for (const char* name : {"gloval.sav", "kidoku.dat", "envdata"})
    std::filesystem::create_symlink("/dev/zero", g.dir() + "/" + name);
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.Num(1), 0);
  // Ignoring such a file is no script error: the variable keeps its default and the game goes on.
  EXPECT_EQ(g.outcome().errorText, "");
}

// The file holds bare pairs in order from the first global, without variable numbers. What a pair
// means therefore depends on the border in force when it is read, not on the one it was written
// with.
TEST(PersistentData, WithoutGlobalonNoVariableFileAndAMovedBorderShiftsIt) {
  TestGame g;
  g.Script("", "mov %250,7\nend\n");
  EXPECT_EQ(g.Run(), 0);
  EXPECT_FALSE(std::filesystem::exists(g.dir() + "/gloval.sav"));
  g.Script("globalon\n", "mov %200,11:mov %201,12\nend\n");
  EXPECT_EQ(g.Run(), 0);
  // The same file read with the border at 201: variable 201 receives what 200 held.
  g.Write("0.txt", Sjis(";value201\n*define\nglobalon\ngame\n*start\nmov %1,%201\nend\n"));
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.Num(1), 11);
}

TEST(PersistentData, SettingsRecordKeepsMenuChoices) {
  TestGame g;
  g.Script("", "click\nend\n");
  // The script's click wait keeps the game alive while the two menu choices arrive; the click at
  // 1200 then lets it end and leave its settings behind.
  EXPECT_EQ(g.Run("1000 menu 40014\n1100 menu 40007\n1200 click 1 1\n"), 0);
  std::string env = ReadAll(g.dir() + "/envdata");
  ASSERT_GE(env.size(), 16u);
  // Offsets 8 and 12 are the low bytes of two little-endian fields of four bytes, enough to tell
  // such small values apart.
  EXPECT_EQ(env[8], 0);   // text speed slow
  EXPECT_EQ(env[12], 1);  // one page at a time
  // No menu input this time, so the two values checked below can come only from the settings file.
  EXPECT_EQ(g.Run("1000 click 1 1\n"), 0);
  EXPECT_EQ(g.engine().window.textSpeed, 0);
  EXPECT_EQ(g.engine().window.pageMode, 1);
}

// The automatic-mode wait that a run ends with is written (0 as 99999, the record's last
// field) and is the wait of the next run, over what the definition block set.
TEST(PersistentData, AutoModeWaitIsKeptForTheNextRun) {
  struct Case {
    const char* name;
    const char* lines;
    const char* input;
    std::string stored;
    int32_t next;
  };
  // The stored bytes are little-endian: 2500 is 0x09C4 and so c4 09 00 00, 99999 is 0x1869F and so
  // 9f 86 01 00, 300 is 0x012C and so 2c 01 00 00. The zero case also shows that 99999 is turned
  // back into 0 on reading.
  const Case cases[] = {
      {"set by the script", "automode_time 2500\nend\n", "", std::string("\xc4\x09\0\0", 4), 2500},
      {"zero", "automode_time 0\nend\n", "", std::string("\x9f\x86\x01\x00", 4), 0},
      {"chosen on the slider", "wait 1000\nend\n", "10 menu 40031\n20 answer 1006=300\n",
       std::string("\x2c\x01\0\0", 4), 300},
  };
  for (const Case& c : cases) {
    TestGame g;
    g.Script("automode_time2 100,700,5000\n", c.lines);
    EXPECT_EQ(g.Run(c.input), 0) << c.name;
    std::string env = ReadAll(g.dir() + "/envdata");
    // Stops here on a short file, since size() - 4 would wrap around and make substr throw.
    ASSERT_GE(env.size(), 4u) << c.name;
    EXPECT_EQ(env.substr(env.size() - 4), c.stored) << c.name;
    // The second script repeats the definition block but never sets the wait itself, so the
    // expected value has to come from the file.
    g.Script("automode_time2 100,700,5000\n", "end\n");
    EXPECT_EQ(g.Run(), 0) << c.name;
    EXPECT_EQ(g.engine().text.autoModeTime, c.next) << c.name;
  }
}

TEST(PersistentData, ReadFlagsCoverTheScriptInWholeBytes) {
  TestGame g;
  g.Script("kidokuskip\n", "あ\nend\n");
  EXPECT_EQ(g.Run(), 0);
  const Engine& e = g.engine();
  // One bit stands for one script byte, and the division rounds down: a script of 45 bytes gets 5
  // flag bytes, which cover offsets 0 to 39.
  EXPECT_EQ(e.interp.readFlags.size(), static_cast<size_t>(e.interp.script.length) / 8);
  // The byte offset of the shown character, searched for by its Shift-JIS bytes because the loaded
  // script is in that encoding.
  int32_t text = static_cast<int32_t>(e.interp.script.buffer.find("\x82\xa0"));
  EXPECT_TRUE(IsRead(e, text));
  EXPECT_FALSE(IsRead(e, e.interp.script.length - 1));
  EXPECT_EQ(std::filesystem::file_size(g.dir() + "/kidoku.dat"), e.interp.readFlags.size());
}

TEST(PersistentData, LabelLogIsStoredUpperCaseAndScrambled) {
  TestGame g;
  g.Script("labellog\n", "goto *scene_a\n*scene_a\ngoto *Scene_A2\n*scene_a2\nend\n");
  EXPECT_EQ(g.Run(), 0);
  std::string log = ReadAll(g.dir() + "/Mvltllog.dat");
  std::string plain;
  // Undoes the scrambling: quotes, newlines and the digits of the count stand plain in the file,
  // while the bytes of the names are XORed with kLogKey.
  for (char c : log)
    plain += c == '"' || c == '\n' || (c >= '0' && c <= '9') ? c : static_cast<char>(c ^ kLogKey);
  // The quotes belong to the search: without them SCENE_A would also be found inside SCENE_A2.
  EXPECT_NE(plain.find("\"SCENE_A\""), std::string::npos) << plain;
  EXPECT_NE(plain.find("\"SCENE_A2\""), std::string::npos) << plain;
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.engine().interp.labelLog.size(), 4u);  // start, scene_a, scene_a2, define: no doubles
}

}  // namespace
}  // namespace mavelt::test

namespace mavelt::test {
namespace {

std::vector<uint8_t> Bytes(const std::string& path) {
  std::string s = ReadAll(path);
  return {s.begin(), s.end()};
}

// Sync serves both directions, filling the record from a reader and emitting it to a writer, so a
// field handled differently in one of them shows up as changed bytes. The record stays filled for
// the caller to inspect. The checks are EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value.
template <typename Record>
std::vector<uint8_t> Rewritten(const std::vector<uint8_t>& file, Record& record) {
  auto r = Serializer::Reader(file);
  Sync(r, record);
  EXPECT_FALSE(r.truncated());
  EXPECT_EQ(r.remaining(), 0u);
  std::vector<uint8_t> out;
  auto w = Serializer::Writer(out);
  Sync(w, record);
  return out;
}

TEST(PersistentData, EveryFileReadBackAndWrittenAgainIsTheSameFile) {
  TestGame g;
  // Turns on all the optional files at once and gives each something to hold: a negative number, a
  // string with a backslash, a loaded picture, a label jump and a shown text.
  g.Script("globalon\nkidokuskip\nfilelog\nlabellog\n",
           "mov %300,-5:mov $301,\"x\\y\"\nbg \"a/b.png\",1\ngoto *Next\n*next\nあ\nend\n");
  g.Write("a/b.png", MakeSolidPng(4, 4, Rgba{1, 2, 3, 255}));
  EXPECT_EQ(g.Run(), 0);
  Engine& e = g.engine();

  Variables vars;
  // The record refers to vars rather than holding values of its own, so reading the file fills
  // vars, which is checked below.
  GlobalVariableRecord globals{vars, kDefaultFirstGlobal};
  auto gloval = Bytes(g.dir() + "/gloval.sav");
  EXPECT_EQ(Rewritten(gloval, globals), gloval);
  EXPECT_EQ(vars.numeric[300], -5);
  EXPECT_EQ(vars.strings[301], "x\\y");

  SettingsRecord settings;
  auto env = Bytes(g.dir() + "/envdata");
  EXPECT_EQ(Rewritten(env, settings), env);
  EXPECT_EQ(settings.textSpeed, e.window.textSpeed);
  EXPECT_EQ(settings.automodeTime, e.text.autoModeTime);

  // The file has no count of its own, only the flag bytes, so the vector must have its full size
  // before the read.
  std::vector<uint8_t> flags(e.interp.readFlags.size());
  auto kidoku = Bytes(g.dir() + "/kidoku.dat");
  EXPECT_EQ(Rewritten(kidoku, flags), kidoku);
  EXPECT_EQ(flags, e.interp.readFlags);

  for (const char* name : {"/Mvltflog.dat", "/Mvltllog.dat"}) {
    std::vector<std::string> log;
    NameLogRecord record{log};
    auto file = Bytes(g.dir() + name);
    EXPECT_EQ(Rewritten(file, record), file) << name;
    // Two empty logs would also compare equal, so this makes sure that the round trip had names to
    // carry.
    EXPECT_FALSE(log.empty()) << name;
  }
}

TEST(PersistentData, UnchangedFilesAreNotWrittenAgain) {
  TestGame g;
  g.Script("globalon\nkidokuskip\n", "mov %300,%300+1\nend\n");
  EXPECT_EQ(g.Run(), 0);
  // Gives 0 for a file that is not there, which the assertions below rely on to prove that the
  // files exist before they are compared.
  auto inode = [&](const char* name) {
    struct stat st {};
    return stat((g.dir() + "/" + name).c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto env = inode("envdata"), kidoku = inode("kidoku.dat"), gloval = inode("gloval.sav");
  ASSERT_NE(env, 0u);
  ASSERT_NE(kidoku, 0u);
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.Num(300), 2);
  // A replaced file is a new one (written beside it, then renamed over it).
  EXPECT_EQ(inode("envdata"), env);
  EXPECT_EQ(inode("kidoku.dat"), kidoku);
  // The old file still occupies its inode while the new one is written, so the numbers differ.
  // This file must change because %300 goes from 1 to 2.
  EXPECT_NE(inode("gloval.sav"), gloval);
}

TEST(PersistentData, SaveFolderThatLeadsOutIsRefused) {
  struct Case {
    const char* name;
    const char* folder;
  };
  // The middle case goes down one folder and up two, so it ends outside the game folder although
  // it does not begin with a parent part.
  const Case refused[] = {
      {"parent parts", "..\\..\\x"}, {"parent in the middle", "a\\..\\..\\x"},
      {"drive letter", "C:\\x"},     {"absolute backslash", "\\x"},
      {"absolute slash", "/x"},
  };
  for (const Case& c : refused) {
    TestGame g;
    g.Script(std::string("globalon\nsavedir \"") + c.folder + "\"\n", "mov %300,1\nend\n");
    EXPECT_EQ(g.Run(), 0) << c.name;
    // A refused folder leaves the setting empty, and the variable file then goes to the game
    // folder itself.
    EXPECT_TRUE(g.engine().settings.saveDir.empty()) << c.name;
    EXPECT_TRUE(std::filesystem::exists(g.dir() + "/gloval.sav")) << c.name;
    // An assertion, since the next line indexes the first warning.
    ASSERT_EQ(g.outcome().warnings.size(), 1u) << c.name;
    EXPECT_NE(g.outcome().warnings[0].find("save folder"), std::string::npos) << c.name;
  }
  // The counterpart: a plain folder name, here with a trailing backslash, is accepted without a
  // warning and the file is written inside it.
  TestGame g;
  g.Script("globalon\nsavedir \"save\\\"\n", "mov %300,1\nend\n");
  EXPECT_EQ(g.Run(), 0);
  EXPECT_TRUE(std::filesystem::exists(g.dir() + "/save/gloval.sav"));
  EXPECT_TRUE(g.outcome().warnings.empty());
}

TEST(PersistentData, SaveFolderFromTheSettingsFileThatLeadsOutIsIgnored) {
  TestGame g;
  // The settings file is built with the same Sync that reads it, so the folder name sits in a
  // well-formed record and is turned down for what it says, not for its layout.
  SettingsRecord settings;
  settings.saveFolder = "..\\escaped";
  std::vector<uint8_t> env;
  auto w = Serializer::Writer(env);
  Sync(w, settings);
  g.Write("envdata", std::string(env.begin(), env.end()));
  g.Script("globalon\n", "mov %300,1\nend\n");
  EXPECT_EQ(g.Run(), 0);
  EXPECT_TRUE(g.engine().settings.saveDir.empty());
  EXPECT_TRUE(std::filesystem::exists(g.dir() + "/gloval.sav"));
  EXPECT_FALSE(std::filesystem::exists(g.dir() + "/../escaped"));
  EXPECT_FALSE(g.outcome().warnings.empty());
}

TEST(PersistentData, FailedWriteIsReportedAndTheOtherFilesAreStillWritten) {
  // A save folder whose name is taken by a file: nothing can be written inside it (not even by
  // root), and the file stays as it was.
  TestGame g;
  g.Write("blocked", "old");
  g.Script("globalon\nsavedir \"blocked\"\n", "mov %300,1\nend\n");
  // A failed write shows up only as a warning: the exit code stays 0 and the run ends normally.
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(ReadAll(g.dir() + "/blocked"), "old");
  bool reported = false;
  for (const std::string& w : g.outcome().warnings)
    reported |=
        w.find("gloval.sav") != std::string::npos && w.find("old file") != std::string::npos;
  EXPECT_TRUE(reported);
  // The settings file lies in the game folder, not in the save folder, so the blocked path does
  // not affect it.
  EXPECT_TRUE(std::filesystem::exists(g.dir() + "/envdata"));
}

}  // namespace
}  // namespace mavelt::test

namespace mavelt::test {
namespace {

// Four bytes, lowest first, as the data files store them: 7 gives 07 00 00 00. The cast to
// unsigned keeps the shifts well defined for negative values.
std::string Int32(int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
  return s;
}

// Each file damaged in one way under a game that uses them all: the run still ends normally,
// with what the file still held.
TEST(PersistentData, DamagedFilesGiveDefaultsForWhatIsMissingAndNeverStopTheGame) {
  // plant damages the game folder before the run and check looks at the game after it; warns tells
  // whether the run must have reported something.
  struct Case {
    const char* name;
    const char* file;
    std::function<void(TestGame&)> plant;
    std::function<void(TestGame&)> check;
    bool warns;
  };
  // Returns a plant step that captures its arguments by value, because it runs long after this
  // call has returned.
  auto write = [](const char* file, std::string bytes) {
    return [file, bytes](TestGame& g) { g.Write(file, bytes); };
  };
  const std::vector<Case> cases = {
      {"globals cut inside a string", "gloval.sav",
       write("gloval.sav", Int32(7) + std::string("abc\0", 4) + Int32(8) + "de"),
       [](TestGame& g) {
         // %1 and $2 are copies of variable 200, which takes the first pair. The second pair lacks
         // its closing zero, yet 201 still gets 8 and "de"; from 202 on nothing is left and the
         // defaults stand.
         EXPECT_EQ(g.Num(1), 7);
         EXPECT_EQ(g.Str(2), "abc");
         EXPECT_EQ(g.engine().vars.numeric[201], 8);
         EXPECT_EQ(g.engine().vars.strings[201], "de");
         EXPECT_EQ(g.engine().vars.numeric[202], 0);
       },
       false},
      {"globals as a link to an endless device", "gloval.sav",
       [](TestGame& g) { std::filesystem::create_symlink("/dev/zero", g.dir() + "/gloval.sav"); },
       [](TestGame& g) {
         EXPECT_EQ(g.Num(1), 0);
         // Saving by rename would have put a regular file in the link's place.
         EXPECT_TRUE(std::filesystem::is_symlink(g.dir() + "/gloval.sav")) << "left alone";
       },
       true},
      {"globals larger than any real file", "gloval.sav",
       [](TestGame& g) {
         // The file begins with a valid 7 and is then stretched to one byte over the limit.
         // Reading just its first part would give 7, so the 0 expected below shows that the whole
         // file was turned down.
         g.Write("gloval.sav", Int32(7));
         std::filesystem::resize_file(g.dir() + "/gloval.sav",
                                      static_cast<uintmax_t>(kMaxReadFileBytes) + 1);
       },
       [](TestGame& g) {
         EXPECT_EQ(g.Num(1), 0);
         EXPECT_GT(std::filesystem::file_size(g.dir() + "/gloval.sav"), 4u) << "left alone";
       },
       true},
      {"settings cut after the sound field", "envdata", write("envdata", Int32(0) + Int32(0)),
       [](TestGame& g) {
         EXPECT_EQ(g.engine().window.readSkip, 0);  // a missing field reads as 0
         EXPECT_TRUE(g.engine().persisted.fontName.empty());
         EXPECT_TRUE(g.engine().settings.saveDir.empty());
       },
       false},
      {"read flags longer than the script", "kidoku.dat",
       write("kidoku.dat", std::string(100000, '\xff')),
       [](TestGame& g) {
         // The surplus bytes are dropped and the flags keep the script's own size, while the bits
         // that fit still count, so offset 0 is read.
         const Engine& e = g.engine();
         EXPECT_EQ(e.interp.readFlags.size(), static_cast<size_t>(e.interp.script.length) / 8);
         EXPECT_TRUE(IsRead(e, 0));
       },
       false},
      {"log with more entries counted than stored", "Mvltllog.dat",
       write("Mvltllog.dat", "99999999999\n\"\xac\xbc\xba\xb1\xba\"garbage\""),
       [](TestGame& g) { EXPECT_TRUE(NameLogContains(g.engine().interp.labelLog, "SCENE")); },
       false},
      {"log entry without its closing quote", "Mvltllog.dat",
       write("Mvltllog.dat", "2\n\"\xac\xbc\xba\xb1\xba\"\"\xad\xad"),
       [](TestGame& g) {
         // The complete first entry is kept and the unfinished second one dropped, unlike a cut
         // string in the variable file, which keeps what it has.
         EXPECT_TRUE(NameLogContains(g.engine().interp.labelLog, "SCENE"));
         EXPECT_FALSE(NameLogContains(g.engine().interp.labelLog, "RR"));
       },
       false},
  };
  for (const Case& c : cases) {
    TestGame g;
    g.Script("globalon\nkidokuskip\nlabellog\n", "mov %1,%200:mov $2,$200\nend\n");
    // The damage is done after the script is written and before the run starts, so the game meets
    // it when it loads its files.
    c.plant(g);
    EXPECT_EQ(g.Run(), 0) << c.name << ": " << g.errorMessage();
    EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End) << c.name;
    c.check(g);
    // Compared in both directions: a file that is refused must be reported, and one that is merely
    // short or overlong must be taken silently.
    EXPECT_EQ(!g.outcome().warnings.empty(), c.warns) << c.name;
  }
}

}  // namespace
}  // namespace mavelt::test
