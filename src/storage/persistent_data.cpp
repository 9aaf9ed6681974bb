#include "storage/persistent_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/chars.h"
#include "core/engine.h"
#include "core/limits.h"
#include "core/messages.h"
#include "core/name_log.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "ui/menu_commands.h"

namespace mavelt {

namespace {

constexpr int32_t kAutoModeZeroStored = 99999;
constexpr size_t kMaxLogEntry = 511;

// Reads the record fields of the engine's own files: little-endian int32 and NUL-ended
// strings; whatever is missing at the end reads as 0 or empty.
class RecordReader {
 public:
  explicit RecordReader(const std::vector<uint8_t>& data) : data_(data) {}
  int32_t Int() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<int32_t>(v);
  }
  std::string String() {
    std::string s;
    while (pos_ < data_.size() && data_[pos_] != 0) s += static_cast<char>(data_[pos_++]);
    if (pos_ < data_.size()) ++pos_;
    return s;
  }

 private:
  uint8_t Byte() { return pos_ < data_.size() ? data_[pos_++] : 0; }
  const std::vector<uint8_t>& data_;
  size_t pos_ = 0;
};

class RecordWriter {
 public:
  void Int(int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void String(std::string_view s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
  }
  std::vector<uint8_t> bytes;
};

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

bool WriteFile(Files& files, const std::string& path, const std::vector<uint8_t>& bytes) {
  return files.WriteOwnFile(path, bytes.data(), bytes.size());
}

void SaveLog(Files& files, const std::string& path, const std::vector<std::string>& log) {
  std::string entries;
  size_t count = 0;
  for (const std::string& entry : log) {
    std::string form = LogForm(entry);
    if (form.find(static_cast<char>('"' ^ kLogKey)) != std::string::npos) continue;
    entries += '"';
    for (char c : form) entries += static_cast<char>(static_cast<uint8_t>(c) ^ kLogKey);
    entries += '"';
    ++count;
  }
  std::string text = std::to_string(count) + "\n" + entries;
  files.WriteOwnFile(path, text.data(), text.size());
}

void LoadLog(Files& files, const std::string& path, std::vector<std::string>& log) {
  auto data = files.ReadOwnFile(path);
  if (!data) return;
  size_t p = 0;
  long count = 0;
  std::string head;
  while (p < data->size() && (*data)[p] != '\n') head += static_cast<char>((*data)[p++]);
  count = LeadingDecimal(head, Overflow::Saturate);
  if (p < data->size()) ++p;
  for (long i = 0; i < count; ++i) {
    if (p >= data->size() || (*data)[p] != '"') break;
    ++p;
    std::string entry;
    while (p < data->size() && (*data)[p] != '"')
      entry += static_cast<char>((*data)[p++] ^ kLogKey);
    if (p >= data->size()) break;
    ++p;
    NameLogAdd(log, entry);
  }
}

int32_t Border(const Engine& engine) {
  return engine.vars.firstGlobal;
}

}  // namespace

std::string SaveRootPath(Engine& engine, std::string_view name) {
  return engine.platform.files->SaveDir() + "/" + HostName(name);
}

std::string SaveFolderPath(Engine& engine, std::string_view name) {
  const std::string& folder = engine.settings.saveDir;
  if (folder.empty()) return SaveRootPath(engine, name);
  return engine.platform.files->SaveDir() + "/" + HostName(folder) + "/" + HostName(name);
}

void SavePersistentData(Engine& engine) {
  Interpreter& in = engine.interp;
  if (!engine.settings.saveDir.empty()) {
    // The save folder is made when missing, so that no save is lost to a missing folder.
    std::string folder = engine.platform.files->SaveDir() + "/" + HostName(engine.settings.saveDir);
    engine.platform.files->MakeOwnFolder(folder);
  }
  if (!in.readFlags.empty())
    WriteFile(*engine.platform.files, SaveFolderPath(engine, "kidoku.dat"), in.readFlags);
  if (engine.settings.globalon) {
    RecordWriter w;
    for (int32_t v = std::max(Border(engine), 0); v < kVariableCount; ++v) {
      w.Int(engine.vars.numeric[v]);
      w.String(engine.vars.strings[v]);
    }
    WriteFile(*engine.platform.files, SaveFolderPath(engine, "gloval.sav"), w.bytes);
  }
  const Window& win = engine.window;
  const PersistedSettings& p = engine.persisted;
  RecordWriter env;
  env.Int(win.fullScreen);
  env.Int(win.waveOn);
  env.Int(win.textSpeed);
  env.Int(win.pageMode);
  env.String(p.fontName.empty() ? std::string(text_sjis::kDefaultFontFace) : p.fontName);
  env.Int(win.cdOn);
  env.String(p.cdDrive);
  env.Int(p.voiceAttenuation);
  env.Int(p.effectAttenuation);
  env.Int(p.musicAttenuation);
  env.Int(win.readSkip);
  env.Int(p.bgmdownmode);
  env.String(engine.settings.saveDir);
  env.Int(p.automodeTime == 0 ? kAutoModeZeroStored : p.automodeTime);
  WriteFile(*engine.platform.files, SaveRootPath(engine, "envdata"), env.bytes);
  if (engine.settings.filelog)
    SaveLog(*engine.platform.files, SaveRootPath(engine, engine.settings.fileLogName), in.fileLog);
  if (engine.settings.labellog)
    SaveLog(*engine.platform.files, SaveRootPath(engine, engine.settings.labelLogName),
            in.labelLog);
}

void LoadGlobalVariables(Engine& engine) {
  Variables& vars = engine.vars;
  vars.ClearAll();
  auto data = engine.platform.files->ReadOwnFile(SaveFolderPath(engine, "gloval.sav"));
  if (!data) return;
  RecordReader r(*data);
  for (int32_t v = std::max(Border(engine), 0); v < kVariableCount; ++v) {
    vars.numeric[v] = r.Int();
    vars.strings[v] = r.String();
  }
}

void CreateReadFlags(Engine& engine) {
  Interpreter& in = engine.interp;
  in.readFlags.assign(static_cast<size_t>(std::max(in.script.length, 0)) / 8, 0);
  auto data = engine.platform.files->ReadOwnFile(SaveFolderPath(engine, "kidoku.dat"));
  if (!data) return;
  size_t n = std::min(data->size(), in.readFlags.size());
  std::memcpy(in.readFlags.data(), data->data(), n);
}

bool IsRead(const Engine& engine, int32_t position) {
  const auto& flags = engine.interp.readFlags;
  if (position < 0 || static_cast<size_t>(position) / 8 >= flags.size()) return false;
  return (flags[position / 8] >> (position % 8)) & 1;
}

void LoadSettingsFolder(Engine& engine) {
  auto data = engine.platform.files->ReadOwnFile(SaveRootPath(engine, "envdata"));
  if (!data) return;
  RecordReader r(*data);
  for (int i = 0; i < 4; ++i) r.Int();
  r.String();
  r.Int();
  r.String();
  for (int i = 0; i < 5; ++i) r.Int();
  std::string folder = r.String();
  if (!folder.empty()) engine.settings.saveDir = folder;
}

void LoadSettings(Engine& engine) {
  auto data = engine.platform.files->ReadOwnFile(SaveRootPath(engine, "envdata"));
  if (!data) return;
  RecordReader r(*data);
  PersistedSettings& p = engine.persisted;
  int32_t fullScreen = r.Int();
  int32_t soundOn = r.Int();
  int32_t textSpeed = r.Int();
  int32_t pageMode = r.Int();
  p.fontName = r.String();
  int32_t cdOn = r.Int();
  p.cdDrive = r.String();
  p.voiceAttenuation = r.Int();
  p.effectAttenuation = r.Int();
  p.musicAttenuation = r.Int();
  int32_t readSkip = r.Int();
  p.bgmdownmode = r.Int();
  std::string folder = r.String();
  if (!folder.empty()) engine.settings.saveDir = folder;
  int32_t autoTime = r.Int();
  if (autoTime == kAutoModeZeroStored) {
    p.automodeTime = 0;
  } else if (autoTime != 0) {
    p.automodeTime = autoTime;
  }
  engine.window.readSkip = readSkip;
  Host& host = *engine.platform.host;
  auto post = [&](int id) { host.Post({Msg::Command, static_cast<uint32_t>(id), 0}); };
  if (fullScreen == 1) post(kCmdFullScreen);
  if (soundOn == 0) post(kCmdWaveOff);
  if (cdOn == 0) post(kCmdCdOff);
  if (readSkip == 0) post(kCmdReadSkipOff);
  if (pageMode == 1) post(kCmdPageMode);
  if (textSpeed >= 0 && textSpeed <= 2) post(kCmdTextSlow + textSpeed);
  if (p.fontName.empty() || p.fontName == text_sjis::kDefaultFontFace) post(kCmdDefaultFont);
}

void LoadLogs(Engine& engine) {
  if (engine.settings.filelog)
    LoadLog(*engine.platform.files, SaveRootPath(engine, engine.settings.fileLogName),
            engine.interp.fileLog);
  if (engine.settings.labellog)
    LoadLog(*engine.platform.files, SaveRootPath(engine, engine.settings.labelLogName),
            engine.interp.labelLog);
}

}  // namespace mavelt
