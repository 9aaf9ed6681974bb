/*
 * Runs short scripts in a headless game that records its mixed sound, then measures the recording
 * to check levels, loops, fades, ducking, clipping and what happens to bad files. A test writes
 * its sound files into a TestGame, RunRecorded plays the script to its end, and Mix finds where
 * sound begins and how high it peaks in a time window. Most windows are counted from that onset,
 * since the moment a sound starts is not fixed, while those around a menu choice or click use the
 * run's own clock. Expected turns a level in hundredths of a decibel into the peak to look for. A
 * few tests read engine state, variables, warnings or error boxes instead of sound.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio.h"
#include "audio/decoders/mp3.h"
#include "audio/decoders/vorbis.h"
#include "audio/decoders/wav.h"
#include "audio/players.h"
#include "audio_test_sounds.h"
#include "platform/sound_font.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

// A little under half of the 16-bit range, so one sound at full volume is not clipped and a change
// of level shows in full.
constexpr double kAmplitude = 16000;

// Runs a game whose start label holds the lines, recording the mix.
const std::vector<int16_t>& RunRecorded(TestGame& g, const std::string& defines,
                                        const std::string& lines, const std::string& input = {}) {
  // Recording has to be asked for before the run. The script ends right after the given lines, so
  // they must close with a wait long enough for the sound to be heard, and with a newline, because
  // "end" is appended directly.
  HeadlessOptions options;
  options.recordAudio = true;
  g.Script(defines, lines + "end\n");
  g.Run(input, options);
  // A reference to samples held by the game's host, so g must outlive its use.
  return g.host().audio().recording();
}

// A test file decoded by its extension.
std::optional<PcmSound> DecodeSoundForTest(const std::string& bytes) {
  // The choice rests on the first four bytes, not on a name: "OggS" is Vorbis, "RIFF" is WAV, and
  // whatever else comes is handed to the MP3 decoder.
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (bytes.compare(0, 4, "OggS") == 0) return DecodeVorbis(data, bytes.size());
  if (bytes.compare(0, 4, "RIFF") == 0) return DecodeWav(data, bytes.size());
  return DecodeMp3(data, bytes.size());
}

// 2000 hundredths are 20 dB, a factor of ten in amplitude: 16000 at -1000 gives 5060, at -1250
// gives 3794.
int Expected(double amplitude, int32_t level) {
  return static_cast<int>(std::lround(amplitude * std::pow(10.0, level / 2000.0)));
}

struct LevelCase {
  const char* name;
  std::string defines;
  std::string lines;
  int32_t level;  // hundredths of a decibel
};

TEST(SoundLevels, PeaksFollowTheDecibelConversion) {
  // A volume v is expected at -25 * (100 - v): 60 gives -1000, 30 gives -1750, 80 gives -500. The
  // wave player's 0 under sevol 10 shows that the effect volume does not reach it.
  const LevelCase cases[] = {
      {"voice at full volume", "", "dwave 0,\"s.wav\"\n", 0},
      {"voice at 60", "", "voicevol 60\ndwave 0,\"s.wav\"\n", -1000},
      {"effect at 30", "", "sevol 30\ndwave 5,\"s.wav\"\n", -1750},
      {"effect volume from the definition block", "defsevol 20\n", "dwave 3,\"s.wav\"\n", -2000},
      {"chvol on a playing channel", "", "dwave 5,\"s.wav\"\nchvol 5,80\n", -500},
      {"music at 50", "", "bgmvol 50\nbgm \"s.wav\"\n", -1250},
      {"wave player at full level", "", "sevol 10\nwave \"s.wav\"\n", 0},
  };
  for (const LevelCase& c : cases) {
    // A new game for each case, so that no volume carries over from the case before.
    TestGame g;
    g.Write("s.wav", WavBytes(Sine(1000, 300, kAmplitude)));
    Mix mix{RunRecorded(g, c.defines, c.lines + "wait 400\n")};
    double on = mix.Onset();
    ASSERT_GE(on, 0) << c.name;
    // The window skips the first 20 ms, which leaves time for chvol to act after the sound has
    // started, and stops 50 ms before the 300 ms tone ends.
    int want = Expected(kAmplitude, c.level);
    EXPECT_NEAR(mix.Peak(on + 20, on + 250), want, 1) << c.name;
    EXPECT_NEAR(mix.Peak(on + 20, on + 250, 1), want, 1) << c.name << " (right)";
  }
}

// Each format through the music player at volume 50: the recorded peak is the decoded sound's
// peak at −12.5 dB, to the sample.
TEST(SoundLevels, EveryFormatIsHeardAtTheConvertedLevel) {
  struct Format {
    const char* file;
    const char* command;  // makes the file from s.wav in the game folder
  };
  const Format formats[] = {
      {"s.wav", nullptr},
      {"ima.wav", "sox s.wav -e ima-adpcm ima.wav"},
      {"s.ogg", "sox s.wav s.ogg"},
      {"s.mp3", "ffmpeg -y -i s.wav -c:a libmp3lame s.mp3"},
  };
  for (const Format& f : formats) {
    TestGame g;
    g.Write("s.wav", WavBytes(Sine(1000, 400, kAmplitude)));
    if (f.command) {
      // A missing sox or ffmpeg fails the test here; it is not skipped.
      ASSERT_TRUE(Shell("cd " + g.dir() + " && " + f.command)) << f.file;
    }
    std::string bytes = ReadFileBytes(g.dir() + "/" + f.file);
    auto pcm = DecodeSoundForTest(bytes);
    ASSERT_TRUE(pcm) << f.file;
    // Lossy encoding shifts the peak away from 16000, so the expected level starts from what the
    // decoder really gives.
    int decodedPeak = 0;
    for (int16_t s : pcm->samples) decodedPeak = std::max(decodedPeak, std::abs(int{s}));
    Mix mix{RunRecorded(g, "", std::string("bgmvol 50\nbgm \"") + f.file + "\"\nwait 600\n")};
    EXPECT_NEAR(mix.Peak(0, 2000), Expected(decodedPeak, -1250), 1) << f.file;
  }
}

// Needs its own test because the 25-per-step rule would still leave -2500, a peak of about 900, at
// volume 0.
TEST(SoundLevels, VolumeZeroIsSilence) {
  TestGame g;
  g.Write("s.wav", WavBytes(Sine(1000, 300, kAmplitude)));
  Mix mix{RunRecorded(g, "", "sevol 0\ndwave 5,\"s.wav\"\nwait 400\n")};
  EXPECT_EQ(mix.Onset(), -1);
}

TEST(SoundLoops, ALoopingChannelRepeatsSampleExactly) {
  TestGame g;
  // 100 ms of 1 kHz: exactly 100 cycles, so a seamless loop is one continuous sine.
  std::vector<int16_t> tone = Sine(1000, 100, kAmplitude);
  g.Write("t.wav", WavBytes(tone));
  Mix mix{RunRecorded(g, "", "dwaveloop 1,\"t.wav\"\nwait 500\n")};
  size_t start = Mix::FrameAt(mix.Onset()) - 1;  // the first sample of a sine is 0
  // Keeps the loop below inside the recording: four rounds of 100 ms are needed and the script
  // waits 500 ms.
  ASSERT_GT(mix.Frames(), start + 4 * tone.size());
  for (size_t f = 0; f < 4 * tone.size(); ++f) {
    // Samples are interleaved left and right, so frame f is at index 2 * f; at full volume the
    // left one must equal the source exactly.
    ASSERT_EQ(mix.samples[(start + f) * 2], tone[f % tone.size()]) << "frame " << f;
  }
}

// The two files differ in amplitude, 8000 and 16000, so a peak tells which of them is playing.
TEST(SoundLoops, LoopbgmPlaysTheIntroOnceThenLoopsTheLoop) {
  TestGame g;
  g.Write("intro.wav", WavBytes(Sine(1000, 200, 8000)));
  g.Write("loop.wav", WavBytes(Sine(1000, 100, kAmplitude)));
  Mix mix{RunRecorded(g, "", "loopbgm \"intro.wav\",\"loop.wav\"\nwait 1200\n")};
  double on = mix.Onset();
  EXPECT_NEAR(mix.Peak(on + 10, on + 190), 8000, 1);
  // The loop follows within one sound step of the intro's end and keeps going.
  EXPECT_GE(mix.Onset(on + 200), 0);
  // Up to 6 ms of silence is accepted between the intro and the loop.
  EXPECT_LE(mix.Onset(on + 200), on + 200 + 6);
  // Starts at 215 ms, past the accepted gap. A replayed intro would show as a peak of 8000 and a
  // loop that stopped as 0.
  for (double t = on + 215; t < on + 1100; t += 50) {
    EXPECT_NEAR(mix.Peak(t, t + 40), kAmplitude, 1) << "at " << t - on << " ms";
  }
}

TEST(SoundFades, MusicFadeOutFallsOneStepEveryTenthOfItsTime) {
  TestGame g;
  // 441 Hz: a whole cycle is 100 samples with its peak on a sample, so short windows see it.
  g.Write("m.wav", WavBytes(Sine(441, 200, kAmplitude)));
  // The fade starts about 300 ms after the music (the wait ends within 2 ms); 1000 ms over 100
  // steps of 10 ms.
  Mix mix{RunRecorded(g, "", "bgm \"m.wav\"\nwait 300\nbgmfadeout 1000\nbgmstop\nwait 300\n")};
  double fade = mix.Onset() + 300;
  for (int step : {0, 10, 30, 50, 70, 90, 99}) {
    double t = fade + step * 10;
    // Step n lasts from 10 * n to 10 * n + 10 ms and lowers the level by 25 * n: step 50 gives
    // -1250, a peak of 3794. Reading only from 3 to 8 ms keeps the window inside one step although
    // the start is known to about 2 ms, and still covers two cycles of the 441 Hz tone.
    EXPECT_NEAR(mix.Peak(t + 3, t + 8), Expected(kAmplitude, -25 * step), 1) << "step " << step;
  }
  EXPECT_EQ(mix.Peak(fade + 1001, fade + 1300), 0);
}

TEST(SoundFades, MusicFadeInRisesToItsVolume) {
  TestGame g;
  g.Write("m.wav", WavBytes(Sine(441, 200, kAmplitude)));
  Mix mix{RunRecorded(g, "", "bgmfadein 500\nbgmvol 50\nbgm \"m.wav\"\nwait 200\n")};
  // 500 ms over the 50 steps from silence to attenuation 50: 10 ms a step. The first step is
  // silent, so the first sound heard is attenuation 99.
  double on = mix.Onset();
  // Attenuation 99 peaks at 926 and 98 at 953, so staying under the latter shows that the rise
  // begins at its lowest audible step.
  EXPECT_LT(mix.Peak(on, on + 9), Expected(kAmplitude, -25 * 98));
  // 250 ms are 25 steps, from attenuation 99 to 74.
  EXPECT_NEAR(mix.Peak(on + 252, on + 258), Expected(kAmplitude, -25 * 74), 1);
  EXPECT_NEAR(mix.Peak(on + 520, on + 600), Expected(kAmplitude, -25 * 50), 1);
}

TEST(SoundDucking, MusicGoesDownUnderTheVoiceAndComesBack) {
  TestGame g;
  g.Write("m.wav", WavBytes(Sine(1000, 200, kAmplitude)));
  // A silent voice: what is heard is the music alone.
  g.Write("v.wav", WavBytes(std::vector<int16_t>(kRate / 2, 0)));
  Mix mix{
      RunRecorded(g, "", "bgmdownmode 1\nbgm \"m.wav\"\nwait 300\ndwave 0,\"v.wav\"\nwait 1500\n")};
  // The voice starts after the script's 300 ms wait, and its silent samples last 500 ms.
  double voice = mix.Onset() + 300;
  EXPECT_NEAR(mix.Peak(voice - 100, voice), kAmplitude, 1);
  // Two steps every 10 ms down to half the volume (25 changes), held while the voice plays...
  int middle = mix.Peak(voice + 100, voice + 110);
  // After 100 ms about ten changes have taken the volume to 80, a peak near 9000; the two bounds
  // only show that the music is on its way and neither jumped nor stayed.
  EXPECT_LT(middle, kAmplitude * 0.8);
  EXPECT_GT(middle, Expected(kAmplitude, -1250));
  EXPECT_NEAR(mix.Peak(voice + 300, voice + 490), Expected(kAmplitude, -1250), 1);
  // ...and back up the same way once it ended.
  EXPECT_LT(mix.Peak(voice + 600, voice + 610), kAmplitude * 0.9);
  // The voice ends at 500 ms and 25 changes back take 250 ms, so the music is at full level from
  // about 750 ms.
  EXPECT_NEAR(mix.Peak(voice + 850, voice + 1200), kAmplitude, 1);
}

TEST(SoundDucking, AVoiceChannelStartedEmptyDoesNotHoldTheMusicDown) {
  TestGame g;
  g.Write("m.wav", WavBytes(Sine(1000, 200, kAmplitude)));
  Mix mix{RunRecorded(g, "", "bgmdownmode 1\nbgm \"m.wav\"\ndwaveplay 0\nwait 600\n")};
  double on = mix.Onset();
  // Ducking would be complete after 250 ms, so from 300 ms on a held-down music would peak at 3794
  // instead of 16000.
  EXPECT_NEAR(mix.Peak(on + 300, on + 600), kAmplitude, 1);
}

TEST(SoundMixing, ThirtyTwoChannelsSaturateInsteadOfWrapping) {
  TestGame g;
  std::vector<int16_t> tone = Sine(1000, 300, kAmplitude);
  g.Write("s.wav", WavBytes(tone));
  std::string lines;
  for (int ch = 1; ch <= 32; ++ch) lines += "dwave " + std::to_string(ch) + ",\"s.wav\"\n";
  Mix mix{RunRecorded(g, "", lines + "wait 400\n")};
  size_t start = Mix::FrameAt(mix.Onset()) - 1;
  for (size_t f = 0; f < tone.size(); ++f) {
    // 32 * 1023 = 32736 still fits, while 32 * 1024 is cut to 32767. The comparison holds only if
    // all the channels start on the same frame, which is why no wait stands between the dwave
    // lines.
    int want = std::clamp(32 * tone[f], -32768, 32767);
    ASSERT_EQ(mix.samples[(start + f) * 2], want) << "frame " << f;
  }
}

TEST(SoundPlayers, MidiRendersThroughTheSoundFont) {
  if (!FindGeneralMidiSoundFont()) GTEST_SKIP() << "no General MIDI sound font installed";
  TestGame g;
  g.Write("t.mid", MidiBytes());
  Mix mix{RunRecorded(g, "", "play \"t.mid\"\nwait 800\n")};
  double on = mix.Onset();
  ASSERT_GE(on, 0);
  // A loose bound, since the level depends on the sound font installed.
  EXPECT_GT(mix.Peak(on, on + 400), 1000);
}

// A sound that does not decode plays nothing and says so; the damaged MIDI file once kept the
// synthesizer busy for ever.
TEST(SoundPlayers, SoundsThatDoNotDecodePlayNothingWithAWarning) {
  // The same bytes as the first refused case of the MIDI file check: a header length of 0x0e000006
  // and then a chunk length of 0xfffffff9. The explicit lengths keep the zero bytes.
  const std::string hangingMidi = std::string("MThd\x0e\x00\x00\x06\x00\x00\x00\x01\x01\xe0", 14) +
                                  std::string("\x00\xff\xff\xff\xff\xff\xff\xf9", 8);
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    const char* line;
  };
  const Case cases[] = {
      {"music from a damaged MIDI file", "t.mid", hangingMidi, "bgm \"t.mid\"\n"},
      {"the MIDI player", "t.mid", hangingMidi, "play \"t.mid\"\n"},
      {"music from a WAV file without samples", "s.wav", std::string("RIFF\0\0\0\0WAVEjunk", 16),
       "bgm \"s.wav\"\n"},
  };
  for (const Case& c : cases) {
    // Without a synthesizer every MIDI file is silent, said once for all.
    if (c.bytes.compare(0, 4, "MThd") == 0 && !FindGeneralMidiSoundFont()) continue;
    TestGame g;
    g.Write(c.file, c.bytes);
    Mix mix{RunRecorded(g, "", std::string(c.line) + "wait 300\n")};
    EXPECT_EQ(mix.Onset(), -1) << c.name;
    const auto& warnings = g.outcome().warnings;
    // Exactly one warning, which must name the file; the assertion also guards the index below.
    ASSERT_EQ(warnings.size(), 1u) << c.name;
    EXPECT_NE(warnings[0].find(c.file), std::string::npos) << c.name << ": " << warnings[0];
  }
}

TEST(SoundPlayers, CdTracksPlayFilesOfTheCdFolder) {
  TestGame g;
  g.Write("cd/track01.wav", WavBytes(Sine(1000, 300, 4000)));
  // The other amplitude tells the tracks apart, and the different case of the name shows that the
  // lookup does not depend on it.
  g.Write("cd/Track02.WAV", WavBytes(Sine(1000, 300, 12000)));
  {
    Mix mix{RunRecorded(g, "", "play \"*2\"\nwait 400\n")};
    double on = mix.Onset();
    EXPECT_NEAR(mix.Peak(on + 10, on + 250), 12000, 1);
  }
  {
    // A track beyond the last plays the last; the mixer volume is the stream's level.
    Mix mix{RunRecorded(g, "", "setcdvol 32767\nplayonce \"*9\"\ngetcdvol %1\nwait 400\n")};
    double on = mix.Onset();
    // 32767 halves the peak from 12000 to 6000; volume 50 on the music scale would leave 2846.
    EXPECT_NEAR(mix.Peak(on + 10, on + 250), 6000, 2);
    EXPECT_EQ(g.Num(1), 32767);
  }
  {
    // The menu's CD switch: off silences the looping track, on plays it again.
    Mix mix{RunRecorded(g, "", "play \"*2\"\nwait 1500\n", "900 menu 40022\n1200 menu 40021\n")};
    // The menu choices come at 900 and 1200 ms of the run, so the windows use absolute times and
    // keep some distance from both. The 300 ms track must be repeating to be heard at 700 ms.
    EXPECT_NEAR(mix.Peak(700, 880), 12000, 1);
    EXPECT_EQ(mix.Peak(950, 1150), 0);
    EXPECT_NEAR(mix.Peak(1250, 1450), 12000, 1);
  }
}

TEST(SoundPlayers, VoiceShortcutWaveStopsAtAClick) {
  TestGame g;
  g.Write("voice/hello.wav", WavBytes(Sine(1000, 3000, kAmplitude)));
  Mix mix{RunRecorded(g, "", "vhello\nwait 2000\n", "1200 click 10 10\n")};
  double on = mix.Onset();
  ASSERT_GE(on, 0);
  EXPECT_NEAR(mix.Peak(on + 10, on + 200), kAmplitude, 1);
  // The file lasts 3000 ms, so silence after 1250 ms can only come from the click at 1200.
  EXPECT_EQ(mix.Peak(1250, 2000), 0);
}

TEST(SoundPlayers, StopAllSoundStopsLoopingChannelsOnlyWithEffects) {
  TestGame g;
  g.Write("s.wav", WavBytes(Sine(1000, 2000, kAmplitude)));
  // An empty script is run just to set up the engine; the functions are then called directly and
  // the channel flags are read instead of the sound.
  RunRecorded(g, "", "");
  Engine& e = g.engine();
  const SoundShared& s = *e.audio.shared;
  PlayChannelFile(e, 1, "s.wav", false);
  PlayChannelFile(e, 2, "s.wav", true);
  StopAllSound(e, false);
  EXPECT_TRUE(s.channels[1].playing);
  EXPECT_TRUE(s.channels[2].playing);
  // Only the looping channel 2 is stopped and unloaded; the sound on channel 1, which plays once,
  // goes on.
  StopAllSound(e, true);
  EXPECT_TRUE(s.channels[1].playing);
  EXPECT_FALSE(s.channels[2].playing);
  EXPECT_FALSE(s.channels[2].loaded);
}

TEST(SoundCommands, VolumesReadBackAsStored) {
  TestGame g;
  RunRecorded(g, "",
              "bgmvol 30\ngetbgmvol %1\nvoicevol 40\ngetvoicevol %2\nsevol 70\ngetsevol %3\n"
              "mp3vol 0\ngetmp3vol %4\n");
  // Read right after being set, so this covers the stored script value, not the level heard.
  EXPECT_EQ(g.Num(1), 30);
  EXPECT_EQ(g.Num(2), 40);
  EXPECT_EQ(g.Num(3), 70);
  EXPECT_EQ(g.Num(4), 0);
}

struct FailureCase {
  const char* name;
  std::string defines;
  std::string lines;
  const char* title;  // "" when the run ends normally
  const char* message;
};

TEST(SoundCommands, FailuresAreErrorBoxesOrSilence) {
  // The noloaderror cases quiet both channels and music, while nodv leaves the wave player's error
  // in place. The s.mp3 file exists, so its error comes from the extension, and s.wav exists, so
  // channel 200 fails on its number.
  const FailureCase cases[] = {
      {"missing file", "", "dwave 1,\"none.wav\"\n", "ロードエラー",
       "ファイルnone.wavを開けません。"},
      {"missing music", "", "bgm \"none.ogg\"\n", "ロードエラー", "ファイルnone.oggを開けません。"},
      {"missing file under noloaderror", "noloaderror\n", "dwave 1,\"none.wav\"\nbgm \"x.ogg\"\n",
       "", ""},
      {"nodv covers channels", "nodv\n", "dwave 1,\"none.wav\"\n", "", ""},
      {"nodv does not cover the wave player", "nodv\n", "wave \"none.wav\"\n", "ロードエラー",
       "ファイルnone.wavを開けません。"},
      {"an extension no player takes", "", "dwave 1,\"s.mp3\"\n", "ロードエラー",
       "ファイルs.mp3を開けません。"},
      {"unreadable sound is silent", "", "dwave 1,\"bad.wav\"\nbgm \"bad.wav\"\nwait 100\n", "",
       ""},
      {"format chunk too long is silent", "", "dwave 1,\"big.wav\"\nwait 100\n", "", ""},
      {"cut Ogg and MP3 files are silent", "",
       "dwave 1,\"cut.ogg\"\nbgm \"cut.mp3\"\nloopbgm \"cut.ogg\",\"cut.mp3\"\nwait 100\n", "", ""},
      {"volume above 100", "", "voicevol 101\n", "エラー", "ボリュームは０～１００です。"},
      {"volume below 0", "", "bgmvol -1\n", "エラー", "ボリュームは０～１００です。"},
      {"channel 200", "", "dwave 200,\"s.wav\"\n", "エラー", "チャンネル番号は０～１９９です。"},
      {"volume query without a variable", "", "getvoicevol 5\n", "構文エラー",
       "getvoicevolの第一引数は数字変数です。"},
  };
  for (const FailureCase& c : cases) {
    TestGame g;
    g.Write("s.wav", WavBytes(Sine(1000, 100, kAmplitude)));
    g.Write("s.mp3", "not really");
    g.Write("bad.wav", std::string(3000, 'x'));
    // A format chunk of 200 bytes, above the 146 that the WAV scan accepts.
    g.Write("big.wav", WavBytes(Sine(1000, 100, kAmplitude), 1, kRate, {}, 200));
    g.Write("cut.ogg", std::string("OggS\0\x02", 6));
    g.Write("cut.mp3", std::string("\xff\xfb\x90\x64", 4));
    RunRecorded(g, c.defines, c.lines);
    // An empty title asks only that the script reached its end; the message is not compared then.
    if (*c.title == '\0') {
      EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End) << c.name << ": " << g.errorMessage();
    } else {
      EXPECT_EQ(g.errorTitle(), c.title) << c.name;
      EXPECT_EQ(g.errorMessage(), c.message) << c.name;
    }
  }
}

}  // namespace
}  // namespace mavelt::test
