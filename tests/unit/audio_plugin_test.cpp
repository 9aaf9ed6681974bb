/*
 * Checks which calls the engine makes on an audio plug-in while scripts play music and sounds.
 * Lookup hands out the fake plug-in's functions by name, and each of them except IsPlaying writes
 * one text line into a shared static list. RunWithPlugin empties that list, runs a script to its
 * end and returns the mix, and the tests then search the list with Has. The search ignores order,
 * so it proves that a call came, not when.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio_test_sounds.h"
#include "core/startup.h"
#include "platform/posix/posix_files.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

// A music plug-in linked into the test: it records its calls and takes every file whose name
// does not start with "x".
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
void Log(const std::string& line) {
  Calls().push_back(line);
}
std::string Base(const char* path) {
  return std::filesystem::path(path).filename().string();
}

void Initialize(void*) {
  Log("Initialize");
}
uint8_t Open(int32_t ch, const char* path, uint32_t offset, uint32_t size) {
  Log("Open " + std::to_string(ch) + " " + Base(path) + " " + std::to_string(offset) + " " +
      std::to_string(size));
  // The call is logged before this refusal, so a test can see that a file was offered even when it
  // is turned down.
  return Base(path)[0] != 'x';
}
void Close(int32_t ch) {
  Log("Close " + std::to_string(ch));
}
void Play(int32_t ch, int32_t looping) {
  Log("Play " + std::to_string(ch) + " " + std::to_string(looping));
}
void Play2(int32_t ch, double start) {
  // to_string(12.5) gives "12.500000"; four characters leave "12.5", which the test looks for.
  Log("Play2 " + std::to_string(ch) + " " + std::to_string(start).substr(0, 4));
}
uint8_t IsPlaying(int32_t) {
  return 1;
}
void Volume(int32_t ch, int32_t level) {
  Log("Volume " + std::to_string(ch) + " " + std::to_string(level));
}
void Fade(int32_t ch, int32_t from, int32_t to, int32_t ms, int32_t stop) {
  Log("Fade " + std::to_string(ch) + " " + std::to_string(from) + " " + std::to_string(to) + " " +
      std::to_string(ms) + " " + std::to_string(stop));
}

void* Lookup(const char* name) {
  std::string n = name;
  if (n == "Initialize") return reinterpret_cast<void*>(&Initialize);
  if (n == "Open") return reinterpret_cast<void*>(&Open);
  if (n == "Close") return reinterpret_cast<void*>(&Close);
  if (n == "Play") return reinterpret_cast<void*>(&Play);
  if (n == "Play2") return reinterpret_cast<void*>(&Play2);
  if (n == "IsPlaying") return reinterpret_cast<void*>(&IsPlaying);
  if (n == "Volume") return reinterpret_cast<void*>(&Volume);
  if (n == "Fade") return reinterpret_cast<void*>(&Fade);
  return nullptr;
}

// Runs the game with the plug-in as "mvogg2.dll"; the calls it got, and the mix.
std::vector<int16_t> RunWithPlugin(TestGame& g, const std::string& lines) {
  Calls().clear();
  g.Script("", lines + "end\n");
  PosixFiles files(g.dir());
  HeadlessOptions options;
  options.recordAudio = true;
  HeadlessPlatform host(files, options);
  std::vector<int16_t> mix;
  {
    // The inner block destroys the engine before the recording is read and before the host whose
    // platform it uses.
    Engine engine(host.platform());
    engine.plugins.cache.AddBuiltin("mvogg2.dll", Lookup);
    RunProgram(engine);
    EXPECT_EQ(engine.outcome.exit, RunOutcome::Exit::End) << Utf8(engine.outcome.errorMessage);
  }
  return host.audio().recording();
}

bool Has(const std::string& call) {
  for (const std::string& c : Calls()) {
    if (c == call) return true;
  }
  return false;
}

TEST(MusicPlugin, TakesMusicWithLoopPointsFadesAndTheOtherChannel) {
  TestGame g;
  g.Write("theme.ogg", "data");
  g.Write("next.ogg", "data");
  RunWithPlugin(g, "bgmvol 50\nbgm \"(12.5)theme.ogg\"\nbgmfadeout 400\nbgm \"next.ogg\"\n");
  EXPECT_TRUE(Has("Initialize"));
  EXPECT_TRUE(Has("Open 199 theme.ogg 0 0"));
  EXPECT_TRUE(Has("Play2 199 12.5"));
  // Levels fall by 25 for each percent below 100, so volume 50 gives -1250 and 80 gives -500.
  // Volume 0 breaks the pattern and gives -10000.
  EXPECT_TRUE(Has("Volume 199 -1250"));
  // The fade runs in the plug-in; the next music starts on the other channel meanwhile.
  EXPECT_TRUE(Has("Fade 199 -1250 -10000 400 1"));
  EXPECT_TRUE(Has("Open 198 next.ogg 0 0"));
  EXPECT_TRUE(Has("Play 198 1"));
}

TEST(MusicPlugin, TakesChannelsAndTheirVolumes) {
  TestGame g;
  g.Write("se.wav", WavBytes(Sine(1000, 100, 8000)));
  RunWithPlugin(g, "sevol 80\ndwave 3,\"se.wav\"\nchvol 3,50\nchvol 3,0\ndwavestop 3\n");
  EXPECT_TRUE(Has("Open 3 se.wav 0 0"));
  EXPECT_TRUE(Has("Play 3 0"));
  EXPECT_TRUE(Has("Volume 3 -500"));
  EXPECT_TRUE(Has("Volume 3 -1250"));
  EXPECT_TRUE(Has("Volume 3 -10000"));
  EXPECT_TRUE(Has("Close 3"));
}

TEST(MusicPlugin, AFileItRefusesPlaysThroughTheMixer) {
  TestGame g;
  g.Write("xse.wav", WavBytes(Sine(1000, 200, 8000)));
  // Mix keeps only a reference; brace initialization extends the life of the returned vector to
  // that of mix.
  Mix mix{RunWithPlugin(g, "dwave 4,\"xse.wav\"\nwait 300\n")};
  EXPECT_TRUE(Has("Open 4 xse.wav 0 0"));
  EXPECT_FALSE(Has("Play 4 0"));
  double on = mix.Onset();
  ASSERT_GE(on, 0);
  // The 200 ms tone is measured from 10 to 150 ms after its onset, which stays clear of both its
  // ends.
  EXPECT_NEAR(mix.Peak(on + 10, on + 150), 8000, 1);
}

}  // namespace
}  // namespace mavelt::test
