/*
 * Finds plug-in entry points by name, loading each library on its first request. GetPluginProc
 * passes the request to the engine's cache, where GetProc finds or fills a slot and then asks
 * either its built-in lookup or its shared object. Entries from shared objects pass through
 * Symbol, which records the note that NoteOf later returns.
 */
#include "plugins/plugin_loader.h"

#include "core/engine.h"
#include "platform/files.h"
#include "platform/posix/library.h"

namespace mavelt {

std::vector<std::string> PluginCandidates(Files& files, std::string_view dll_name) {
  return LibraryCandidates(files, dll_name);
}

PluginCache::Slot* PluginCache::FindSlot(std::string_view dll_name) {
  for (Slot& s : slots_) {
    // Free slots have empty names, so without the first test an empty request would match one.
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
    slot->module = OpenLibraryForDll(files, dll_name, &slot->path);
    // The slot already holds its module and path here, so a callback that calls Symbol gets its
    // entries noted too.
    if (slot->module && onLoad_) onLoad_(*slot->module);
  }
  if (slot->builtin) return slot->builtin(entry_name);
  if (!slot->module) return nullptr;
  return Symbol(*slot->module, entry_name);
}

void* PluginCache::Symbol(const Library& module, const char* entry_name) {
  void* entry = module.Symbol(entry_name);
  if (!entry) return nullptr;
  for (const Slot& s : slots_) {
    // Modules are matched by address; one that no slot owns still yields its entry, but without a
    // note.
    if (s.module.get() != &module) continue;
    // An address that already has a note keeps it, so pointers handed out by NoteOf stay valid as
    // the map grows.
    notes_.try_emplace(entry,
                       "the call of " + std::string(entry_name) + " in the plug-in " + s.path);
    break;
  }
  return entry;
}

const std::string* PluginCache::NoteOf(const void* entry) const {
  auto it = notes_.find(entry);
  return it == notes_.end() ? nullptr : &it->second;
}

bool PluginCache::AddBuiltin(std::string_view dll_name, std::function<void*(const char*)> lookup) {
  if (dll_name.empty()) return false;
  Slot* slot = FindSlot(dll_name);
  if (!slot) slot = FreeSlot();
  if (!slot) return false;
  // A built-in takes over a slot of the same name, dropping any shared object held there.
  slot->module.reset();
  slot->name = std::string(dll_name);
  slot->builtin = std::move(lookup);
  return true;
}

void PluginCache::ReleaseAll() {
  notes_.clear();
  for (Slot& s : slots_) {
    s.module.reset();
    s.path.clear();
    s.builtin = nullptr;
    // Clearing the name is what makes the slot free again.
    s.name.clear();
  }
}

void* GetPluginProc(Engine& engine, std::string_view dll_name, const char* entry_name) {
  return engine.plugins.cache.GetProc(*engine.platform.files, dll_name, entry_name);
}

}  // namespace mavelt
