// The definition block's setting words: each sets one engine-wide setting read elsewhere.

#include <algorithm>

#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/reader.h"
#include "platform/encoding.h"

namespace mavelt {

namespace {

// The limit counts bytes, and a text that already fits is returned unchanged.
std::string Clip(std::string s) {
  if (s.size() > kMaxSettingText) s.resize(kMaxSettingText);
  return s;
}

// Adds one name to a plug-in list. A full list is a fatal error with the message the caller
// passes, and a name given twice is stored twice. LowerSjisLetters leaves two-byte characters
// alone, whose second byte may look like a letter.
void Register(Engine& engine, std::vector<std::string>& list, std::string_view overflow) {
  std::string entry = ReadStringExpression(engine);
  if (list.size() >= kMaxRegistrations) ReportFatalError(engine, text_sjis::kTitleError, overflow);
  list.push_back(LowerSjisLetters(std::move(entry)));
}

// The text is kept in the settings and also handed to the host at once.
void CmdCaption(Engine& engine) {
  engine.settings.caption = ReadStringExpression(engine);
  engine.platform.host->SetCaption(engine.settings.caption);
}

// Both strings are read before either is stored, and each is clipped on its own.
void CmdVersionstr(Engine& engine) {
  std::string first = ReadStringExpression(engine);
  ReadComma(engine);
  std::string second = ReadStringExpression(engine);
  engine.window.versionLine = Clip(std::move(first));
  engine.window.versionSecondLine = Clip(std::move(second));
}

void CmdSavenumber(Engine& engine) {
  engine.settings.savenumber = ReadNumber(engine);
}
void CmdMaxkaisoupage(Engine& engine) {
  engine.settings.maxkaisoupage = ReadNumber(engine);
}

// The folder goes through SetSaveFolder instead of being stored here, so what follows from a
// change of folder stays in one place.
void CmdSavedir(Engine& engine) {
  SetSaveFolder(engine, ReadStringExpression(engine));
}

void CmdDefaultfont(Engine& engine) {
  engine.settings.defaultFont = Clip(ReadStringExpression(engine));
}

void CmdSpi(Engine& engine) {
  Register(engine, engine.settings.pictureDecoders, text_sjis::kMsgTooManySpi);
}
void CmdSoundpressplgin(Engine& engine) {
  Register(engine, engine.settings.soundPressPlugins, text_sjis::kMsgTooManySoundPress);
}

// Only records the name; nothing is loaded at this point. Unlike the default font's name it is not
// clipped.
void CmdDllfont(Engine& engine) {
  engine.settings.fontDll = ReadStringExpression(engine);
}

// `dsound`: the sound device is opened once for the process; asking again changes nothing.
void CmdDsound(Engine& engine) {}

// Defines a handler that sets one flag to 1. It reads no argument, and repeating the word changes
// nothing. The field is a path below Engine, so a flag may live outside the settings.
#define MAVELT_FLAG(name, field)    \
  void Cmd_##name(Engine& engine) { \
    engine.field = 1;               \
  }
// A new flag needs its field, a line here and a row in the table below. Without the row the
// handler is never reached. `ctrlalt`, `english` and `zenkakko` set fields of the window and the
// interpreter, the others fields of the settings.
MAVELT_FLAG(globalon, settings.globalon)
MAVELT_FLAG(noloaderror, settings.noloaderror)
MAVELT_FLAG(nodv, settings.nodv)
MAVELT_FLAG(englishdialog, settings.englishdialog)
MAVELT_FLAG(filelog, settings.filelog)
MAVELT_FLAG(labellog, settings.labellog)
MAVELT_FLAG(jpegmode, settings.jpegmode)
MAVELT_FLAG(mode_wave_demo, settings.modeWaveDemo)
MAVELT_FLAG(mode_kanade, settings.modeKanade)
MAVELT_FLAG(mode_saya, settings.modeSaya)
MAVELT_FLAG(mode_ext, settings.modeExt)
MAVELT_FLAG(usewheel, settings.usewheel)
MAVELT_FLAG(useescspc, settings.useescspc)
MAVELT_FLAG(clickskippage, settings.clickskippage)
MAVELT_FLAG(delbgmvol, settings.delbgmvol)
MAVELT_FLAG(ctrlalt, window.ctrlAltSkip)
MAVELT_FLAG(english, interp.modes.english)
MAVELT_FLAG(zenkakko, interp.modes.zenkakko)
#undef MAVELT_FLAG

constexpr CommandEntry kDefineSettingCommands[] = {
    {"caption", CmdCaption},
    {"versionstr", CmdVersionstr},
    {"savenumber", CmdSavenumber},
    {"maxkaisoupage", CmdMaxkaisoupage},
    {"savedir", CmdSavedir},
    {"defaultfont", CmdDefaultfont},
    {"spi", CmdSpi},
    {"soundpressplgin", CmdSoundpressplgin},
    {"dllfont", CmdDllfont},
    {"dsound", CmdDsound},
    {"globalon", Cmd_globalon},
    {"noloaderror", Cmd_noloaderror},
    {"nodv", Cmd_nodv},
    {"englishdialog", Cmd_englishdialog},
    {"filelog", Cmd_filelog},
    {"labellog", Cmd_labellog},
    {"jpegmode", Cmd_jpegmode},
    {"mode_wave_demo", Cmd_mode_wave_demo},
    {"mode_kanade", Cmd_mode_kanade},
    {"mode_saya", Cmd_mode_saya},
    {"mode_ext", Cmd_mode_ext},
    {"usewheel", Cmd_usewheel},
    {"useescspc", Cmd_useescspc},
    {"clickskippage", Cmd_clickskippage},
    {"delbgmvol", Cmd_delbgmvol},
    {"ctrlalt", Cmd_ctrlalt},
    {"english", Cmd_english},
    {"zenkakko", Cmd_zenkakko},
};

}  // namespace

// The span refers to a table with static storage, so it stays valid for the whole run. The
// handlers do not test the phase themselves; the dispatcher does that from the vocabulary before
// it calls them.
std::span<const CommandEntry> DefineSettingCommands() {
  return kDefineSettingCommands;
}

}  // namespace mavelt
