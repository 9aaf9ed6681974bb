// The command table of this folder: the words whose handlers live here.

#include <cstdlib>
#include <string>

#include "audio/audio.h"
#include "audio/audio_messages.h"
#include "audio/channels.h"
#include "audio/movie_commands.h"
#include "audio/players.h"
#include "core/command_args.h"
#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/reader.h"

namespace mavelt {

namespace {

// The pointer is dereferenced unchecked, so engine.audio.shared must be set before a command that
// reaches it runs.
SoundShared& Shared(Engine& engine) {
  return *engine.audio.shared;
}

// A script volume 0-100 as an attenuation; anything else is the error box.
int32_t ReadVolumeAttenuation(Engine& engine) {
  // With full volume at 100, script volume 70 becomes attenuation 30, 100 becomes 0 and 0 becomes
  // 100.
  int32_t volume = ReadNumber(engine);
  if (volume < 0 || volume > kFullVolume) {
    ReportFatalError(engine, text_sjis::kTitleError, audio_sjis::kMsgVolumeRange);
  }
  return kFullVolume - volume;
}

// The inverse of ReadVolumeAttenuation: an attenuation of 30 is stored in the script's variable as
// 70. The message is handed to the variable reader as its error text.
void StoreVolume(Engine& engine, std::string_view message, int32_t attenuation) {
  int32_t v = ReadNumericVariable(engine, text_sjis::kTitleSyntax, message);
  StoreLimited(engine, v, kFullVolume - attenuation);
}

// ---- Music

// `bgm` strings of the form (t)name carry a loop point t; without the `)` only t is recorded.
void MusicCommand(Engine& engine, bool looping, bool saved) {
  // Takes the (t) prefix off before deciding between stop and play, because what remains of the
  // string may be empty.
  std::string name = ReadStringExpression(engine);
  Audio& a = engine.audio;
  bool loopPoint = false;
  if (!name.empty() && name[0] == '(') {
    size_t close = name.find(')');
    if (close == std::string::npos) {
      // This path leaves before musicSaved and loopPointSet are written, and neither starts nor
      // stops music.
      a.loopPointText = name.substr(1);
      return;
    }
    // For "(12)a" the parenthesis is at index 3, so two characters give "12" and the name restarts
    // at index 4 as "a".
    a.loopPointText = name.substr(1, close - 1);
    name = name.substr(close + 1);
    loopPoint = true;
  }
  a.musicSaved = saved;
  // Both "" and "(12)" end here: the music stops, though the second has already replaced
  // loopPointText.
  if (name.empty()) {
    StopMusic(engine);
    return;
  }
  // A name without a prefix clears this flag but leaves an earlier loopPointText in place. It is
  // set before PlayMusic so that the call sees the state of the new music.
  a.loopPointSet = loopPoint;
  PlayMusic(engine, name, looping);
}

void CmdBgm(Engine& engine) {
  MusicCommand(engine, true, true);
}
void CmdMp3(Engine& engine) {
  MusicCommand(engine, false, false);
}
// Differs from mp3 only in setting musicSaved; both play without looping.
void CmdMp3save(Engine& engine) {
  MusicCommand(engine, false, true);
}
void CmdMp3stop(Engine& engine) {
  StopMusic(engine);
}
// Both names are read before any state changes, in the order the script gives them.
void CmdLoopbgm(Engine& engine) {
  std::string intro = ReadStringExpression(engine);
  ReadComma(engine);
  std::string loop = ReadStringExpression(engine);
  engine.audio.musicSaved = true;
  PlayLoopMusic(engine, intro, loop);
}
void CmdLoopbgmstop(Engine& engine) {
  StopLoopMusic(engine);
}

// ---- MIDI and CD

void PlayCommand(Engine& engine, bool looping) {
  std::string name = ReadStringExpression(engine);
  // A leading asterisk selects the CD: "*3" plays track 3. With no digits after it, atoi yields
  // track 0.
  if (!name.empty() && name[0] == '*') {
    PlayCdTrack(engine, std::atoi(name.c_str() + 1), looping);
  } else {
    PlayMidi(engine, name, looping);
  }
}
void CmdPlay(Engine& engine) {
  PlayCommand(engine, true);
}
void CmdPlayonce(Engine& engine) {
  PlayCommand(engine, false);
}
// PlayCommand keeps no record here of which player it chose, so both are stopped.
void CmdPlaystop(Engine& engine) {
  StopCd(engine);
  StopMidi(engine);
}
// Goes beyond playstop by also stopping the wave player and the music; StopChannel is not called
// for the numbered channels.
void CmdStop(Engine& engine) {
  StopCd(engine);
  StopMidi(engine);
  StopWave(engine);
  StopMusic(engine);
}

// ---- Wave player

void CmdWave(Engine& engine) {
  PlayWave(engine, ReadStringExpression(engine), false);
}
void CmdWaveloop(Engine& engine) {
  PlayWave(engine, ReadStringExpression(engine), true);
}
void CmdWavestop(Engine& engine) {
  StopWave(engine);
}

// ---- Channels

void ChannelFileCommand(Engine& engine, bool looping) {
  int32_t channel = ReadNumber(engine);
  ReadComma(engine);
  std::string name = ReadStringExpression(engine);
  // The check comes after the whole argument list is read, but before the number reaches the
  // channel code.
  CheckChannelNumber(engine, channel);
  PlayChannelFile(engine, channel, name, looping);
}
void CmdDwave(Engine& engine) {
  ChannelFileCommand(engine, false);
}
void CmdDwaveloop(Engine& engine) {
  ChannelFileCommand(engine, true);
}
// Loads without starting playback, which leaves the start to a separate dwaveplay or
// dwaveplayloop.
void CmdDwaveload(Engine& engine) {
  int32_t channel = ReadNumber(engine);
  ReadComma(engine);
  std::string name = ReadStringExpression(engine);
  CheckChannelNumber(engine, channel);
  LoadChannelFile(engine, channel, name);
}
void CmdDwaveplay(Engine& engine) {
  PlayLoadedChannel(engine, ReadNumber(engine), false);
}
void CmdDwaveplayloop(Engine& engine) {
  PlayLoadedChannel(engine, ReadNumber(engine), true);
}
void CmdDwavestop(Engine& engine) {
  StopChannel(engine, ReadNumber(engine));
}
// `chvol` takes any volume: −1 stops the channel.
void CmdChvol(Engine& engine) {
  int32_t channel = ReadNumber(engine);
  ReadComma(engine);
  int32_t volume = ReadNumber(engine);
  // Must precede the owns lookup below, which uses the channel as an index.
  CheckChannelNumber(engine, channel);
  // Tested before the plug-in and mixer routes split, so −1 stops a channel of either kind. Left
  // to the mixer route it would become attenuation 101.
  if (volume == -1) {
    StopChannel(engine, channel);
    return;
  }
  // The plug-ins take the volume as it is given (no range check); the mixer as an attenuation.
  if (engine.audio.plugin.owns[channel]) {
    // A plug-in without a volume function ignores the command; the channel still does not fall
    // through to the mixer.
    if (auto set = engine.audio.plugin.volume) set(channel, PluginLevelOfVolume(volume));
    return;
  }
  SoundChannelSetVolume(engine, channel, kFullVolume - volume);
}

// ---- Volumes

void CmdVoicevol(Engine& engine) {
  // The value is kept in the persisted settings as well as applied, and getvoicevol later answers
  // from the persisted copy.
  int32_t a = ReadVolumeAttenuation(engine);
  engine.persisted.voiceAttenuation = a;
  SetChannelAttenuation(engine, kVoiceChannel, a);
}
// Stores one attenuation for the effects as a group, then applies it to the channels from
// kFirstEffectChannel through lastChannel, inclusive.
void EffectVolume(Engine& engine, int lastChannel) {
  int32_t a = ReadVolumeAttenuation(engine);
  engine.persisted.effectAttenuation = a;
  for (int ch = kFirstEffectChannel; ch <= lastChannel; ++ch) SetChannelAttenuation(engine, ch, a);
}
void CmdSevol(Engine& engine) {
  EffectVolume(engine, kLastEffectChannel);
}
// Reaches up to the last channel index, where sevol ends at kLastEffectChannel. Both overwrite the
// same persisted value, so getsevol cannot tell which was used.
void CmdDefsevol(Engine& engine) {
  EffectVolume(engine, kSoundChannelCount - 1);
}
void CmdBgmvol(Engine& engine) {
  int32_t a = ReadVolumeAttenuation(engine);
  SoundShared& s = Shared(engine);
  // While voiceMusicMark is set, the new level is applied to the music but neither the base nor
  // the persisted attenuation changes.
  if (!engine.audio.voiceMusicMark) {
    s.musicBaseAttenuation = a;
    engine.persisted.musicAttenuation = a;
  }
  SetMusicVolume(engine, a);
}
void CmdGetvoicevol(Engine& engine) {
  StoreVolume(engine, audio_sjis::kMsgGetvoicevolVariable, engine.persisted.voiceAttenuation);
}
void CmdGetsevol(Engine& engine) {
  StoreVolume(engine, audio_sjis::kMsgGetsevolVariable, engine.persisted.effectAttenuation);
}
// Answers from the shared musicAttenuation, not the persisted value used by the voice and effect
// getters. The two can differ, since bgmvol may skip the persisted one.
void CmdGetbgmvol(Engine& engine) {
  StoreVolume(engine, audio_sjis::kMsgGetbgmvolVariable, Shared(engine).musicAttenuation);
}
// Only records the time; no fade starts here. The same holds for the other fade commands below.
void CmdMp3fadeout(Engine& engine) {
  engine.audio.fadeOutMs = ReadNumber(engine);
}
void CmdMp3fadein(Engine& engine) {
  engine.audio.fadeInMs = ReadNumber(engine);
}
void CmdCdfadeout(Engine& engine) {
  engine.audio.cdFadeOutMs = ReadNumber(engine);
}
void CmdBgmdownmode(Engine& engine) {
  // Any nonzero number counts as on and is normalised to 1. The persisted and shared copies are
  // written together to keep them in agreement.
  int32_t on = ReadNumber(engine) != 0;
  engine.persisted.bgmdownmode = on;
  Shared(engine).bgmdownmode = on != 0;
}

// ---- CD mixer volume

void CmdGetcdvol(Engine& engine) {
  int32_t v =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, audio_sjis::kMsgGetcdvolVariable);
  // The CD volume is stored as it is, without the attenuation conversion StoreVolume makes.
  StoreLimited(engine, v, engine.audio.cdVolume);
}
void CmdSetcdvol(Engine& engine) {
  SetCdVolume(engine, ReadNumber(engine));
}
void CmdSetcdrestorevol(Engine& engine) {
  engine.audio.cdRestoreVolume = ReadNumber(engine);
}
void CmdResetcdrestorevol(Engine& engine) {
  // −1 marks that there is no volume to restore, which turns restorecdvol into a no-op. A
  // setcdrestorevol of −1 has the same effect.
  engine.audio.cdRestoreVolume = -1;
}
void CmdRestorecdvol(Engine& engine) {
  if (engine.audio.cdRestoreVolume != -1) SetCdVolume(engine, engine.audio.cdRestoreVolume);
}
// Accepts the word but reads no arguments and changes nothing.
void CmdVoltest(Engine& engine) {}

// Words that share a handler behave identically, such as voicevol and defvoicevol; sevol and
// defsevol are separate because their channel ranges differ. The movie handlers at the end come
// from movie_commands.h.
constexpr CommandEntry kAudioCommands[] = {
    {"bgm", CmdBgm},
    {"mp3loop", CmdBgm},
    {"mp3", CmdMp3},
    {"bgmonce", CmdMp3},
    {"mp3save", CmdMp3save},
    {"bgmsave", CmdMp3save},
    {"mp3stop", CmdMp3stop},
    {"bgmstop", CmdMp3stop},
    {"loopbgm", CmdLoopbgm},
    {"loopbgmstop", CmdLoopbgmstop},
    {"play", CmdPlay},
    {"playonce", CmdPlayonce},
    {"playstop", CmdPlaystop},
    {"stop", CmdStop},
    {"wave", CmdWave},
    {"waveloop", CmdWaveloop},
    {"wavestop", CmdWavestop},
    {"dwave", CmdDwave},
    {"dwaveloop", CmdDwaveloop},
    {"dwaveload", CmdDwaveload},
    {"dwaveplay", CmdDwaveplay},
    {"dwaveplayloop", CmdDwaveplayloop},
    {"dwavestop", CmdDwavestop},
    {"chvol", CmdChvol},
    {"voicevol", CmdVoicevol},
    {"defvoicevol", CmdVoicevol},
    {"sevol", CmdSevol},
    {"defsevol", CmdDefsevol},
    {"bgmvol", CmdBgmvol},
    {"mp3vol", CmdBgmvol},
    {"defbgmvol", CmdBgmvol},
    {"defmp3vol", CmdBgmvol},
    {"getvoicevol", CmdGetvoicevol},
    {"getsevol", CmdGetsevol},
    {"getbgmvol", CmdGetbgmvol},
    {"getmp3vol", CmdGetbgmvol},
    {"mp3fadeout", CmdMp3fadeout},
    {"bgmfadeout", CmdMp3fadeout},
    {"mp3fadein", CmdMp3fadein},
    {"bgmfadein", CmdMp3fadein},
    {"cdfadeout", CmdCdfadeout},
    {"bgmdownmode", CmdBgmdownmode},
    {"getcdvol", CmdGetcdvol},
    {"setcdvol", CmdSetcdvol},
    {"setcdrestorevol", CmdSetcdrestorevol},
    {"resetcdrestorevol", CmdResetcdrestorevol},
    {"restorecdvol", CmdRestorecdvol},
    {"voltest", CmdVoltest},
    {"avi", CmdAvi},
    {"mpegplay", CmdMpegplay},
    {"mpegplay2", CmdMpegplay2},
    {"movie", CmdMovie},
    {"swf", CmdSwf},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const CommandEntry> AudioCommands() {
  return kAudioCommands;
}

}  // namespace mavelt
