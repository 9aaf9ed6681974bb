#pragma once

// The small files that outlive a run: global variables ("gloval.sav"), read flags
// ("kidoku.dat"), the player's settings ("envdata") and the file and label logs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mavelt {

struct Engine;
struct Variables;
class Serializer;

// Settings of the envdata record that no other part of the engine keeps yet; they are kept here
// so that a run writes back what it read.
struct PersistedSettings {
  std::string fontName;
  std::string cdDrive;
  int32_t voiceAttenuation = 0;
  int32_t effectAttenuation = 0;
  int32_t musicAttenuation = 0;
  int32_t bgmdownmode = 0;
  bool globalsSavedThisWait = false;
  // gloval.sav was there at start but could not be read: it is left alone.
  bool globalsUnreadable = false;
  bool globalsKeptReported = false;
};

// The files' records. Each has one Sync that writes and reads it, so that the two cannot
// drift; a file cut short reads its missing fields as 0 and empty.

// gloval.sav: every variable from the global border up, its number then its text.
struct GlobalVariableRecord {
  Variables& vars;
  int32_t border;  // first global variable, within [0, kVariableCount]
};
void Sync(Serializer& s, GlobalVariableRecord& record);

// kidoku.dat: the read flags as raw bytes; reading fills as many as the file holds.
void Sync(Serializer& s, std::vector<uint8_t>& readFlags);

// envdata, field by field as stored (the automatic-mode wait 0 is stored as 99999).
struct SettingsRecord {
  int32_t fullScreen = 0;
  int32_t soundOn = 0;
  int32_t textSpeed = 0;
  int32_t pageMode = 0;
  std::string fontName;
  int32_t cdOn = 0;
  std::string cdDrive;
  int32_t voiceAttenuation = 0;
  int32_t effectAttenuation = 0;
  int32_t musicAttenuation = 0;
  int32_t readSkip = 0;
  int32_t bgmdownmode = 0;
  std::string saveFolder;
  int32_t automodeTime = 0;
};
void Sync(Serializer& s, SettingsRecord& record);
// The record that the engine's current settings make.
SettingsRecord SettingsOf(const Engine& engine);

// Mvltflog.dat and Mvltllog.dat: a count line, then the quoted, scrambled entries. Written in
// their stored form (upper case, backslashes); read entries are added to the log as it is.
struct NameLogRecord {
  std::vector<std::string>& log;
};
void Sync(Serializer& s, NameLogRecord& record);

// A save folder may not lead out of the save root: no ".." part, no absolute name, no drive
// letter. Empty (no folder) is fine.
bool IsSafeSaveFolder(std::string_view folder);
// `savedir`: sets the save folder and the log names, or refuses the folder with a warning.
void SetSaveFolder(Engine& engine, std::string folder);

// Host path of a file in the save folder (the `savedir` folder inside the run's save root).
std::string SaveFolderPath(Engine& engine, std::string_view name);
// Host path of a file in the run's save root, where the settings file always lives.
std::string SaveRootPath(Engine& engine, std::string_view name);
// Makes the `savedir` folder inside the save root when it is missing, so that no save is lost
// to a missing folder.
void MakeSaveFolder(Engine& engine);

// Writes the read flags, global variables, settings and enabled logs. Each file is written to
// a temporary and renamed over the old one; a file that cannot be written keeps its old
// contents and is reported with a warning.
void SavePersistentData(Engine& engine);
// Writes gloval.sav alone (with `globalon` in effect): before a restart, which reads it again.
void SaveGlobalVariables(Engine& engine);
// Local variables cleared; global ones read from gloval.sav or cleared.
void LoadGlobalVariables(Engine& engine);
// `kidokuskip`: the read-flag array for the whole script, loaded from kidoku.dat.
void CreateReadFlags(Engine& engine);
bool IsRead(const Engine& engine, int32_t position);
// Engine start: the save folder from envdata, then (later) every setting. LoadSettings returns
// the record it applied (nullopt without one), whose menu choices the window then replays.
void LoadSettingsFolder(Engine& engine);
std::optional<SettingsRecord> LoadSettings(Engine& engine);
// After the definition block: the file log and label log when their words were used.
void LoadLogs(Engine& engine);

// The scramble key of the log files' entries: 0xFF never occurs in Shift-JIS, so no entry
// scrambles to a zero byte; the one byte that would scramble to a double quote (0xDD) makes an
// entry that cannot be stored, and such an entry is left out of the file.
constexpr uint8_t kLogKey = 0xFF;

}  // namespace mavelt
