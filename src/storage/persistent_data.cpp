#include "storage/persistent_data.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "base/chars.h"
#include "core/engine.h"
#include "core/limits.h"
#include "core/messages.h"
#include "core/name_log.h"
#include "core/warnings.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "storage/archive.h"
#include "storage/serializer.h"

namespace mavelt {

namespace {

constexpr int32_t kAutoModeZeroStored = 99999;
constexpr size_t kMaxLogEntry = 511;

std::string HostName(std::string_view sjis) {
  std::string name = SjisToUtf8(sjis);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return name;
}

// The canonical form of a log entry: upper case, backslashes; trail bytes of two-byte
// characters are left as they are.
std::string LogForm(std::string_view name) {
  std::string out(name);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (IsSjisLead(c)) {
      ++i;
      continue;
    }
    out[i] = ToAsciiUpper(out[i]);
    if (c == '/') out[i] = '\\';
  }
  if (out.size() > kMaxLogEntry) out.resize(kMaxLogEntry);
  return out;
}

int32_t Border(const Engine& engine) {
  return std::clamp(engine.vars.firstGlobal, 0, kVariableCount);
}

// Reads a persistent file; a missing file is nullopt without a word, an unreadable one (a
// folder, a device, a file too large to be one of ours) nullopt with a warning.
std::optional<std::vector<uint8_t>> ReadPersistentFile(Engine& engine, const std::string& path,
                                                       bool* unreadable = nullptr) {
  Files& files = *engine.platform.files;
  auto data = files.ReadOwnFile(path);
  bool there = !data && files.OwnFileExists(path);
  if (there) ReportWarning(engine, "cannot read " + path + "; it is ignored");
  if (unreadable) *unreadable = there;
  return data;
}

// Writes a persistent file in one piece; on failure the old file stays and the loss is
// reported. A file that already holds these bytes is left alone: most runs change no setting,
// and a rewrite costs two flushes to the disk and changes the game folder, whose listing the
// next start then cannot trust.
void WritePersistentFile(Engine& engine, const std::string& path,
                         const std::vector<uint8_t>& bytes) {
  Files& files = *engine.platform.files;
  if (files.ReadOwnFile(path) == bytes) return;
  std::string error;
  if (!files.WriteOwnFile(path, bytes.data(), bytes.size(), &error)) {
    if (error.empty()) error = "cannot write " + path;
    ReportWarning(engine, error + "; the old file is kept");
  }
}

template <typename Record>
std::vector<uint8_t> Written(Record& record) {
  std::vector<uint8_t> bytes;
  auto s = Serializer::Writer(bytes);
  Sync(s, record);
  return bytes;
}

// Takes a save folder read from a script or the settings file; folders that would lead out
// of the save root are refused with a warning.
bool AcceptableSaveFolder(Engine& engine, const std::string& folder, std::string_view source) {
  if (IsSafeSaveFolder(folder)) return true;
  ReportWarning(engine, "the save folder \"" + SjisToUtf8(folder) + "\" from " +
                            std::string(source) + " leads out of the save folder; it is ignored");
  return false;
}

}  // namespace

bool IsSafeSaveFolder(std::string_view folder) {
  return folder.empty() || IsSafeResourceName(folder);
}

void Sync(Serializer& s, GlobalVariableRecord& r) {
  for (int32_t v = r.border; v < kVariableCount; ++v) {
    s.Int(r.vars.numeric[v]);
    s.String(r.vars.strings[v]);
  }
}

void Sync(Serializer& s, std::vector<uint8_t>& readFlags) {
  s.Bytes(readFlags);
}

void Sync(Serializer& s, SettingsRecord& r) {
  s.Int(r.fullScreen);
  s.Int(r.soundOn);
  s.Int(r.textSpeed);
  s.Int(r.pageMode);
  s.String(r.fontName);
  s.Int(r.cdOn);
  s.String(r.cdDrive);
  s.Int(r.voiceAttenuation);
  s.Int(r.effectAttenuation);
  s.Int(r.musicAttenuation);
  s.Int(r.readSkip);
  s.Int(r.bgmdownmode);
  s.String(r.saveFolder);
  s.Int(r.automodeTime);
}

void Sync(Serializer& s, NameLogRecord& r) {
  // The entries that can be stored: those whose scrambled form holds no double quote.
  std::vector<std::string> entries;
  if (s.writing()) {
    for (const std::string& entry : r.log) {
      std::string form = LogForm(entry);
      if (form.find(static_cast<char>('"' ^ kLogKey)) == std::string::npos)
        entries.push_back(std::move(form));
    }
  }
  int32_t count = static_cast<int32_t>(entries.size());
  s.DecimalLine(count);
  std::string entry;
  for (int32_t i = 0; i < count; ++i) {
    if (s.writing()) entry = entries[i];
    if (!s.Quoted(entry, kLogKey)) break;
    if (s.reading()) {
      if (entry.size() > kMaxLogEntry) entry.resize(kMaxLogEntry);
      NameLogAdd(r.log, entry);
      if (r.log.size() >= static_cast<size_t>(kMaxLoggedNames)) break;
    }
  }
}

SettingsRecord SettingsOf(const Engine& engine) {
  const Window& win = engine.window;
  const PersistedSettings& p = engine.persisted;
  SettingsRecord r;
  r.fullScreen = win.fullScreen;
  r.soundOn = win.waveOn;
  r.textSpeed = win.textSpeed;
  r.pageMode = win.pageMode;
  r.fontName = p.fontName.empty() ? std::string(text_sjis::kDefaultFontFace) : p.fontName;
  r.cdOn = win.cdOn;
  r.cdDrive = p.cdDrive;
  r.voiceAttenuation = p.voiceAttenuation;
  r.effectAttenuation = p.effectAttenuation;
  r.musicAttenuation = p.musicAttenuation;
  r.readSkip = win.readSkip;
  r.bgmdownmode = p.bgmdownmode;
  r.saveFolder = engine.settings.saveDir;
  const int32_t automodeTime = engine.text.autoModeTime;
  r.automodeTime = automodeTime == 0 ? kAutoModeZeroStored : automodeTime;
  return r;
}

std::string SaveRootPath(Engine& engine, std::string_view name) {
  return engine.platform.files->SaveDir() + "/" + HostName(name);
}

std::string SaveFolderPath(Engine& engine, std::string_view name) {
  const std::string& folder = engine.settings.saveDir;
  if (folder.empty()) return SaveRootPath(engine, name);
  return engine.platform.files->SaveDir() + "/" + HostName(folder) + "/" + HostName(name);
}

void MakeSaveFolder(Engine& engine) {
  if (engine.settings.saveDir.empty()) return;
  std::string folder = engine.platform.files->SaveDir() + "/" + HostName(engine.settings.saveDir);
  engine.platform.files->MakeOwnFolder(folder);
}

void SetSaveFolder(Engine& engine, std::string folder) {
  DefineSettings& s = engine.settings;
  std::string logFolder = folder;
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  if (!AcceptableSaveFolder(engine, folder, "savedir")) return;
  // The log names are formed before a trailing backslash is dropped, as games expect.
  s.fileLogName = logFolder + "\\Mvltflog.dat";
  s.labelLogName = logFolder + "\\Mvltllog.dat";
  s.saveDir = std::move(folder);
}

namespace {

void WriteGlobalVariables(Engine& engine) {
  if (!engine.settings.globalon) return;
  PersistedSettings& p = engine.persisted;
  if (p.globalsUnreadable) {
    // Writing the cleared variables over a file that could not be read would lose them.
    if (!p.globalsKeptReported) {
      ReportWarning(engine, SaveFolderPath(engine, "gloval.sav") +
                                " is not written, so that the variables it may hold are kept");
      p.globalsKeptReported = true;
    }
    return;
  }
  GlobalVariableRecord globals{engine.vars, Border(engine)};
  WritePersistentFile(engine, SaveFolderPath(engine, "gloval.sav"), Written(globals));
}

}  // namespace

void SaveGlobalVariables(Engine& engine) {
  if (!engine.interp.scriptFound) return;
  MakeSaveFolder(engine);
  WriteGlobalVariables(engine);
}

void SavePersistentData(Engine& engine) {
  Interpreter& in = engine.interp;
  // A folder that holds no game is not the player's: nothing is written into it.
  if (!in.scriptFound) return;
  MakeSaveFolder(engine);
  if (!in.readFlags.empty())
    WritePersistentFile(engine, SaveFolderPath(engine, "kidoku.dat"), Written(in.readFlags));
  WriteGlobalVariables(engine);
  SettingsRecord settings = SettingsOf(engine);
  WritePersistentFile(engine, SaveRootPath(engine, "envdata"), Written(settings));
  if (engine.settings.filelog) {
    NameLogRecord log{in.fileLog};
    WritePersistentFile(engine, SaveRootPath(engine, engine.settings.fileLogName), Written(log));
  }
  if (engine.settings.labellog) {
    NameLogRecord log{in.labelLog};
    WritePersistentFile(engine, SaveRootPath(engine, engine.settings.labelLogName), Written(log));
  }
}

void LoadGlobalVariables(Engine& engine) {
  Variables& vars = engine.vars;
  vars.ClearAll();
  PersistedSettings& p = engine.persisted;
  p.globalsKeptReported = false;
  auto data =
      ReadPersistentFile(engine, SaveFolderPath(engine, "gloval.sav"), &p.globalsUnreadable);
  if (!data) return;
  auto s = Serializer::Reader(*data);
  GlobalVariableRecord globals{vars, Border(engine)};
  Sync(s, globals);
}

void CreateReadFlags(Engine& engine) {
  Interpreter& in = engine.interp;
  in.readFlags.assign(static_cast<size_t>(std::max(in.script.length, 0)) / 8, 0);
  auto data = ReadPersistentFile(engine, SaveFolderPath(engine, "kidoku.dat"));
  if (!data) return;
  auto s = Serializer::Reader(*data);
  Sync(s, in.readFlags);
}

bool IsRead(const Engine& engine, int32_t position) {
  const auto& flags = engine.interp.readFlags;
  if (position < 0 || static_cast<size_t>(position) / 8 >= flags.size()) return false;
  return (flags[position / 8] >> (position % 8)) & 1;
}

// warn: say so when the file is there but cannot be read (once a start is enough).
std::optional<SettingsRecord> ReadSettingsRecord(Engine& engine, bool warn) {
  auto data = warn ? ReadPersistentFile(engine, SaveRootPath(engine, "envdata"))
                   : engine.platform.files->ReadOwnFile(SaveRootPath(engine, "envdata"));
  if (!data) return std::nullopt;
  auto s = Serializer::Reader(*data);
  SettingsRecord r;
  Sync(s, r);
  return r;
}

void LoadSettingsFolder(Engine& engine) {
  auto r = ReadSettingsRecord(engine, true);
  if (!r || r->saveFolder.empty()) return;
  if (AcceptableSaveFolder(engine, r->saveFolder, "envdata"))
    engine.settings.saveDir = r->saveFolder;
}

std::optional<SettingsRecord> LoadSettings(Engine& engine) {
  auto record = ReadSettingsRecord(engine, false);
  if (!record) return std::nullopt;
  const SettingsRecord& r = *record;
  PersistedSettings& p = engine.persisted;
  p.fontName = r.fontName;
  p.cdDrive = r.cdDrive;
  p.voiceAttenuation = r.voiceAttenuation;
  p.effectAttenuation = r.effectAttenuation;
  p.musicAttenuation = r.musicAttenuation;
  p.bgmdownmode = r.bgmdownmode;
  // A refused folder was reported when the folder was first read.
  if (!r.saveFolder.empty() && IsSafeSaveFolder(r.saveFolder))
    engine.settings.saveDir = r.saveFolder;
  // After the definition block: a stored wait replaces what `automode_time` set there.
  if (r.automodeTime == kAutoModeZeroStored) {
    engine.text.autoModeTime = 0;
  } else if (r.automodeTime != 0) {
    engine.text.autoModeTime = r.automodeTime;
  }
  engine.window.readSkip = r.readSkip;
  return record;
}

void LoadLogs(Engine& engine) {
  auto load = [&](const std::string& name, std::vector<std::string>& log) {
    auto data = ReadPersistentFile(engine, SaveRootPath(engine, name));
    if (!data) return;
    auto s = Serializer::Reader(*data);
    NameLogRecord record{log};
    Sync(s, record);
  };
  if (engine.settings.filelog) load(engine.settings.fileLogName, engine.interp.fileLog);
  if (engine.settings.labellog) load(engine.settings.labelLogName, engine.interp.labelLog);
}

}  // namespace mavelt
