// Global variables, read flags, settings and logs kept between runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "storage/persistent_data.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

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

TEST(PersistentData, FilesThatAreNoRegularFilesAreIgnored) {
  TestGame g;
  g.Script("globalon\n", "mov %1,%250\nmov %250,3\nend\n");
  // Links to a device that never ends: the run starts with empty files instead of hanging.
  for (const char* name : {"gloval.sav", "kidoku.dat", "envdata"})
    std::filesystem::create_symlink("/dev/zero", g.dir() + "/" + name);
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.Num(1), 0);
  EXPECT_EQ(g.outcome().errorText, "");
}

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

TEST(PersistentData, SettingsRecordKeepsMenuChoicesAndAutoModeZero) {
  TestGame g;
  g.Script("", "click\nend\n");
  EXPECT_EQ(g.Run("1000 menu 40014\n1100 menu 40007\n1200 click 1 1\n"), 0);
  std::string env = ReadAll(g.dir() + "/envdata");
  ASSERT_GE(env.size(), 16u);
  EXPECT_EQ(env[8], 0);   // text speed slow
  EXPECT_EQ(env[12], 1);  // one page at a time
  // The automatic-mode wait 0 is stored as 99999 (the record's last field).
  EXPECT_EQ(env.substr(env.size() - 4), std::string("\x9f\x86\x01\x00", 4));
  EXPECT_EQ(g.Run("1000 click 1 1\n"), 0);
  EXPECT_EQ(g.engine().window.textSpeed, 0);
  EXPECT_EQ(g.engine().window.pageMode, 1);
  EXPECT_EQ(g.engine().persisted.automodeTime, 0);
}

TEST(PersistentData, ReadFlagsCoverTheScriptInWholeBytes) {
  TestGame g;
  g.Script("kidokuskip\n", "あ\nend\n");
  EXPECT_EQ(g.Run(), 0);
  const Engine& e = g.engine();
  EXPECT_EQ(e.interp.readFlags.size(), static_cast<size_t>(e.interp.script.length) / 8);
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
  for (char c : log)
    plain += c == '"' || c == '\n' || (c >= '0' && c <= '9') ? c : static_cast<char>(c ^ kLogKey);
  EXPECT_NE(plain.find("\"SCENE_A\""), std::string::npos) << plain;
  EXPECT_NE(plain.find("\"SCENE_A2\""), std::string::npos) << plain;
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.engine().interp.labelLog.size(), 4u);  // start, scene_a, scene_a2, define: no doubles
}

}  // namespace
}  // namespace mavelt::test
