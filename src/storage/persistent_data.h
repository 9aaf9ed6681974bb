#pragma once

// The small files that outlive a run: global variables ("gloval.sav"), read flags
// ("kidoku.dat"), the player's settings ("envdata") and the file and label logs.

#include <cstdint>
#include <string>
#include <string_view>

namespace mavelt {

struct Engine;

// Settings of the envdata record that no other part of the engine keeps yet; they are kept here
// so that a run writes back what it read.
struct PersistedSettings {
  std::string fontName;
  std::string cdDrive;
  int32_t voiceAttenuation = 0;
  int32_t effectAttenuation = 0;
  int32_t musicAttenuation = 0;
  int32_t bgmdownmode = 0;
  int32_t automodeTime = 0;
  bool globalsSavedThisWait = false;
};

// Host path of a file in the save folder (the `savedir` folder inside the run's save root).
std::string SaveFolderPath(Engine& engine, std::string_view name);
// Host path of a file in the run's save root, where the settings file always lives.
std::string SaveRootPath(Engine& engine, std::string_view name);

// Writes the read flags, global variables, settings and enabled logs; unwritable files are
// skipped. Each file is written to a temporary and renamed over the old one.
void SavePersistentData(Engine& engine);
// Local variables cleared; global ones read from gloval.sav or cleared.
void LoadGlobalVariables(Engine& engine);
// `kidokuskip`: the read-flag array for the whole script, loaded from kidoku.dat.
void CreateReadFlags(Engine& engine);
bool IsRead(const Engine& engine, int32_t position);
// Engine start: the save folder from envdata, then (later) every setting.
void LoadSettingsFolder(Engine& engine);
void LoadSettings(Engine& engine);
// After the definition block: the file log and label log when their words were used.
void LoadLogs(Engine& engine);

// The scramble key of the log files' entries: 0xFF never occurs in Shift-JIS, so no entry
// scrambles to a zero byte; the one byte that would scramble to a double quote (0xDD) makes an
// entry that cannot be stored, and such an entry is left out of the file.
constexpr uint8_t kLogKey = 0xFF;

}  // namespace mavelt
