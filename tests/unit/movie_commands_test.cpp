// The movie commands on small movies made at test time, run headless: how long the script
// waits, what ends the wait, what the window shows meanwhile, the busy flag, the options of
// `movie`, the errors, the sound level, movies in archives, and the decoder module loaded only
// for a movie.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "authoring/tka_writer.h"
#include "movie_test_movies.h"
#include "storage/archive.h"

namespace mavelt::test {
namespace {

constexpr uint64_t kMovieMs = 1000;

std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

// A game with the test movies in its folder and a script whose start label holds the lines.
void MovieGame(TestGame& g, const std::string& defines, const std::string& lines) {
  for (const char* kind : {"red.mpg", "redblue.mpg", "tone.avi"}) g.Write(kind, TestMovie(kind));
  g.Write("bad.mpg", std::string(4096, '\x5a'));
  g.Script(defines, lines);
}

// When a movie on the first line of the start label begins: the same for every movie command,
// since opening and decoding take no virtual time.
uint64_t MovieStart() {
  TestGame g;
  MovieGame(g, "", "mpegplay \"red.mpg\",0\nend\n");
  ObservedRun probe({});
  probe.Run(g);
  return probe.BusyFrom();
}

struct WaitCase {
  const char* name;
  std::string lines;
  // The click comes this long after the movie started.
  uint64_t clickAfter;
  // How long the movie holds the script: to the click, or to the movie's end.
  bool endsAtClick;
};

TEST(MovieWait, TheScriptWaitsForTheEndOrTheClickThatIsAllowed) {
  REQUIRE_TEST_MOVIES();
  const WaitCase cases[] = {
      {"mpegplay without click", "mpegplay \"red.mpg\",0", 300, false},
      {"mpegplay with click", "mpegplay \"red.mpg\",1", 300, true},
      {"mpegplay2 with click", "mpegplay2 %1,\"red.mpg\",1", 300, true},
      {"avi without click", "avi \"tone.avi\",0", 300, false},
      {"avi with click", "avi \"tone.avi\",1", 300, true},
      {"movie without the click option", "movie \"red.mpg\"", 300, false},
      {"movie with click", "movie \"red.mpg\",click", 300, true},
      {"movie with loop and click goes round until the click", "movie \"red.mpg\",loop,click", 2700,
       true},
  };
  const uint64_t start = MovieStart();
  for (const WaitCase& c : cases) {
    TestGame g;
    MovieGame(g, "", std::string(c.lines) + "\nend\n");
    ObservedRun run({});
    run.Run(g, std::to_string(start + c.clickAfter) + " click 10 10\n");
    EXPECT_EQ(run.outcome().exit, RunOutcome::Exit::End) << c.name;
    EXPECT_EQ(run.BusyFrom(), start) << c.name;
    EXPECT_EQ(run.BusyUntil() - start, c.endsAtClick ? c.clickAfter : kMovieMs) << c.name;
  }
}

// The click that ends a movie is the movie's: the click wait after it still waits.
TEST(MovieWait, TheClickThatEndsAMovieIsTaken) {
  REQUIRE_TEST_MOVIES();
  TestGame g;
  MovieGame(g, "", "mpegplay \"red.mpg\",1\nclick\nmov %1,1\nend\n");
  ObservedRun run({});
  run.Run(g, std::to_string(MovieStart() + 200) + " click 10 10\n");
  EXPECT_EQ(run.outcome().exit, RunOutcome::Exit::Idle);
  EXPECT_EQ(run.Num(1), 0);
}

// A reset from the menu ends the movie at once and the game starts again.
TEST(MovieWait, AResetAbandonsTheMovie) {
  REQUIRE_TEST_MOVIES();
  TestGame g;
  MovieGame(g, "", "add %200,1\nif %200 = 1 mpegplay \"red.mpg\",0\nend\n");
  const uint64_t start = MovieStart();
  ObservedRun run({});
  run.Run(g, std::to_string(start + 300) + " menu 40028\n" + std::to_string(start + 300) +
                 " answer yes\n");
  EXPECT_EQ(run.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(run.BusyFrom(), start);
  EXPECT_EQ(run.BusyUntil(), start + 300);
}

const std::vector<std::pair<int, int>> kInsideAndOutside = {{110, 60}, {10, 10}, {200, 60}};

TEST(MoviePicture, FramesReachTheWindowInTheRectangleAndLeaveWithTheMovie) {
  REQUIRE_TEST_MOVIES();
  TestGame g;
  MovieGame(g, "", "movie \"red.mpg\",pos,100,50,64,48\nwait 100\nend\n");
  ObservedRun run(kInsideAndOutside);
  run.Run(g);
  const Moment& mid = run.At(run.BusyFrom() + 500);
  EXPECT_TRUE(mid.colours[0].IsRed());
  EXPECT_TRUE(mid.colours[1].IsBlack());
  EXPECT_TRUE(mid.colours[2].IsBlack());
  EXPECT_EQ(mid.busy, 1);
  const Moment& after = run.At(run.BusyUntil() + 50);
  EXPECT_TRUE(after.colours[0].IsBlack());
  EXPECT_EQ(after.busy, 0);
}

// mpegplay and avi fill the screen whatever the movie's own size.
TEST(MoviePicture, WithoutAPositionTheMovieFillsTheScreen) {
  REQUIRE_TEST_MOVIES();
  for (const char* line : {"mpegplay \"red.mpg\",0", "avi \"tone.avi\",0", "movie \"red.mpg\""}) {
    TestGame g;
    MovieGame(g, "", std::string(line) + "\nend\n");
    ObservedRun run({{0, 0}, {639, 479}, {320, 240}});
    run.Run(g);
    for (const Rgb& c : run.At(run.BusyFrom() + 500).colours) EXPECT_TRUE(c.IsRed()) << line;
  }
}

// redblue.mpg is red for its first half and blue for its second: what shows 1.2 s after the
// start tells whether the movie went round again or holds its last picture.
TEST(MoviePicture, LoopGoesBackToTheStartAndAnEndedMovieHoldsItsLastPicture) {
  REQUIRE_TEST_MOVIES();
  struct Case {
    const char* name;
    std::string lines;
    bool redAt1200;
  };
  const Case cases[] = {
      {"loop", "movie \"redblue.mpg\",loop,click\nend\n", true},
      {"async", "movie \"redblue.mpg\",async\nwait 2000\nmovie stop\nend\n", false},
      {"async loop", "movie \"redblue.mpg\",async,loop\nwait 2000\nmovie stop\nend\n", true},
  };
  for (const Case& c : cases) {
    TestGame g;
    MovieGame(g, "", c.lines);
    ObservedRun run({{320, 240}});
    run.Run(g, "3000 click 10 10\n");
    const uint64_t start = run.BusyFrom();
    EXPECT_TRUE(run.At(start + 200).colours[0].IsRed()) << c.name;
    EXPECT_TRUE(run.At(start + 800).colours[0].IsBlue()) << c.name;
    const Rgb late = run.At(start + 1200).colours[0];
    EXPECT_TRUE(c.redAt1200 ? late.IsRed() : late.IsBlue()) << c.name;
  }
}

TEST(MovieAsync, ReturnsAtOnceAndEndsOnlyWithStop) {
  REQUIRE_TEST_MOVIES();
  TestGame g;
  MovieGame(g, "",
            "resettimer\nmovie \"red.mpg\",async\ngettimer %1\nwait 1500\nmovie stop\n"
            "movie stop\nmovie stop:mov %2,2\nwait 100\nend\n");
  ObservedRun run({{320, 240}});
  run.Run(g);
  EXPECT_EQ(run.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(run.Num(1), 0);
  // The second and third stop do nothing, and the statement after a colon still runs.
  EXPECT_EQ(run.Num(2), 2);
  const uint64_t start = run.BusyFrom();
  // Busy until the stop, past the movie's own end; the last picture stays until then.
  EXPECT_EQ(run.BusyUntil() - start, 1500u);
  EXPECT_TRUE(run.At(start + 1400).colours[0].IsRed());
  EXPECT_TRUE(run.At(start + 1550).colours[0].IsBlack());
}

struct ErrorCase {
  const char* name;
  std::string defines;
  std::string lines;
  const char* title;    // "" for no error box
  const char* message;  // UTF-8
};

TEST(MovieErrors, MissingAndUnplayableFilesAndWrongWords) {
  REQUIRE_TEST_MOVIES();
  const ErrorCase cases[] = {
      {"missing file", "", "mpegplay \"none.mpg\",0", "ロードエラー",
       "ファイルnone.mpgを開けません。"},
      {"missing file of movie", "", "movie \"none.mpg\",click", "ロードエラー",
       "ファイルnone.mpgを開けません。"},
      {"missing file of avi", "", "avi \"none.avi\",1", "ロードエラー",
       "ファイルnone.aviを開けません。"},
      {"missing file under noloaderror", "noloaderror\n",
       "mpegplay \"none.mpg\",0\nmovie \"none.mpg\",pos,1,2,3,4,click,size", "", ""},
      {"not a movie", "", "mpegplay \"bad.mpg\",1\nmovie \"bad.mpg\",loop", "", ""},
      {"avi that is not a movie", "", "avi \"bad.mpg\",1", "AVI Error 1", nullptr},
      {"unknown option", "", "movie \"red.mpg\",size,10,10", "エラー",
       "movie命令に与えるパラメータが間違っています。"},
      {"option that is no word", "", "movie \"red.mpg\",5", "エラー",
       "movie命令に与えるパラメータが間違っています。"},
      {"word other than stop while a movie plays", "", "movie \"red.mpg\",async\nmovie sop",
       "エラー", "movie命令への指定が間違っています。"},
      {"stop form without a movie", "", "movie stop\nmovie sop,1,2", "", ""},
      {"mpegplay2 without a variable", "", "mpegplay2 5,\"red.mpg\",0", "構文エラー",
       "mpegplay2の第一引数は数字変数です。"},
      {"swf", "", "swf\nswf \"a.swf\",1", "", ""},
  };
  for (const ErrorCase& c : cases) {
    TestGame g;
    MovieGame(g, c.defines, c.lines + "\nend\n");
    g.Run();
    if (*c.title) {
      EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::Error) << c.name;
      EXPECT_EQ(g.errorTitle(), c.title) << c.name;
      if (c.message) {
        EXPECT_EQ(g.errorMessage(), c.message) << c.name;
      }
    } else {
      EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End) << c.name << ": " << g.errorMessage();
      EXPECT_TRUE(g.Written().empty()) << c.name << ": the rest was read as text";
    }
  }
}

TEST(MovieErrors, Mpegplay2TellsWhetherTheMoviePlayed) {
  REQUIRE_TEST_MOVIES();
  TestGame g;
  MovieGame(g, "noloaderror\n",
            "mov %1,7:mov %2,7:mov %3,7\n"
            "mpegplay2 %1,\"red.mpg\",0\nmpegplay2 %2,\"bad.mpg\",0\nmpegplay2 %3,\"none.mpg\",0\n"
            "end\n");
  g.Run();
  EXPECT_EQ(g.Num(1), 1);
  EXPECT_EQ(g.Num(2), 0);
  // Not found under noloaderror: no success left over from before.
  EXPECT_EQ(g.Num(3), 0);
}

// tone.avi holds a 1 kHz tone at half scale: its peak in the mix is the music level's, and
// `avi` plays at the movie's own level.
TEST(MovieSound, TheLevelFollowsTheMusicVolumeAtTheStart) {
  REQUIRE_TEST_MOVIES();
  constexpr double kPeak = 16383;
  struct Case {
    const char* name;
    std::string lines;
    int32_t level;  // hundredths of a decibel; kSilentLevel: silence
  };
  const Case cases[] = {
      {"mpegplay at full volume", "mpegplay \"tone.avi\",0", 0},
      {"mpegplay at volume 50", "bgmvol 50\nmpegplay \"tone.avi\",0", -1250},
      {"movie at volume 20", "bgmvol 20\nmovie \"tone.avi\"", -2000},
      {"movie at volume 0", "bgmvol 0\nmovie \"tone.avi\"", kSilentLevel},
      {"avi keeps its own level", "bgmvol 50\navi \"tone.avi\",0", 0},
  };
  for (const Case& c : cases) {
    TestGame g;
    MovieGame(g, "", c.lines + "\nend\n");
    HeadlessOptions options;
    options.recordAudio = true;
    g.Run({}, options);
    int peak = 0;
    for (int16_t s : g.host().audio().recording()) peak = std::max(peak, std::abs(int{s}));
    const int want = c.level <= kSilentLevel
                         ? 0
                         : static_cast<int>(std::lround(kPeak * std::pow(10.0, c.level / 2000.0)));
    EXPECT_NEAR(peak, want, 2) << c.name;
  }
}

TEST(MovieFiles, AMovieInAnArchiveIsPlayedFromACopyRemovedAfterIt) {
  REQUIRE_TEST_MOVIES();
  TestGame g;
  const std::string movie = TestMovie("red.mpg");
  const std::vector<uint8_t> archive = BuildTkaArchive(
      {{"movie\\op.mpg", kArchiveStored, Bytes(movie), static_cast<uint32_t>(movie.size())}});
  g.Write("arc.tka", std::string(archive.begin(), archive.end()));
  g.Script("tka\n", "movie \"movie\\op.mpg\"\nwait 100\nend\n");
  ObservedRun run({{320, 240}});
  run.Run(g);
  ASSERT_EQ(run.outcome().exit, RunOutcome::Exit::End);
  const uint64_t start = run.BusyFrom();
  EXPECT_TRUE(run.At(start + 500).colours[0].IsRed());
  EXPECT_TRUE(run.At(start + 500).copyExists);
  EXPECT_FALSE(run.At(run.BusyUntil() + 50).copyExists);
}

TEST(MovieFiles, AGameInMemoryPlaysItsMovieFromMemory) {
  REQUIRE_TEST_MOVIES();
  TestGame g(TestGame::kInMemory);
  g.Write("red.mpg", TestMovie("red.mpg"));
  g.Script("", "resettimer\nmpegplay2 %1,\"red.mpg\",0\ngettimer %2\nend\n");
  g.Run();
  EXPECT_EQ(g.Num(1), 1);
  EXPECT_EQ(g.Num(2), static_cast<int32_t>(kMovieMs));
}

// Output of the program run headless on a game, with the dynamic loader naming the libraries
// it loads.
std::string LoaderLog(TestGame& g) {
  const std::string command =
      "LD_DEBUG=libs '" + std::string(MAVELT_BINARY) + "' --headless '" + g.dir() + "' 2>&1";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

TEST(MovieModule, FfmpegIsLoadedOnlyForAMovie) {
  REQUIRE_TEST_MOVIES();
  TestGame without;
  without.Script("", "wait 100\nend\n");
  const std::string quiet = LoaderLog(without);
  ASSERT_NE(quiet.find("libc.so"), std::string::npos) << "the loader log is missing";
  EXPECT_EQ(quiet.find("libavformat"), std::string::npos);
  TestGame with;
  MovieGame(with, "", "mpegplay \"red.mpg\",0\nend\n");
  EXPECT_NE(LoaderLog(with).find("libavformat"), std::string::npos);
}

}  // namespace
}  // namespace mavelt::test
