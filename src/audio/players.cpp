/*
 * Plays, fades and stops music, intro-and-loop music, MIDI, CD tracks, the wave player and the
 * numbered channels. A player first stops what it played before, then reads the file, decodes it
 * to the device format and loads it on a stream voice or a sound channel; PlayMusic and
 * LoadChannelFile offer the file to a present plug-in before that. Fades block the calling thread,
 * and those built on StepAttenuation pump messages meanwhile, so a stop can arrive inside a
 * running fade. An attenuation grows towards kFullVolume as the sound gets quieter. SoundShared
 * holds what the sound thread also uses, Audio the names and options of the players.
 */
#include "audio/players.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

#include "audio/audio.h"
#include "audio/audio_messages.h"
#include "audio/channels.h"
#include "audio/decoders/midi.h"
#include "audio/decoders/mp3.h"
#include "audio/decoders/vorbis.h"
#include "audio/decoders/wav.h"
#include "audio/sound_files.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/warnings.h"
#include "platform/encoding.h"
#include "platform/sound_font.h"
#include "plugins/plugin_call.h"
#include "ui/window.h"

namespace mavelt {

namespace {

// Fades step every this many ms when there is nothing to fade over.
constexpr int32_t kIdleFadeStepMs = 10;
// Skip mode shortens fades to this fraction.
constexpr int32_t kSkipFadeDivisor = 8;
// `loopbgm` fades pause this long in every step besides the step's own wait.
constexpr int32_t kLoopFadePauseMs = 2;
// A CD fade sets the volume back this long after the stop.
constexpr int32_t kCdRestoreDelayMs = 1000;
// The length of a CD fade is divided by this: 2000 ms gives steps of 20 ms.
constexpr int32_t kCdFadeSteps = 100;
constexpr int kMaxCdTrack = 99;
// MIDI renders stop here (a file that never ends).
constexpr int kMaxMidiSeconds = 600;
// At most this many queued messages are handled between fade steps.
constexpr int kMaxPumpPerStep = 64;

SoundShared& Shared(Engine& engine) {
  return *engine.audio.shared;
}

// Null without a device, so callers test the result. After a successful LoadStream the device is
// known to be there, and the players then use it without a test.
AudioOut* Out(Engine& engine) {
  SoundShared& s = Shared(engine);
  return s.DevicePresent() ? s.out : nullptr;
}

// Ends early once PumpNoSleep returns false; the limit keeps a flood of messages from stalling a
// fade.
void PumpMessages(Engine& engine) {
  for (int i = 0; i < kMaxPumpPerStep && PumpNoSleep(engine); ++i) {
  }
}

// Moves an attenuation by one from `from` towards `to` (not reaching it) every stepMs, handing
// each value to set and pumping messages between steps. A step that overran doubles both the
// step of the attenuation and the step time.
void StepAttenuation(Engine& engine, int32_t from, int32_t to, int32_t stepMs, int32_t pauseMs,
                     const std::function<void(int32_t)>& set) {
  Clock& clock = *engine.platform.clock;
  const int32_t direction = to > from ? 1 : -1;
  int32_t delta = 1;
  // The value `to` is never handed to set, so a caller that needs the exact end level sets it
  // afterwards. From 96 to 100 with an overrun in the first step, set gets 96 and 98 and the loop
  // ends.
  for (int32_t a = from; direction > 0 ? a < to : a > to; a += direction * delta) {
    uint32_t start = clock.NowMs();
    set(a);
    PumpMessages(engine);
    // A closing window cuts the fade short; the caller still goes on to its own release.
    if (engine.window.quitting) return;
    if (pauseMs > 0) clock.SleepMs(pauseMs);
    // The time spent in set, the messages and the pause all count towards the step: 10 ms with a 2
    // ms pause leaves at most 8 to sleep. The unsigned subtraction stays right when the clock
    // wraps.
    int32_t left = stepMs - static_cast<int32_t>(clock.NowMs() - start);
    if (left <= 0) {
      // Doubling both keeps the overall speed: 1 per 10 ms becomes 2 per 20 ms. A stepMs of 0
      // overruns each time, so the values lie 0, 2, 6, 14, 30 and 62 from the start and even a
      // long way takes few steps.
      delta *= 2;
      stepMs *= 2;
      clock.SleepMs(1);
    } else {
      clock.SleepMs(left);
    }
  }
}

// In skip mode 800 ms become 100, and anything below 8 ms becomes 0, which the fades treat as a
// case of its own.
int32_t FadeTime(Engine& engine, int32_t ms) {
  return Skipping(engine) ? ms / kSkipFadeDivisor : ms;
}

// Marks a fade for the sound thread's ducking, for the length of a scope.
struct FadeMark {
  explicit FadeMark(SoundShared& s) : s(s) { s.fading = true; }
  ~FadeMark() { s.fading = false; }
  SoundShared& s;
};

MusicPlugin& Plugin(Engine& engine) {
  return engine.audio.plugin;
}

// The music's level on the back end that plays it: the plug-in's music channel or the mixer.
void SetMusicVoiceLevel(Engine& engine, int32_t attenuation) {
  // Only the sounding level changes here. s.musicAttenuation keeps the volume that was set, so
  // music started after a fade-out comes back at that volume.
  MusicPlugin& p = Plugin(engine);
  if (p.playsMusic) {
    if (p.volume)
      CallPlugin(engine, p.volume,
                 [&] { return p.volume(p.musicChannel, LevelOfAttenuation(attenuation)); });
    return;
  }
  if (AudioOut* out = Out(engine)) out->SetLevel(kMusicVoice, LevelOfAttenuation(attenuation));
}

// Copies the volume entry and the channel into SoundShared, with -1 for no plug-in music. It has
// to be called again whenever playsMusic or the music channel changes, or the copy goes stale.
void MarkPluginMusic(Engine& engine, bool plays) {
  MusicPlugin& p = Plugin(engine);
  p.playsMusic = plays;
  SoundShared& s = Shared(engine);
  s.pluginVolume = p.volume;
  s.pluginMusicChannel = plays ? p.musicChannel : -1;
}

// The newer plug-in fades by itself; the older one is stepped from here. Both end closed.
void FadeOutPluginMusic(Engine& engine, int32_t ms) {
  MusicPlugin& p = Plugin(engine);
  SoundShared& s = Shared(engine);
  int32_t t = FadeTime(engine, ms);
  int32_t a = s.musicAttenuation;
  if (p.kind == MusicPlugin::Kind::Newer) {
    if (t != 0 && p.fade) {
      // The last argument asks the plug-in to stop at the end of the fade, so Close is not called
      // here and the function returns while the old music is still fading.
      CallPlugin(engine, p.fade,
                 [&] { return p.fade(p.musicChannel, LevelOfAttenuation(a), kSilentLevel, t, 1); });
      // New music starts on the other channel while this one fades.
      p.musicChannel = p.musicChannel == kLoopChannel ? kIntroChannel : kLoopChannel;
    } else if (p.close) {
      CallPlugin(engine, p.close, [&] { return p.close(p.musicChannel); });
    }
  } else {
    FadeMark mark(s);
    // The time is shared out over the steps left, at least 10 ms each: 1000 ms over 50 steps gives
    // 20. Already silent music takes the other branch, which also avoids dividing by zero.
    int32_t step = a >= kFullVolume ? kIdleFadeStepMs : std::max(t / (kFullVolume - a), 10);
    StepAttenuation(engine, a, kFullVolume, step, 0,
                    [&](int32_t v) { SetMusicVoiceLevel(engine, v); });
    if (p.close) CallPlugin(engine, p.close, [&] { return p.close(p.musicChannel); });
  }
  MarkPluginMusic(engine, false);
  engine.audio.musicName.clear();
}

MidiSynth* Synth(Engine& engine) {
  Audio& a = engine.audio;
  if (!a.midiTried) {
    // Set before the attempt, so a failed search is neither repeated nor reported again for each
    // MIDI file.
    a.midiTried = true;
    auto synth = std::make_unique<MidiSynth>();
    auto font = FindGeneralMidiSoundFont();
    std::string why = "no General MIDI sound font found";
    if (font && synth->Open(*font, &why)) {
      a.midi = std::move(synth);
    } else {
      std::fprintf(stderr, "mavelt: %s; MIDI music is silent\n", why.c_str());
    }
  }
  return a.midi.get();
}

// Any sound the decoders know, in the device format; null with *fault saying why when nothing
// decodes (empty when the MIDI synthesizer is missing: that is said once, when it is looked
// for).
std::shared_ptr<PcmSound> DecodeAny(Engine& engine, const std::vector<uint8_t>& bytes,
                                    std::string* fault) {
  const uint8_t* data = bytes.data();
  size_t size = bytes.size();
  std::optional<PcmSound> pcm;
  *fault = "not a sound the decoders know";
  // The first four bytes choose the decoder, not the file name. Data without a known signature is
  // tried as MP3 and, if that fails, as WAV.
  if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) {
    pcm = DecodeVorbis(data, size);
  } else if (size >= 4 && std::memcmp(data, "MThd", 4) == 0) {
    // Emptied first, so that a missing synthesizer leaves no fault and WarnUnplayable stays quiet;
    // Render gets the pointer to give its own reason.
    fault->clear();
    if (MidiSynth* synth = Synth(engine)) pcm = synth->Render(data, size, kMaxMidiSeconds, fault);
  } else if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) {
    pcm = DecodeWav(data, size);
  } else {
    pcm = DecodeMp3(data, size);
    if (!pcm) pcm = DecodeWav(data, size);
  }
  if (!pcm) return nullptr;
  return std::make_shared<PcmSound>(ToDeviceFormat(*pcm));
}

// A file that was read but does not decode plays nothing, with a warning.
void WarnUnplayable(Engine& engine, const std::string& name, const std::string& fault) {
  if (!fault.empty()) ReportWarning(engine, SjisToUtf8(name) + " plays nothing: " + fault);
}

// Puts the decoded sound of the file `name` on a stream voice; false when the device is absent
// or nothing decoded.
bool LoadStream(Engine& engine, int voice, const std::string& name,
                const std::vector<uint8_t>& bytes) {
  AudioOut* out = Out(engine);
  // Tested before decoding, so without a device no time is spent on it and no warning blames the
  // file.
  if (!out) return false;
  std::string fault;
  auto sound = DecodeAny(engine, bytes, &fault);
  if (!sound) {
    WarnUnplayable(engine, name, fault);
    return false;
  }
  out->Load(voice, std::move(sound));
  return true;
}

// The same for a sound channel.
void LoadChannel(Engine& engine, int channel, const std::string& name,
                 const std::vector<uint8_t>& bytes) {
  // A failed load is blamed on the file only when a device is present.
  if (!SoundChannelLoad(engine, channel, bytes) && SoundDevicePresent(engine)) {
    WarnUnplayable(engine, name, "not a sound the channels play");
  }
}

bool StreamSounding(Engine& engine, int voice) {
  AudioOut* out = Out(engine);
  return out && out->Sounding(voice);
}

void ReleaseStream(Engine& engine, int voice) {
  if (AudioOut* out = Out(engine)) out->Release(voice);
}

int32_t CdLevel(int32_t volume) {
  if (volume <= 0) return kSilentLevel;
  if (volume >= kCdMixerMax) return 0;
  // Volume to hundredths of a decibel on a logarithmic scale: half of kCdMixerMax gives about
  // -602, a tenth gives -2000. The ends are handled above, since the logarithm of 0 has no finite
  // value.
  double level = 2000.0 * std::log10(static_cast<double>(volume) / kCdMixerMax);
  return level <= kSilentLevel ? kSilentLevel : static_cast<int32_t>(std::lround(level));
}

// The file of CD track n, or "".
std::string CdTrackFile(Engine& engine, int track) {
  static const char* const kExtensions[] = {"ogg", "mp3", "wav"};
  for (const char* ext : kExtensions) {
    // Track 5 is looked for as cd\track05.ogg, then .mp3, then .wav; the first that exists is
    // taken.
    char name[32];
    std::snprintf(name, sizeof name, "cd\\track%02d.%s", track, ext);
    if (engine.platform.files->Exists(name, Links::Follow)) return name;
  }
  return {};
}

}  // namespace

bool Skipping(Engine& engine) {
  return engine.window.skipMode || SkipKeyHeld(engine);
}

// ---- Music

void SetMusicVolume(Engine& engine, int32_t attenuation) {
  SoundShared& s = Shared(engine);
  MusicPlugin& p = Plugin(engine);
  // With the newer plug-in the volume goes to it even while it plays no music, and the mixer's
  // music voice is left alone.
  if (p.kind == MusicPlugin::Kind::Newer || p.playsMusic) {
    s.musicAttenuation = attenuation;
    if (p.volume)
      CallPlugin(engine, p.volume,
                 [&] { return p.volume(p.musicChannel, LevelOfAttenuation(attenuation)); });
    return;
  }
  // While voiceMusicMark is set the level is applied but not stored, so the music's own
  // attenuation survives; FadeInMusic and PlayMusic use the voice attenuation during that time.
  if (!engine.audio.voiceMusicMark) s.musicAttenuation = attenuation;
  ApplyMusicLevel(s, attenuation);
}

void FadeInMusic(Engine& engine, int32_t ms) {
  SoundShared& s = Shared(engine);
  FadeMark mark(s);
  int32_t f = FadeTime(engine, ms);
  int32_t target =
      engine.audio.voiceMusicMark ? engine.persisted.voiceAttenuation : s.musicAttenuation.load();
  // A silent target or no time gives the idle step, and testing the target first keeps the divisor
  // above zero.
  int32_t step = target >= kFullVolume || f == 0 ? kIdleFadeStepMs : f / (kFullVolume - target);
  StepAttenuation(engine, kFullVolume, target, step, 0,
                  [&](int32_t a) { SetMusicVoiceLevel(engine, a); });
  // StepAttenuation stops short of the target, so the final level is set here.
  SetMusicVoiceLevel(engine, target);
}

void FadeOutMusic(Engine& engine, int32_t ms) {
  SoundShared& s = Shared(engine);
  int32_t t = FadeTime(engine, ms);
  {
    FadeMark mark(s);
    int32_t a = s.musicAttenuation;
    int32_t step = a >= kFullVolume || t == 0 ? kIdleFadeStepMs : t / (kFullVolume - a);
    // Music that has already ended is not faded, which saves the caller the whole wait.
    if (StreamSounding(engine, kMusicVoice)) {
      StepAttenuation(engine, a, kFullVolume, step, 0,
                      [&](int32_t v) { SetMusicVoiceLevel(engine, v); });
    }
  }
  ReleaseStream(engine, kMusicVoice);
  engine.audio.musicName.clear();
}

void StopMusic(Engine& engine) {
  Audio& a = engine.audio;
  // PlayMusic reads this flag before it calls here, because the loop point would otherwise be
  // lost.
  a.loopPointSet = false;
  if (Plugin(engine).playsMusic) {
    FadeOutPluginMusic(engine, a.fadeOutMs);
    a.musicLooping = false;
    return;
  }
  // The fade needs a fade-out time, a sounding voice and no voiceMusicMark; in other cases the
  // music is cut at once.
  if (a.fadeOutMs != 0 && !a.voiceMusicMark && StreamSounding(engine, kMusicVoice)) {
    FadeOutMusic(engine, a.fadeOutMs);
  } else {
    ReleaseStream(engine, kMusicVoice);
    a.musicName.clear();
  }
  a.musicLooping = false;
}

void PlayMusic(Engine& engine, const std::string& name, bool looping) {
  Audio& a = engine.audio;
  bool loopPoint = a.loopPointSet;
  StopMusic(engine);
  if (name.empty()) return;
  // Recorded before the file is opened, so the name stays set even when the file then cannot be
  // read or decoded.
  a.musicName = name;
  MusicPlugin& p = Plugin(engine);
  // When the plug-in refuses the file, control falls through to the mixer path below.
  if (p.present() && OpenWithMusicPlugin(engine, p.musicChannel, name)) {
    MarkPluginMusic(engine, true);
    // Play2 takes the loop start in seconds and no looping flag, so with a loop point set
    // `looping` does not reach the plug-in.
    if (loopPoint && p.play2) {
      CallPlugin(engine, p.play2, [&] {
        return p.play2(p.musicChannel, std::strtod(a.loopPointText.c_str(), nullptr));
      });
    } else if (p.play) {
      CallPlugin(engine, p.play, [&] { return p.play(p.musicChannel, looping ? 1 : 0); });
    }
    int32_t level = LevelOfAttenuation(Shared(engine).musicAttenuation);
    if (p.volume) CallPlugin(engine, p.volume, [&] { return p.volume(p.musicChannel, level); });
    if (a.fadeInMs != 0) {
      // The newer plug-in fades by itself from -25 dB to the level, with 0 as last argument so
      // that it plays on afterwards. The older one is stepped by FadeInMusic, which blocks until
      // the level is reached.
      if (p.kind == MusicPlugin::Kind::Newer && p.fade) {
        CallPlugin(engine, p.fade, [&] {
          return p.fade(p.musicChannel, -2500, level, FadeTime(engine, a.fadeInMs), 0);
        });
      } else {
        FadeInMusic(engine, a.fadeInMs);
      }
    }
    a.musicLooping = looping;
    return;
  }
  std::vector<uint8_t> bytes;
  if (!ReadSoundFile(engine, name, SoundUse::Music, bytes)) return;
  if (!LoadStream(engine, kMusicVoice, name, bytes)) return;
  // StopMusic cleared the flag; it comes back only once the mixer has the music loaded.
  a.loopPointSet = loopPoint;
  AudioOut* out = Out(engine);
  int32_t attenuation =
      a.voiceMusicMark ? engine.persisted.voiceAttenuation : Shared(engine).musicAttenuation.load();
  // A loop point is seconds from the start to which the looping music goes back.
  int64_t loopStart = 0;
  if (loopPoint && looping) {
    double seconds = std::strtod(a.loopPointText.c_str(), nullptr);
    // Converts seconds to a position at the device rate, which fits because the sound was decoded
    // to that format: 2.5 becomes 2.5 * kDeviceRate. Text that is no number reads as 0 and loops
    // from the start; the upper bound keeps the product within int64_t.
    if (seconds > 0 && seconds < 1e7) loopStart = static_cast<int64_t>(seconds * kDeviceRate);
  }
  if (a.fadeInMs != 0) {
    // Silenced before Play, or the start would be heard at the voice's earlier level until the
    // first fade step.
    out->SetLevel(kMusicVoice, kSilentLevel);
    out->Play(kMusicVoice, looping, loopStart);
    FadeInMusic(engine, a.fadeInMs);
  } else {
    out->SetLevel(kMusicVoice, LevelOfAttenuation(attenuation));
    out->Play(kMusicVoice, looping, loopStart);
  }
  a.musicLooping = looping;
}

// ---- Looped music with intro

void PlayLoopMusic(Engine& engine, const std::string& intro, const std::string& loop) {
  StopLoopMusic(engine);
  // An empty intro name is therefore a plain stop.
  if (intro.empty()) return;
  Audio& a = engine.audio;
  SoundShared& s = Shared(engine);
  // The files are read before the lock is taken: a missing one is an error box, whose stop of
  // all sound takes the lock itself.
  std::vector<uint8_t> introBytes, loopBytes;
  // Both files must be readable before either channel is touched, so a missing loop never leaves
  // an intro playing alone.
  if (!ReadSoundFile(engine, intro, SoundUse::Music, introBytes)) return;
  if (!ReadSoundFile(engine, loop, SoundUse::Music, loopBytes)) return;
  // Held to the end, so that another holder of the lock cannot see the channels loaded while names
  // and state are still the old ones.
  std::lock_guard<SoundLock> hold(s.soundLock);
  a.introName = intro;
  a.loopName = loop;
  LoadChannel(engine, kIntroChannel, intro, introBytes);
  LoadChannel(engine, kLoopChannel, loop, loopBytes);
  SoundChannelSetVolume(engine, kIntroChannel, s.musicAttenuation);
  SoundChannelSetVolume(engine, kLoopChannel, s.musicAttenuation);
  SoundChannelPlay(engine, kIntroChannel, false);
  // State 1 means the intro is sounding; StopLoopMusic takes the loop channel for any other state
  // but 0.
  s.loopbgmState = 1;
}

void StopLoopMusic(Engine& engine) {
  Audio& a = engine.audio;
  SoundShared& s = Shared(engine);
  // A stop from inside this fade's message pump (the window closing) already holds the lock.
  std::unique_lock<SoundLock> hold(s.soundLock, std::defer_lock);
  if (!a.loopFadeRunning) hold.lock();
  if (a.introName.empty()) return;
  // A nested stop skips the fade, releases both channels and clears the names; the outer call then
  // leaves its fade and releases them once more.
  if (a.fadeOutMs != 0 && s.loopbgmState != 0 && !a.loopFadeRunning) {
    a.loopFadeRunning = true;
    struct Done {
      bool& flag;
      // Resets the flag however the block is left; if it stayed set, later stops would neither
      // lock nor fade.
      ~Done() { flag = false; }
    } done{a.loopFadeRunning};
    FadeMark mark(s);
    int channel = s.loopbgmState == 1 ? kIntroChannel : kLoopChannel;
    int32_t from = s.channels[channel].attenuation;
    int32_t t = FadeTime(engine, a.fadeOutMs);
    int32_t step = from >= kFullVolume || t == 0 ? kIdleFadeStepMs : t / (kFullVolume - from);
    StepAttenuation(engine, from, kFullVolume, step, kLoopFadePauseMs,
                    [&](int32_t v) { SoundChannelSetVolume(engine, channel, v); });
    // The fade went through the channel's own volume, so the starting value is put back; otherwise
    // the channel would keep a nearly silent setting.
    SoundChannelSetVolume(engine, channel, from);
  }
  SoundChannelRelease(engine, kIntroChannel);
  SoundChannelRelease(engine, kLoopChannel);
  a.introName.clear();
  a.loopName.clear();
  s.loopbgmState = 0;
}

// ---- MIDI

void PlayMidi(Engine& engine, const std::string& name, bool looping) {
  Audio& a = engine.audio;
  StopMidi(engine);
  a.midiLooping = false;
  if (name.empty()) return;
  std::vector<uint8_t> bytes;
  if (!ReadSoundFile(engine, name, SoundUse::Midi, bytes)) return;
  // Name and looping are recorded once the file is read, so they stay set when there is no device
  // or no synthesizer to play it.
  a.midiName = name;
  a.midiLooping = looping;
  if (!LoadStream(engine, kMidiVoice, name, bytes)) return;
  Out(engine)->SetLevel(kMidiVoice, 0);
  Out(engine)->Play(kMidiVoice, looping);
}

void StopMidi(Engine& engine) {
  // midiLooping is not touched here; PlayMidi clears it itself after this call.
  ReleaseStream(engine, kMidiVoice);
  engine.audio.midiName.clear();
}

// ---- CD tracks

void SetCdVolume(Engine& engine, int32_t volume) {
  Audio& a = engine.audio;
  // Clamped and stored even without a device, so a track started later picks the volume up.
  a.cdVolume = volume < 0 ? 0 : volume > kCdMixerMax ? kCdMixerMax : volume;
  if (AudioOut* out = Out(engine)) out->SetLevel(kCdVoice, CdLevel(a.cdVolume));
}

void PlayCdTrack(Engine& engine, int32_t track, bool looping) {
  Audio& a = engine.audio;
  if (track == 0) {
    StopCd(engine);
    return;
  }
  // A track that is already sounding plays on from where it is, and the new `looping` value is not
  // taken over.
  if (track == a.cdTrack && StreamSounding(engine, kCdVoice)) return;
  StopCd(engine);
  // The number is kept even when CD sound is off or no file is found; -1 stands for no track.
  a.cdTrack = track;
  a.cdLooping = looping;
  if (!engine.window.cdOn || track < 0) return;
  // A track beyond the last plays the last.
  int last = 0;
  // Searching downwards finds the highest track despite gaps. With 9 as the last, track 12 plays
  // 9, while a missing track 4 plays nothing.
  for (int n = kMaxCdTrack; n >= 1 && last == 0; --n) {
    if (!CdTrackFile(engine, n).empty()) last = n;
  }
  if (last == 0) return;
  std::string file = CdTrackFile(engine, track > last ? last : track);
  if (file.empty()) return;
  std::vector<uint8_t> bytes;
  if (!ReadSoundFile(engine, file, SoundUse::Cd, bytes)) return;
  if (!LoadStream(engine, kCdVoice, file, bytes)) return;
  Out(engine)->SetLevel(kCdVoice, CdLevel(a.cdVolume));
  Out(engine)->Play(kCdVoice, looping);
}

void StopCd(Engine& engine) {
  Audio& a = engine.audio;
  if (a.cdTrack == -1) return;
  if (StreamSounding(engine, kCdVoice) && a.cdFadeOutMs > 0 && !engine.settings.cdFadeOff) {
    Clock& clock = *engine.platform.clock;
    // Kept aside because SetCdVolume overwrites a.cdVolume at each step of the fade.
    int32_t v = a.cdVolume;
    int32_t stepMs = a.cdFadeOutMs / kCdFadeSteps;
    // Runs from 99 to 1 percent of the volume. No messages are handled meanwhile, and each step
    // sleeps at least 1 ms, so even the shortest fade takes about 99 ms.
    for (int k = kCdFadeSteps - 1; k >= 1; --k) {
      uint32_t start = clock.NowMs();
      SetCdVolume(engine, static_cast<int32_t>(int64_t{v} * k / kCdFadeSteps));
      int32_t left = stepMs - static_cast<int32_t>(clock.NowMs() - start);
      clock.SleepMs(left < 1 ? 1 : left);
    }
    ReleaseStream(engine, kCdVoice);
    clock.SleepMs(kCdRestoreDelayMs);
    // Done after the release, so the volume does not jump back up while the track can still be
    // heard.
    SetCdVolume(engine, v);
  } else {
    ReleaseStream(engine, kCdVoice);
  }
  a.cdTrack = -1;
}

// ---- Wave player

void PlayWave(Engine& engine, const std::string& name, bool looping) {
  Audio& a = engine.audio;
  StopWave(engine);
  if (name.empty() || !engine.window.waveOn) return;
  // Only the skip mode flag counts here, not a held skip key as in Skipping.
  if (engine.window.skipMode && !engine.settings.modeWaveDemo) return;
  std::vector<uint8_t> bytes;
  if (!ReadSoundFile(engine, name, SoundUse::Wave, bytes)) return;
  a.waveName = name;
  a.waveLooping = looping;
  AudioOut* out = Out(engine);
  if (!out) return;
  // Only WAV data is accepted here, and a file that does not decode ends quietly; waveName is
  // already set by then.
  auto pcm = DecodeWav(bytes.data(), bytes.size());
  if (!pcm) return;
  out->Load(kWaveVoice, std::make_shared<PcmSound>(ToDeviceFormat(*pcm)));
  out->SetLevel(kWaveVoice, 0);
  out->Play(kWaveVoice, looping);
}

void StopWave(Engine& engine) {
  Audio& a = engine.audio;
  ReleaseStream(engine, kWaveVoice);
  a.waveName.clear();
  a.waveLooping = false;
}

// ---- Channel players

void CheckChannelNumber(Engine& engine, int32_t channel) {
  // ReportFatalError does not return, so callers may use the number as an index after this check.
  if (channel < 0 || channel >= kSoundChannelCount) {
    ReportFatalError(engine, text_sjis::kTitleError, audio_sjis::kMsgChannelRange);
  }
}

void StopChannel(Engine& engine, int32_t channel) {
  CheckChannelNumber(engine, channel);
  MusicPlugin& p = Plugin(engine);
  if (p.owns[channel]) {
    if (p.close) CallPlugin(engine, p.close, [&] { return p.close(channel); });
    // A plug-in channel is handed back here, and its playing flag cleared by hand, because
    // SoundChannelRelease is not called for it.
    p.owns[channel] = false;
    Shared(engine).channels[channel].playing = false;
    return;
  }
  SoundChannelRelease(engine, channel);
}

int32_t ChannelAttenuation(Engine& engine, int32_t channel) {
  return channel == kVoiceChannel ? engine.persisted.voiceAttenuation
                                  : engine.persisted.effectAttenuation;
}

void LoadChannelFile(Engine& engine, int32_t channel, const std::string& name) {
  // Also checks the range, which the indexing below depends on. The old sound stops even when the
  // new one is then not loaded, for an empty name or with wave sound off.
  StopChannel(engine, channel);
  if (name.empty() || !engine.window.waveOn) return;
  if (engine.window.skipMode && !engine.settings.modeWaveDemo) return;
  MusicPlugin& p = Plugin(engine);
  if (p.present() && OpenWithMusicPlugin(engine, channel, name)) {
    // From here on play, volume and stop of this channel go to the plug-in, until StopChannel
    // clears the mark.
    p.owns[channel] = true;
    return;
  }
  std::vector<uint8_t> bytes;
  if (!ReadSoundFile(engine, name, SoundUse::Channel, bytes)) return;
  LoadChannel(engine, channel, name, bytes);
}

void PlayLoadedChannel(Engine& engine, int32_t channel, bool looping) {
  CheckChannelNumber(engine, channel);
  MusicPlugin& p = Plugin(engine);
  if (p.owns[channel]) {
    if (p.volume)
      CallPlugin(engine, p.volume, [&] {
        return p.volume(channel, LevelOfAttenuation(ChannelAttenuation(engine, channel)));
      });
    if (p.play) CallPlugin(engine, p.play, [&] { return p.play(channel, looping ? 1 : 0); });
    // The plug-in plays outside the mixer's channels, so the shared flags are kept up to date
    // here.
    Shared(engine).channels[channel].looping = looping;
    Shared(engine).channels[channel].playing = true;
    return;
  }
  SoundChannelPlay(engine, channel, looping);
}

void PlayChannelFile(Engine& engine, int32_t channel, const std::string& name, bool looping) {
  LoadChannelFile(engine, channel, name);
  // Neither holds when the name was empty, sound was off or skipped, or the file failed to load;
  // nothing is started then.
  if (Plugin(engine).owns[channel] || Shared(engine).channels[channel].loaded) {
    PlayLoadedChannel(engine, channel, looping);
  }
}

void SetChannelAttenuation(Engine& engine, int32_t channel, int32_t attenuation) {
  MusicPlugin& p = Plugin(engine);
  // Indexes owns without a check, so the channel must already be in range.
  if (p.owns[channel]) {
    if (p.volume)
      CallPlugin(engine, p.volume,
                 [&] { return p.volume(channel, LevelOfAttenuation(attenuation)); });
    return;
  }
  SoundChannelSetVolume(engine, channel, attenuation);
}

}  // namespace mavelt
