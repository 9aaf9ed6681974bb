/*
 * Binds a music plug-in and hands files to it. LoadMusicPlugin fills the entry table in
 * engine.audio.plugin, and its kind stays None when neither DLL offers Open, which turns the other
 * engine calls here into no-ops. Calls into the plug-in go through CallPlugin with the entry
 * concerned. OpenWithMusicPlugin resolves a name to a path first, so a false result leaves the
 * caller free to play the file itself.
 */
#include "audio/music_plugin.h"

#include "core/engine.h"
#include "plugins/plugin_call.h"
#include "plugins/plugin_loader.h"
#include "storage/archive.h"

namespace mavelt {

namespace {

constexpr const char* kNewerPlugin = "mvogg2.dll";
constexpr const char* kOlderPlugin = "mvogg.dll";

template <typename Proc>
Proc Entry(Engine& engine, const char* dll, const char* name) {
  return reinterpret_cast<Proc>(GetPluginProc(engine, dll, name));
}

}  // namespace

void LoadMusicPlugin(Engine& engine) {
  MusicPlugin& p = engine.audio.plugin;
  if (p.tried) return;
  p.tried = true;
  // The first DLL with an Open entry wins. The other entries may stay null, so each is tested
  // before it is called.
  for (const char* dll : {kNewerPlugin, kOlderPlugin}) {
    auto open = Entry<MusicPlugin::OpenProc>(engine, dll, "Open");
    if (!open) continue;
    // Comparing addresses is enough, as dll is a copy of one of the two constants.
    p.kind = dll == kNewerPlugin ? MusicPlugin::Kind::Newer : MusicPlugin::Kind::Older;
    p.open = open;
    p.initialize = Entry<MusicPlugin::InitializeProc>(engine, dll, "Initialize");
    p.finalize = Entry<MusicPlugin::FinalizeProc>(engine, dll, "Finalize");
    p.close = Entry<MusicPlugin::CloseProc>(engine, dll, "Close");
    p.play = Entry<MusicPlugin::PlayProc>(engine, dll, "Play");
    p.play2 = Entry<MusicPlugin::Play2Proc>(engine, dll, "Play2");
    p.isPlaying = Entry<MusicPlugin::IsPlayingProc>(engine, dll, "IsPlaying");
    p.volume = Entry<MusicPlugin::VolumeProc>(engine, dll, "Volume");
    if (p.kind == MusicPlugin::Kind::Newer) {
      p.fade = Entry<MusicPlugin::FadeProc>(engine, dll, "Fade");
    }
    break;
  }
  if (!p.present()) return;
  p.owns.fill(false);
  p.musicChannel = 199;
  if (p.initialize)
    CallPlugin(engine, p.initialize, [&] { return p.initialize(engine.platform.audio); });
}

void FinalizeMusicPlugin(Engine& engine) {
  MusicPlugin& p = engine.audio.plugin;
  if (p.present() && p.finalize) CallPlugin(engine, p.finalize, [&] { return p.finalize(); });
  // Cleared so that a second call does not finalize twice; present() stays true.
  p.finalize = nullptr;
}

bool OpenWithMusicPlugin(Engine& engine, int32_t channel, const std::string& name) {
  MusicPlugin& p = engine.audio.plugin;
  if (!p.present() || !p.open) return false;
  // A loose file goes before an archive entry of the same name.
  if (auto loose = engine.platform.files->Resolve(name, Links::Follow)) {
    return CallPlugin(engine, p.open, [&] { return p.open(channel, loose->c_str(), 0, 0); }) != 0;
  }
  if (!engine.storage.archiveMode) return false;
  auto entry = LocateArchiveEntry(engine, name);
  if (!entry) return false;
  auto archive = ResolveArchivePath(engine, entry->archivePath);
  if (!archive) return false;
  return CallPlugin(engine, p.open, [&] {
           return p.open(channel, archive->c_str(), entry->offset, entry->unpackedSize);
         }) != 0;
}

// 100 gives 0, 50 gives -1250 and 1 gives -2475; 0 drops straight to -10000.
int32_t PluginLevelOfVolume(int32_t volume) {
  return volume == 0 ? -10000 : (volume - 100) * 25;
}

}  // namespace mavelt
