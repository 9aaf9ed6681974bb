#pragma once

// The plug-in cache: every plug-in the engine uses is loaded once, by the name the script asked
// for, and kept until the cache is destroyed. A request for x.dll loads the shared object x.so
// or libx.so from the game folder (the requested folder kept for relative names; the base name
// alone for absolute Windows paths). Names are compared byte for byte, so a.dll and A.DLL take
// two slots; a plug-in that fails to load keeps its slot and is not tried again.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/posix/library.h"

namespace mavelt {

struct Engine;
class Files;

constexpr int kPluginSlots = 256;

class PluginCache {
 public:
  PluginCache() = default;
  PluginCache(const PluginCache&) = delete;
  PluginCache& operator=(const PluginCache&) = delete;
  ~PluginCache() { ReleaseAll(); }

  // The entry point of a plug-in, or null (no such plug-in, no free slot, no such entry).
  void* GetProc(Files& files, std::string_view dll_name, const char* entry_name);
  // Unloads every plug-in and empties the cache.
  void ReleaseAll();
  // A plug-in linked into the program: requests for exactly this name are answered by lookup
  // instead of a shared object (the engine's stand-ins for Windows-only plug-ins, and tests).
  // False when no slot is free.
  bool AddBuiltin(std::string_view dll_name, std::function<void*(const char*)> lookup);
  // Called once for every shared object the cache loads, before its first entry is returned.
  void SetOnLoad(std::function<void(const Library&)> onLoad) { onLoad_ = std::move(onLoad); }
  // An entry of a shared object the cache loaded, found by name, or null; the entry's note is
  // kept for NoteOf.
  void* Symbol(const Library& module, const char* entry_name);
  // What a fault during a call of an entry returned here names ("the call of F in the plug-in
  // P"), or null for entries of built-in plug-ins and unknown addresses.
  const std::string* NoteOf(const void* entry) const;

 private:
  struct Slot {
    std::string name;                 // as requested; empty while the slot is free
    std::unique_ptr<Library> module;  // null when loading failed
    std::string path;                 // the host path of the loaded shared object
    std::function<void*(const char*)> builtin;
  };
  Slot* FindSlot(std::string_view dll_name);
  Slot* FreeSlot();
  std::array<Slot, kPluginSlots> slots_;
  std::function<void(const Library&)> onLoad_;
  // Entry address -> its note; the notes stay where they are while the cache lives.
  std::unordered_map<const void*, std::string> notes_;
};

// Host paths (UTF-8) tried for a requested DLL name, in order; empty when the name has no
// usable form.
std::vector<std::string> PluginCandidates(Files& files, std::string_view dll_name);

// The engine's one way to an entry point of a plug-in.
void* GetPluginProc(Engine& engine, std::string_view dll_name, const char* entry_name);

}  // namespace mavelt
