// The launcher's list of games played before: what it keeps, in which order, and what a
// damaged file leaves of it.

#include "platform/game_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace mavelt::test {
namespace {

// Adding a folder that is already listed moves its entry to the front instead of making a second
// one: kanon at 100, air at 200 and kanon again at 300 leave two entries, kanon before air.
TEST(GameList, TheLastPlayedComesFirstAndEachFolderOnce) {
  GameList list;
  list.Add("/games/kanon", "Kanon", 100);
  list.Add("/games/air", "", 200);
  list.Add("/games/kanon", "", 300);
  ASSERT_EQ(list.games().size(), 2u);
  EXPECT_EQ(list.games()[0].folder, "/games/kanon");
  EXPECT_EQ(list.games()[0].name, "Kanon") << "an empty name keeps the known caption";
  EXPECT_EQ(list.games()[0].lastPlayed, 300);
  EXPECT_EQ(list.games()[1].name, "air") << "a game without a caption shows its folder's name";
}

TEST(GameList, OnlyTheMostRecentGamesAreKept) {
  GameList list;
  // The times rise with i, so the last game added, number kMaxGames + 4, is also the most recent
  // and has to be at the front once the list is cut to kMaxGames.
  for (size_t i = 0; i < GameList::kMaxGames + 5; ++i) {
    list.Add("/games/g" + std::to_string(i), "", static_cast<int64_t>(i));
  }
  ASSERT_EQ(list.games().size(), GameList::kMaxGames);
  EXPECT_EQ(list.games().front().folder, "/games/g" + std::to_string(GameList::kMaxGames + 4));
}

TEST(GameList, NamesWithTabsLineEndsAndBackslashesSurviveTheFile) {
  GameList list;
  // Tab separates the fields, a line end closes the entry and a backslash starts an escape, so
  // Text must escape all three and Parse must turn them back.
  list.Add("/games/odd\tfolder\\x", "いつか\n見た\\夢", 42);
  GameList back = GameList::Parse(list.Text());
  ASSERT_EQ(back.games().size(), 1u);
  EXPECT_EQ(back.games()[0].folder, "/games/odd\tfolder\\x");
  EXPECT_EQ(back.games()[0].name, "いつか\n見た\\夢");
  EXPECT_EQ(back.games()[0].lastPlayed, 42);
}

TEST(GameList, ADamagedFileLosesOnlyItsDamagedLines) {
  const struct {
    const char* name;
    const char* line;
  } damaged[] = {
      {"no fields", "garbage"},
      {"time not a number", "12x\t/games/a\tA"},
      {"relative folder", "5\tgames/a\tA"},
      {"empty folder", "5\t\tA"},
      {"too many fields", "5\t/games/a\tA\textra"},
      {"bad escape", "5\t/games/a\\q\tA"},
      {"escape cut at the end", "5\t/games/a\tA\\"},
      {"binary bytes", "\x01\x02\xff\xfe"},
  };
  for (const auto& d : damaged) {
    // The damaged line sits between two good ones, which shows that parsing picks up again at the
    // next line.
    const std::string text = std::string("# mavelt played games 1\n1\t/games/good\tGood\n") +
                             d.line + "\n2\t/games/also\tAlso\n";
    GameList list = GameList::Parse(text);
    ASSERT_EQ(list.games().size(), 2u) << d.name;
    // Entries stay in file order here: time 1 comes before time 2, so Parse does not put the
    // latest first.
    EXPECT_EQ(list.games()[0].folder, "/games/good") << d.name;
    EXPECT_EQ(list.games()[1].folder, "/games/also") << d.name;
  }
  EXPECT_TRUE(GameList::Parse("1\t/games/cut").games().empty()) << "a file cut in a line";
}

TEST(GameList, SavedAndLoadedInTheStateFolderThatIsMadeWhenMissing) {
  // mkdtemp writes the final name over the X characters, so this has to be a writable array.
  char pattern[] = "/tmp/mavelt-gamelist-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  // Must be set before DefaultPath is called, which builds its path from this variable.
  setenv("XDG_STATE_HOME", root.c_str(), 1);
  const std::string path = GameList::DefaultPath();
  EXPECT_EQ(path, root + "/mavelt/games.list");
  EXPECT_TRUE(GameList::Load(path).games().empty()) << "no file yet";
  GameList list;
  list.Add("/games/kanon", "Kanon", 7);
  std::string error;
  // The mavelt folder does not exist under the fresh root yet, so Save has to create it.
  ASSERT_TRUE(list.Save(path, &error)) << error;
  EXPECT_EQ(GameList::Load(path).games().size(), 1u);
  { std::ofstream(path, std::ios::app) << "\x00\x01 torn tail"; }
  EXPECT_EQ(GameList::Load(path).games().size(), 1u) << "a torn tail is skipped";
  unsetenv("XDG_STATE_HOME");
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace mavelt::test
