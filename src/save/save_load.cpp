#include "save/save_load.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "audio/channels.h"
#include "audio/players.h"
#include "base/chars.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/executor.h"
#include "core/interpreter_messages.h"
#include "core/messages.h"
#include "core/warnings.h"
#include "graphics/bmp.h"
#include "graphics/compose.h"
#include "graphics/effects.h"
#include "graphics/image_loader.h"
#include "graphics/image_tag.h"
#include "graphics/standing.h"
#include "save/save_game.h"
#include "save/save_messages.h"
#include "save/save_position.h"
#include "storage/serializer.h"
#include "text/backlog.h"
#include "text/text_window.h"
#include "text/text_window_messages.h"

namespace mavelt {

namespace {

// No name the engine keeps comes from a longer string than a script argument can be.
constexpr size_t kMaxSavedName = kMaxStringValue;
constexpr std::string_view kBlackBackground = "black";
constexpr std::string_view kWhiteBackground = "white";
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr size_t kColourDigits = 6;
constexpr uint8_t kTextQuote = '"';

// ---- Reading and checking

// An engine that holds nothing but saved fields, shaped as the running one: the same global
// border, the same arrays, the same settings. It starts from the running game's saved state,
// so that fields a record does not hold (an old record's bars) keep their values, as they
// would when the record is read in place.
std::unique_ptr<Engine> MakeStage(Engine& live) {
  auto stage = std::make_unique<Engine>(live.platform, std::span<const CommandTable>{});
  Engine& s = *stage;
  s.settings = live.settings;
  s.window.screenWidth = live.window.screenWidth;
  s.window.screenHeight = live.window.screenHeight;
  s.vars.firstGlobal = live.vars.firstGlobal;
  s.vars.arrays = live.vars.arrays;
  s.vars.arrayIndex = live.vars.arrayIndex;
  s.audio.voiceMusicMark = live.audio.voiceMusicMark;
  std::vector<uint8_t> current = SaveRecordOf(live);
  auto fields = Serializer::Reader(current);
  SyncSaveRecord(fields, s);
  std::vector<uint8_t> lists;
  auto out = Serializer::Writer(lists);
  SyncBacklogLists(out, live);
  auto in = Serializer::Reader(lists);
  SyncBacklogLists(in, s);
  return stage;
}

// The call stack as the engine builds it, read from the top: a positive entry is a return
// position; a loop's four entries end (on top) with its negated loop position and begin with
// its variable number.
std::string CallStackFault(const CallStack& stack, int32_t scriptLength) {
  int32_t i = stack.count;
  while (i > 0) {
    const int32_t top = stack.entries[static_cast<size_t>(i - 1)];
    if (top > 0) {
      if (top > scriptLength) return "a return position lies past the end of the script";
      --i;
      continue;
    }
    if (i >= kLoopRecordSize) {
      const int32_t variable = stack.entries[static_cast<size_t>(i - kLoopRecordSize)];
      if (-int64_t{top} <= scriptLength && variable >= 0 && variable < kVariableCount) {
        i -= kLoopRecordSize;
        continue;
      }
    }
    // A call made at the script's very first byte returns there.
    if (top == 0) {
      --i;
      continue;
    }
    return "the call stack holds a loop that no script could have made";
  }
  return {};
}

bool IsColourName(std::string_view name, uint32_t& rgb) {
  return name.size() > kColourDigits && name[0] == '#' &&
         ReadHexDigits(name.substr(1), kColourDigits, rgb);
}

// Checks the names of the staged record: none longer than a script could give, every picture
// name a tag that the image loader accepts.
class NameCheck {
 public:
  explicit NameCheck(int32_t transMode) : transMode_(transMode) {}

  void Name(std::string_view what, const std::string& name) {
    if (fault_.empty() && name.size() > kMaxSavedName)
      fault_ = "the " + std::string(what) + " is too long to be a name";
  }
  void Picture(std::string_view what, const std::string& tag) {
    Name(what, tag);
    if (!fault_.empty() || tag.empty()) return;
    ImageTag parsed;
    ImageTagError error;
    if (!ParseImageTag(tag, transMode_, parsed, error))
      fault_ = "the " + std::string(what) + " is no picture name";
  }
  const std::string& fault() const { return fault_; }

 private:
  int32_t transMode_;
  std::string fault_;
};

std::string NameFault(Engine& live, Engine& stage) {
  NameCheck check(live.graphics.imageLoader.defaultTransMode);
  const TextWindow& t = stage.textWindow;
  for (const WaitCursor& c : t.waitCursor) check.Picture("click cursor", c.image);
  check.Name("window effect picture", t.windowEffectImage);
  check.Picture("window picture", t.windowImageName);
  check.Name("ruby font", t.rubyFace);
  const LayerState& L = stage.graphics.layers;
  const std::string& bg = L.backgroundName;
  uint32_t rgb = 0;
  if (bg.empty() || bg == kScreenCopyBackground || bg == kBlackBackground ||
      bg == kWhiteBackground || IsColourName(bg, rgb)) {
  } else if (bg[0] == '#') {
    return "the background colour is no colour";
  } else {
    check.Picture("background", bg);
  }
  for (const StandingPicture& p : L.standingPictures) check.Picture("standing picture", p.tag);
  for (const Sprite& sp : L.sprites) check.Picture("sprite picture", sp.tag);
  for (const Sprite2& sp : L.sprites2) check.Picture("transformed sprite picture", sp.tag);
  check.Picture("button picture", stage.graphics.buttons.pictureTag);
  const Audio& a = stage.audio;
  for (const std::string* name :
       {&a.midiName, &a.waveName, &a.musicName, &a.introName, &a.loopName, &a.loopPointText}) {
    check.Name("sound name", *name);
  }
  return check.fault();
}

}  // namespace

StagedSave StageSaveFile(Engine& engine, std::span<const uint8_t> bytes) {
  StagedSave staged;
  std::unique_ptr<Engine> stage = MakeStage(engine);
  auto s = Serializer::Reader(bytes);
  // The version is the first field: read it apart, so that a foreign file is named as one.
  {
    auto first = Serializer::Reader(bytes);
    int32_t version = 0;
    first.Int(version);
    if (version > kSaveRecordVersion) {
      staged.fault = "it is no save of this engine (version " + std::to_string(version) + ")";
      return staged;
    }
  }
  SyncSaveRecord(s, *stage);
  SyncBacklogLists(s, *stage);
  SavedStatement at;
  s.Int(at.line);
  s.Int(at.statement);
  if (s.truncated()) {
    staged.fault = "it ends before the record does";
    return staged;
  }
  if (s.damaged()) {
    staged.fault = "a count in it is larger than its table";
    return staged;
  }
  // Behind the record only the text of `savegame2` may follow.
  if (s.remaining() != 0 && bytes[bytes.size() - s.remaining()] != kTextQuote) {
    staged.fault = "bytes follow the record";
    return staged;
  }
  const Script& script = engine.interp.script;
  const std::string_view text(script.buffer.data(), static_cast<size_t>(script.length));
  std::optional<int32_t> position = PositionOfStatement(text, at);
  if (!position) {
    staged.fault = "its statement (line " + std::to_string(at.line) + ", statement " +
                   std::to_string(at.statement) + ") is not in the script";
    return staged;
  }
  staged.fault = CallStackFault(stage->interp.callStack, script.length);
  if (staged.fault.empty()) staged.fault = NameFault(engine, *stage);
  if (!staged.fault.empty()) return staged;
  staged.position = *position;
  staged.stage = std::move(stage);
  return staged;
}

namespace {

// ---- Applying a record that passed

// Every sound stopped at once (no fades), looping channels released; channels that play once
// keep playing.
void StopSoundForLoad(Engine& engine) {
  Audio& a = engine.audio;
  const int32_t fadeOut = a.fadeOutMs;
  const int32_t cdFadeOut = a.cdFadeOutMs;
  a.fadeOutMs = a.cdFadeOutMs = 0;
  StopAllSound(engine, false);
  a.fadeOutMs = fadeOut;
  a.cdFadeOutMs = cdFadeOut;
  StopCd(engine);
  StopWave(engine);
  ReleaseLoopingChannels(engine);
  MusicPlugin& p = a.plugin;
  if (p.present()) {
    // The music stopped above; every channel the plug-in holds goes with it.
    for (int32_t channel = 0; channel < kSoundChannelCount; ++channel) {
      if (p.close) p.close(channel);
      if (p.owns[static_cast<size_t>(channel)]) {
        p.owns[static_cast<size_t>(channel)] = false;
        a.shared->channels[static_cast<size_t>(channel)].playing = false;
      }
    }
    p.musicChannel = kLoopChannel;
  }
}

// The staged fields into the running engine, through the record's own code.
void ApplySavedFields(Engine& live, Engine& stage) {
  std::vector<uint8_t> fields = SaveRecordOf(stage);
  auto in = Serializer::Reader(fields);
  SyncSaveRecord(in, live);
  std::vector<uint8_t> lists;
  auto out = Serializer::Writer(lists);
  SyncBacklogLists(out, stage);
  auto listsIn = Serializer::Reader(lists);
  SyncBacklogLists(listsIn, live);
}

// The page in progress empty and the window hidden, as at the top of the saved page; the
// cursor and window pictures loaded again.
void RestoreTextWindow(Engine& engine) {
  TextWindow& t = engine.textWindow;
  if (t.waitCursor[0].image.empty()) {
    t.waitCursor[0].image = text_sjis::kDefaultClickCursor;
    t.waitCursor[1].image = text_sjis::kDefaultPageCursor;
  }
  t.cursorLine = t.cursorColumn = 0;
  t.windowVisible = t.windowShown = 0;
  t.restOfPageInstant = 0;
  TextWindowAfterLoad(engine);
  TextState& text = engine.text;
  text.pageClearPending = 0;
  text.writer.textgosubPending = 0;
  engine.interp.waitInterrupted = 0;
}

// A screen copy comes back from the slot's picture file; without a usable one it is black.
void RestoreScreenCopy(Engine& engine, int slot) {
  Graphics& g = engine.graphics;
  const int32_t W = engine.window.screenWidth, H = engine.window.screenHeight;
  Surface& bg = g.backgroundSurface;
  const std::string path = SaveSlotPicturePath(engine, slot);
  auto bytes = engine.platform.files->ReadOwnFile(path);
  bg.Reset();
  if (!bytes || !DecodeBmp(bytes->data(), bytes->size(), bg) || bg.width != W || bg.height != H ||
      bg.bitsPerPixel != 24) {
    ReportWarning(engine,
                  path + " is missing or no picture of the screen; the background is black");
    bg.CreateBlank(W, H, 24);
  }
  bg.PixelsChanged();
}

void RestoreBackground(Engine& engine, int slot) {
  const std::string name = engine.graphics.layers.backgroundName;
  uint32_t rgb = kBlack;
  if (name == kScreenCopyBackground) {
    RestoreScreenCopy(engine, slot);
  } else if (name.empty() || name == kBlackBackground) {
    SetBackgroundColour(engine, kBlack, name);
  } else if (name == kWhiteBackground) {
    SetBackgroundColour(engine, kWhite, name);
  } else if (IsColourName(name, rgb)) {
    SetBackgroundColour(engine, rgb, name);
  } else {
    LoadBackground(engine, name);
  }
}

// Loads a picture again from its tag (or frees it), then gives it the saved cell and alpha.
void ReloadPicture(Engine& engine, Surface& surface, const std::string& tag, int32_t cell,
                   int32_t alpha) {
  if (tag.empty()) {
    surface.Release();
  } else {
    LoadImage(engine, surface, tag);
  }
  surface.cell = cell;
  surface.alpha = alpha;
}

void RestorePictures(Engine& engine, const Engine& stage) {
  LayerState& L = engine.graphics.layers;
  const LayerState& S = stage.graphics.layers;
  for (size_t i = 0; i < L.standingPictures.size(); ++i) {
    const Surface& saved = S.standingPictures[i].surface;
    ReloadPicture(engine, L.standingPictures[i].surface, L.standingPictures[i].tag, saved.cell,
                  saved.alpha);
  }
  for (size_t n = 0; n < L.sprites.size(); ++n) {
    const Surface& saved = S.sprites[n].surface;
    ReloadPicture(engine, L.sprites[n].surface, L.sprites[n].tag, saved.cell, saved.alpha);
  }
  // Transformed sprites keep no cell: they come back on their first.
  for (size_t n = 0; n < L.sprites2.size(); ++n) {
    ReloadPicture(engine, L.sprites2[n].surface, L.sprites2[n].tag, 0, S.sprites2[n].surface.alpha);
  }
  Graphics& g = engine.graphics;
  g.buttonSurface.Reset();
  if (!g.buttons.pictureTag.empty()) LoadImage(engine, g.buttonSurface, g.buttons.pictureTag);
}

// The players started again from the saved names: a wave only when it looped.
void RestartSound(Engine& engine) {
  Audio& a = engine.audio;
  const int32_t track = a.cdTrack;
  const std::string midi = a.midiName, wave = a.waveName, music = a.musicName;
  const std::string intro = a.introName, loop = a.loopName;
  if (track != -1) PlayCdTrack(engine, track, a.cdLooping);
  if (!midi.empty()) PlayMidi(engine, midi, a.midiLooping);
  if (!wave.empty() && a.waveLooping) PlayWave(engine, wave, true);
  if (!music.empty()) PlayMusic(engine, music, a.musicLooping);
  if (!intro.empty()) {
    a.introName.clear();
    a.loopName.clear();
    PlayLoopMusic(engine, intro, loop);
  }
}

void Restore(Engine& engine, Engine& stage, int slot, int32_t position) {
  StopSoundForLoad(engine);
  ClearBacklog(engine);
  ApplySavedFields(engine, stage);
  engine.interp.position = position;
  {
    ToleratingMissingPictures tolerate(engine);
    RestoreTextWindow(engine);
    RestoreBackground(engine, slot);
    RestorePictures(engine, stage);
  }
  {
    // A sound file gone since the save is skipped, as a missing picture is drawn black: the
    // load goes on instead of ending the game.
    const int32_t noLoadError = engine.settings.noloaderror;
    engine.settings.noloaderror = 1;
    RestartSound(engine);
    engine.settings.noloaderror = noLoadError;
  }
  AddDirtyScreen(engine);
  ComposeScreen(engine, nullptr);
  RunEffect(engine, kEffectInstant, 0, {}, nullptr);
  TakeSavePoint(engine);
  SettleSavePoint(engine);
  engine.window.gameLoaded = 1;
  const std::string label = engine.saves.loadgosubLabel;
  if (label.empty()) return;
  CallStack& stack = engine.interp.callStack;
  if (stack.full()) ReportFatalError(engine, text_sjis::kTitleStack, text_sjis::kMsgGosubOverflow);
  stack.Push(engine.interp.position);
  JumpToLabel(engine, label);
}

// The refusal: a box that says so, and a warning with the reason; the game goes on.
void Refuse(Engine& engine, int slot, const std::string& path, const std::string& fault) {
  ReportWarning(engine, path + " is not loaded: " + fault);
  std::string text(text_sjis::kMsgSaveDamaged);
  text += "\n\nsave" + std::to_string(slot) + ".dat";
  engine.platform.chrome->MessageBox(text, text_sjis::kTitleError, MessageBoxButtons::Ok,
                                     MessageBoxIcon::Stop);
}

}  // namespace

bool LoadGame(Engine& engine, int slot) {
  ChargeStatements(engine, kLoadWork);
  Files& files = *engine.platform.files;
  const std::string path = SaveSlotPath(engine, slot);
  if (!files.OwnFileExists(path)) return false;
  auto bytes = files.ReadOwnFile(path);
  if (!bytes) {
    Refuse(engine, slot, path, "it cannot be read");
    return false;
  }
  StagedSave staged = StageSaveFile(engine, *bytes);
  if (!staged.stage) {
    Refuse(engine, slot, path, staged.fault);
    return false;
  }
  Restore(engine, *staged.stage, slot, staged.position);
  return true;
}

}  // namespace mavelt
