#include "ui/dialogs.h"

#include <cstdint>
#include <string>

#include "audio/audio.h"
#include "audio/players.h"
#include "core/engine.h"
#include "platform/dialog_model.h"
#include "save/save_game.h"
#include "sysmenu/slot_screen.h"
#include "ui/menu_messages.h"

namespace mavelt {

namespace {

// Control identifiers of the dialogs.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdDriveList = 1003;
constexpr int kIdSlotList = 1004;
constexpr int kIdSpeedSlider = 1006;
constexpr int kIdVoiceSlider = 1006;
constexpr int kIdEffectSlider = 1007;
constexpr int kIdMusicSlider = 1008;
// The volume sliders run from full volume (0, at the top) to silent.
constexpr int kAttenuationMin = 0;
constexpr int kAttenuationMax = 100;
// Without the music slider (`delbgmvol`) the volume dialog is this narrow.
constexpr int kNarrowVolumeWidth = 140;
// A music plug-in's music channel among the effect channels.
constexpr int kPluginEffectMusicChannel = 99;
constexpr int kLoopIntroChannel = 198;
constexpr int kLoopChannel = 199;

DialogControl Button(int id, std::string_view label, bool accepts) {
  DialogControl c;
  c.id = id;
  c.kind = DialogControlKind::Button;
  c.label = label;
  c.accepts = accepts;
  return c;
}

DialogControl Slider(int id, std::string_view label, int minimum, int maximum, int value) {
  DialogControl c;
  c.id = id;
  c.kind = DialogControlKind::Slider;
  c.label = label;
  c.minimum = minimum;
  c.maximum = maximum;
  c.value = value;
  return c;
}

// A slider's range as the control takes it: 16 bits each end.
int RangeEnd(int32_t value) {
  return static_cast<int16_t>(value);
}

// The position a slider shows for a value: the minimum first, then the maximum wins.
int32_t TrackbarPosition(int32_t value, int minimum, int maximum) {
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  return value;
}

// The settings dialogs end with OK, which keeps what the player set, and Cancel.
void AddOkCancel(DialogModel& d, std::string_view ok = menu_sjis::kLabelOk) {
  d.controls.push_back(Button(kIdOk, ok, true));
  d.controls.push_back(Button(kIdCancel, menu_sjis::kLabelCancel, false));
}

// One horizontal slider under a caption, fast at the left end, slow at the right.
DialogModel SpeedDialog(std::string_view title, std::string_view caption, int minimum, int maximum,
                        int32_t value) {
  DialogModel d;
  d.title = title;
  DialogControl s = Slider(kIdSpeedSlider, caption, minimum, maximum, value);
  s.minimumLabel = menu_sjis::kLabelFast;
  s.maximumLabel = menu_sjis::kLabelSlow;
  d.controls.push_back(s);
  AddOkCancel(d);
  return d;
}

// The three attenuations stored and given to the channels and the music. While a slider
// moves, the music follows only when the voice does not hold it down (or a movie plays).
void ApplyVolumes(Engine& engine, int32_t voice, int32_t effect, int32_t music, bool closing) {
  PersistedSettings& p = engine.persisted;
  p.voiceAttenuation = voice;
  p.effectAttenuation = effect;
  p.musicAttenuation = music;
  SetChannelAttenuation(engine, kVoiceChannel, voice);
  const bool pluginMusic = engine.audio.plugin.owns[kPluginEffectMusicChannel];
  for (int ch = kFirstEffectChannel; ch <= kLastEffectChannel; ++ch) {
    const bool music99 = !closing && ch == kPluginEffectMusicChannel && pluginMusic;
    SetChannelAttenuation(engine, ch, music99 ? music : effect);
  }
  SoundShared& shared = *engine.audio.shared;
  if (!closing && engine.audio.voiceMusicMark && !shared.moviePlaying) return;
  SetChannelAttenuation(engine, kLoopIntroChannel, music);
  SetChannelAttenuation(engine, kLoopChannel, music);
  shared.musicBaseAttenuation = music;
  SetMusicVolume(engine, music);
}

void ApplyVolumeDialog(Engine& engine, DialogModel& d, bool closing) {
  ApplyVolumes(engine, d.Find(kIdVoiceSlider)->value, d.Find(kIdEffectSlider)->value,
               d.Find(kIdMusicSlider)->value, closing);
}

}  // namespace

void RunCdDriveDialog(Engine& engine) {
  // Drive letters do not exist here: CD tracks play from the game folder, so the list holds
  // the default drive (and a drive kept in the settings file, so that it is shown).
  std::string& drive = engine.persisted.cdDrive;
  DialogModel d;
  d.title = menu_sjis::kTitleCdDrive;
  DialogControl list;
  list.id = kIdDriveList;
  list.kind = DialogControlKind::DropDown;
  list.entries.emplace_back(menu_sjis::kLabelDefault);
  if (!drive.empty()) list.entries.push_back(drive);
  list.value = drive.empty() ? 0 : 1;
  d.controls.push_back(list);
  AddOkCancel(d);
  if (engine.platform.chrome->RunDialog(d) != DialogEnd::Accepted) return;
  const DialogControl& chosen = *d.Find(kIdDriveList);
  drive = chosen.value <= 0 ? std::string() : chosen.entries[chosen.value];
  // A playing track starts again on the chosen drive.
  Audio& a = engine.audio;
  if (a.cdTrack > 0) {
    const int32_t track = a.cdTrack;
    const bool looping = a.cdLooping;
    StopCd(engine);
    PlayCdTrack(engine, track, looping);
  }
}

// The volumes as they were when the dialog opened, for Cancel.
struct VolumesBefore {
  int32_t voice, effect, music, storedMusic, musicBase;
};

void RunVolumeDialog(Engine& engine) {
  DialogModel d;
  d.title = menu_sjis::kTitleVolume;
  PersistedSettings& p = engine.persisted;
  SoundShared& shared = *engine.audio.shared;
  const VolumesBefore before{p.voiceAttenuation, p.effectAttenuation,
                             shared.musicAttenuation.load(), p.musicAttenuation,
                             shared.musicBaseAttenuation.load()};
  const bool noMusic = engine.settings.delbgmvol != 0;
  for (auto [id, label, value] :
       {std::tuple{kIdVoiceSlider, menu_sjis::kLabelVoice, before.voice},
        std::tuple{kIdEffectSlider, menu_sjis::kLabelEffects, before.effect},
        std::tuple{kIdMusicSlider, menu_sjis::kLabelMusic, before.music}}) {
    DialogControl s = Slider(id, label, kAttenuationMin, kAttenuationMax, value);
    s.vertical = true;
    s.showsVolume = true;
    s.value = TrackbarPosition(value, kAttenuationMin, kAttenuationMax);
    s.enabled = !(noMusic && id == kIdMusicSlider);
    d.controls.push_back(s);
  }
  AddOkCancel(d);
  if (noMusic) d.width = kNarrowVolumeWidth;
  // The sound follows the sliders while they move, so that the player hears the choice.
  bool moved = false;
  d.changed = [&engine, &moved](DialogModel& model, int) {
    moved = true;
    ApplyVolumeDialog(engine, model, false);
  };
  if (engine.platform.chrome->RunDialog(d) == DialogEnd::Accepted) {
    ApplyVolumeDialog(engine, d, true);
    return;
  }
  // Cancel: the sound and the stored volumes go back to what they were.
  if (!moved) return;
  ApplyVolumes(engine, before.voice, before.effect, before.music, true);
  p.musicAttenuation = before.storedMusic;
  shared.musicBaseAttenuation = before.musicBase;
}

void RunTextSpeedDialog(Engine& engine) {
  const WriterState& w = engine.text.writer;
  const int minimum = RangeEnd(w.speedRangeMin), maximum = RangeEnd(w.speedRangeMax);
  int32_t& delay = engine.textWindow.charDelay;
  delay = TrackbarPosition(delay, minimum, maximum);
  DialogModel d = SpeedDialog(menu_sjis::kTitleTextSpeed, menu_sjis::kLabelDisplaySpeed, minimum,
                              maximum, delay);
  if (engine.platform.chrome->RunDialog(d) != DialogEnd::Accepted) return;
  delay = d.Find(kIdSpeedSlider)->value;
  engine.text.writer.speedTable[kSpeedSlow] = delay;
}

void RunAutoSpeedDialog(Engine& engine) {
  const ClickWaitState& waits = engine.text.waits;
  const int minimum = RangeEnd(waits.autoSpeedMin), maximum = RangeEnd(waits.autoSpeedMax);
  int32_t& time = engine.text.autoModeTime;
  time = TrackbarPosition(time, minimum, maximum);
  DialogModel d =
      SpeedDialog(menu_sjis::kTitleAutoSpeed, menu_sjis::kLabelAutoSpeed, minimum, maximum, time);
  if (engine.platform.chrome->RunDialog(d) != DialogEnd::Accepted) return;
  time = d.Find(kIdSpeedSlider)->value;
}

bool RunSaveLoadDialog(Engine& engine, bool save) {
  DialogModel d;
  d.title = save ? menu_sjis::kTitleSaveMenu : menu_sjis::kTitleLoadMenu;
  DialogControl list;
  list.id = kIdSlotList;
  list.kind = DialogControlKind::ListBox;
  list.value = -1;
  std::vector<bool> taken;
  for (int32_t i = 0; i < SlotCount(engine); ++i) {
    const SaveSlotStatus status = SlotStatus(engine, i + 1);
    list.entries.push_back(SlotCaption(engine, i, status));
    taken.push_back(status.exists);
  }
  d.controls.push_back(list);
  AddOkCancel(d, save ? menu_sjis::kLabelSave : menu_sjis::kLabelLoad);
  if (engine.platform.chrome->RunDialog(d) != DialogEnd::Accepted) return false;
  const int32_t index = d.Find(kIdSlotList)->value;
  if (index < 0 || index >= static_cast<int32_t>(taken.size())) return false;
  if (save) return SaveGame(engine, index + 1);
  return taken[index] && LoadGame(engine, index + 1);
}

}  // namespace mavelt
