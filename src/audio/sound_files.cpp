/*
 * Turns the sound name a player gives into bytes in memory. The extension decides the path: a type
 * the use accepts is read directly, while another goes through its registered plug-in, whose
 * output file in the temp folder is read back and deleted. A missing file or plug-in ends in
 * CannotOpen, which chooses between the error box and a quiet false.
 */
#include "audio/sound_files.h"

#include "audio/audio_messages.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "plugins/plugin_call.h"
#include "storage/archive.h"

namespace mavelt {

namespace {

// A sound press plug-in's entry point: converts the source file into the target file.
using ExpandProc = void (*)(const char* source, const char* target);

constexpr const char* kConvertedWave = "Mvlttmp.wav";
constexpr const char* kConvertedMidi = "Mvlttmp.mid";

// The extension, lowered: after the last `.`, for MIDI after the first.
std::string ExtensionOf(const std::string& name, SoundUse use) {
  // For "song.v2.mid" the MIDI rule yields "v2.mid", which Accepted refuses, while the other uses
  // would get "mid".
  size_t dot = use == SoundUse::Midi ? name.find('.') : name.rfind('.');
  if (dot == std::string::npos) return {};
  return LowerSjisLetters(name.substr(dot + 1));
}

// Expects a lowered extension. Music and CD take anything, even an empty extension, so they never
// reach a plug-in.
bool Accepted(const std::string& ext, SoundUse use) {
  switch (use) {
    case SoundUse::Wave:
      return ext == "wav";
    case SoundUse::Midi:
      return ext == "mid";
    case SoundUse::Channel:
      return ext == "wav" || ext == "ogg";
    case SoundUse::Music:
    case SoundUse::Cd:
      return true;
  }
  return false;
}

bool CannotOpen(Engine& engine, const std::string& name, SoundUse use) {
  if (engine.settings.noloaderror || (use == SoundUse::Channel && engine.settings.nodv)) {
    return false;
  }
  ReportFatalError(engine, text_sjis::kTitleLoad, FormatText(audio_sjis::kFmtCannotOpen, {name}));
}

// The plug-in registered for an extension ("path|extension" entries, exact match), or "".
std::string PluginFor(Engine& engine, const std::string& ext) {
  // The first match wins and entries without a bar are passed over: "conv.dll|nbz" has its bar at
  // 8, so "nbz" is compared from 9 and "conv.dll" returned.
  for (const std::string& entry : engine.settings.soundPressPlugins) {
    size_t bar = entry.find('|');
    if (bar != std::string::npos && entry.compare(bar + 1, std::string::npos, ext) == 0) {
      return entry.substr(0, bar);
    }
  }
  return {};
}

bool Convert(Engine& engine, const std::string& name, const std::string& dll, SoundUse use,
             std::vector<uint8_t>& out) {
  auto expand = reinterpret_cast<ExpandProc>(GetPluginProc(engine, dll, "expand"));
  if (!expand) return false;
  std::string source;
  bool copied = false;
  if (auto loose = engine.platform.files->Resolve(name, Links::Follow)) {
    source = *loose;
  } else {
    source = name;
    // The name goes in, and source is afterwards used as the host path of the temporary copy.
    if (!FetchResourceToTemp(engine, source)) return CannotOpen(engine, name, use);
    copied = true;
  }
  TempFolder& temp = engine.storage.resources.tempFolder;
  temp.Create();
  std::string target =
      temp.path() + "/" + (use == SoundUse::Midi ? kConvertedMidi : kConvertedWave);
  // A file left by an earlier conversion would otherwise pass for this one's result if the plug-in
  // writes nothing.
  RemoveHostFile(target);
  CallPlugin(engine, expand, [&] { expand(source.c_str(), target.c_str()); });
  auto data = ReadHostFile(target);
  RemoveHostFile(target);
  // Only the temporary copy is deleted; a loose file belongs to the game.
  if (copied) RemoveHostFile(source);
  if (!data) return false;
  out = std::move(*data);
  return true;
}

}  // namespace

bool ReadSoundFile(Engine& engine, const std::string& name, SoundUse use,
                   std::vector<uint8_t>& out) {
  std::string ext = ExtensionOf(name, use);
  if (!Accepted(ext, use)) {
    std::string dll = PluginFor(engine, ext);
    if (dll.empty()) return CannotOpen(engine, name, use);
    return Convert(engine, name, dll, use, out);
  }
  if (ReadResource(engine, name, out, Links::Follow)) return true;
  return CannotOpen(engine, name, use);
}

}  // namespace mavelt
