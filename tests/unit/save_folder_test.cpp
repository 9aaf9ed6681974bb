// Where a run saves without --save-dir: the game folder when writable, else the user's data
// folder.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/posix/save_root.h"

namespace mavelt::test {
namespace {

// Sets an environment variable for the life of the object (unset when value is null).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The folder without its key: "/data/mavelt/Kanon-0123abcd" gives "/data/mavelt/Kanon", or
// "" when the name does not end in a dash and eight hexadecimal digits.
std::string WithoutKey(const std::string& folder) {
  constexpr size_t kKey = 9;
  if (folder.size() < kKey || folder[folder.size() - kKey] != '-') return "";
  for (size_t i = folder.size() - kKey + 1; i < folder.size(); ++i) {
    if (!isxdigit(static_cast<unsigned char>(folder[i]))) return "";
  }
  return folder.substr(0, folder.size() - kKey);
}

TEST(SaveFolder, UserFolderIsTheDataFolderOfTheGamesNameAndKey) {
  const struct {
    const char* name;
    const char* xdg;
    const char* home;
    const char* game;
    const char* expected;
  } cases[] = {
      {"data home set", "/data", "/home/u", "/games/Kanon", "/data/mavelt/Kanon"},
      {"data home unset", nullptr, "/home/u", "/games/Kanon/", "/home/u/.local/share/mavelt/Kanon"},
      {"relative data home ignored", "rel", "/home/u", "/games/Air",
       "/home/u/.local/share/mavelt/Air"},
  };
  for (const auto& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(WithoutKey(UserSaveFolder(c.game)), c.expected) << c.name;
  }
  ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
  ScopedEnv noHome("HOME", nullptr);
  EXPECT_EQ(UserSaveFolder("/games/Air"), "") << "no home at all";
}

TEST(SaveFolder, GamesOfTheSameNameInOtherFoldersNeverShare) {
  ScopedEnv xdg("XDG_DATA_HOME", "/data");
  EXPECT_NE(UserSaveFolder("/games/a/Kanon"), UserSaveFolder("/games/b/Kanon"));
  EXPECT_EQ(UserSaveFolder("/games/a/Kanon"), UserSaveFolder("/games/a/Kanon/"));
}

TEST(SaveFolder, SavesUnderTheBareNameAreTakenOverByTheFirstGameOfThatName) {
  char pattern[] = "/tmp/mavelt-savefolder-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  ScopedEnv xdg("XDG_DATA_HOME", root.c_str());
  std::filesystem::create_directories(root + "/mavelt/Kanon");
  {
    std::FILE* f = std::fopen((root + "/mavelt/Kanon/save1.dat").c_str(), "w");
    std::fclose(f);
  }
  const std::string first = UserSaveFolder("/games/a/Kanon");
  EXPECT_TRUE(std::filesystem::exists(first + "/save1.dat"));
  EXPECT_FALSE(std::filesystem::exists(root + "/mavelt/Kanon"));
  EXPECT_FALSE(std::filesystem::exists(UserSaveFolder("/games/b/Kanon") + "/save1.dat"));
  EXPECT_EQ(UserSaveFolder("/games/a/Kanon"), first);
  std::filesystem::remove_all(root);
}

TEST(SaveFolder, WritableGameFolderIsKeptElseTheUserFolderIsMade) {
  char pattern[] = "/tmp/mavelt-savefolder-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  const std::string game = root + "/Game";
  std::filesystem::create_directories(game);
  ScopedEnv xdg("XDG_DATA_HOME", (root + "/data").c_str());
  EXPECT_EQ(DefaultSaveRoot(game), game);
  // A folder that cannot be written: read-only for others than root, and, for root too, a
  // folder that write access is refused for because it is not there.
  const std::string unwritable = geteuid() != 0 ? game : root + "/Gone/Game";
  chmod(game.c_str(), 0555);
  const std::string made = DefaultSaveRoot(unwritable);
  EXPECT_EQ(WithoutKey(made), root + "/data/mavelt/Game");
  EXPECT_TRUE(std::filesystem::is_directory(made));
  chmod(game.c_str(), 0755);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace mavelt::test
