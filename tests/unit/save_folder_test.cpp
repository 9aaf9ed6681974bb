// Where a run saves without --save-dir: the game folder when writable, else the user's data
// folder.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST(SaveFolder, UserFolderIsTheDataFolderOfTheGamesName) {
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
      {"no home at all", nullptr, nullptr, "/games/Air", ""},
  };
  for (const auto& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(UserSaveFolder(c.game), c.expected) << c.name;
  }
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
  EXPECT_EQ(DefaultSaveRoot(unwritable), root + "/data/mavelt/Game");
  EXPECT_TRUE(std::filesystem::is_directory(root + "/data/mavelt/Game"));
  chmod(game.c_str(), 0755);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace mavelt::test
