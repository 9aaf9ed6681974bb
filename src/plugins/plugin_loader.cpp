#include "plugins/plugin_loader.h"

#include <dlfcn.h>

#include "base/chars.h"
#include "core/engine.h"
#include "platform/encoding.h"
#include "platform/files.h"

namespace mavelt {

namespace {

constexpr std::string_view kDllSuffix = ".dll";
constexpr std::string_view kSharedObjectSuffix = ".so";
constexpr std::string_view kLibraryPrefix = "lib";

bool EndsWithDll(std::string_view name) {
  return EndsWithNoCase(name, kDllSuffix);
}

}  // namespace

std::vector<std::string> PluginCandidates(Files& files, std::string_view dll_name) {
  std::string_view folder;
  std::string_view base = dll_name.substr(SjisBaseNameStart(dll_name));
  bool absolute = !dll_name.empty() && (dll_name[0] == '\\' || dll_name[0] == '/' ||
                                        (dll_name.size() > 1 && dll_name[1] == ':'));
  if (!absolute) folder = dll_name.substr(0, dll_name.size() - base.size());
  if (base.empty()) return {};
  std::string stem(EndsWithDll(base) ? base.substr(0, base.size() - kDllSuffix.size()) : base);
  std::vector<std::string> out;
  for (std::string candidate : {std::string(folder) + stem + std::string(kSharedObjectSuffix),
                                std::string(folder) + std::string(kLibraryPrefix) + stem +
                                    std::string(kSharedObjectSuffix)}) {
    if (auto path = files.Resolve(candidate)) out.push_back(*path);
  }
  return out;
}

PluginCache::Slot* PluginCache::FindSlot(std::string_view dll_name) {
  for (Slot& s : slots_) {
    if (!s.name.empty() && s.name == dll_name) return &s;
  }
  return nullptr;
}

PluginCache::Slot* PluginCache::FreeSlot() {
  for (Slot& s : slots_) {
    if (s.name.empty()) return &s;
  }
  return nullptr;
}

void* PluginCache::GetProc(Files& files, std::string_view dll_name, const char* entry_name) {
  if (dll_name.empty()) return nullptr;
  Slot* slot = FindSlot(dll_name);
  if (!slot) {
    slot = FreeSlot();
    if (!slot) return nullptr;
    slot->name = std::string(dll_name);
    for (const std::string& path : PluginCandidates(files, dll_name)) {
      // A bare name would make dlopen search the system's folders; keep it in this folder.
      std::string open_path = path.find('/') == std::string::npos ? "./" + path : path;
      slot->module = dlopen(open_path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (slot->module) break;
    }
  }
  if (slot->builtin) return slot->builtin(entry_name);
  if (!slot->module) return nullptr;
  return dlsym(slot->module, entry_name);
}

bool PluginCache::AddBuiltin(std::string_view dll_name, std::function<void*(const char*)> lookup) {
  if (dll_name.empty()) return false;
  Slot* slot = FindSlot(dll_name);
  if (!slot) slot = FreeSlot();
  if (!slot) return false;
  if (slot->module) dlclose(slot->module);
  slot->module = nullptr;
  slot->name = std::string(dll_name);
  slot->builtin = std::move(lookup);
  return true;
}

void PluginCache::ReleaseAll() {
  for (Slot& s : slots_) {
    if (s.module) dlclose(s.module);
    s.module = nullptr;
    s.builtin = nullptr;
    s.name.clear();
  }
}

void* GetPluginProc(Engine& engine, std::string_view dll_name, const char* entry_name) {
  return engine.storage.plugins.GetProc(*engine.platform.files, dll_name, entry_name);
}

}  // namespace mavelt
