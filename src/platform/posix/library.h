#pragma once

// Shared objects loaded at run time: plug-ins standing in for Windows DLLs, and the program's
// own optional modules.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mavelt {

class Files;

class Library {
 public:
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Loads a shared object by host path (never searched in the system's folders: a bare name is
  // taken in the current folder); null with *error (when given) on failure. A resident object
  // stays mapped after the Library is gone, for code whose libraries leave threads running
  // (FluidSynth's OpenMP workers).
  static std::unique_ptr<Library> Open(const std::string& host_path, std::string* error = nullptr,
                                       bool resident = false);
  // The address of an exported symbol, or null.
  void* Symbol(const char* name) const;

 private:
  explicit Library(void* handle) : handle_(handle) {}
  void* handle_;
};

// The folder of the running program's file (for the modules installed beside it); "." when
// it cannot be found.
std::string ProgramFolder();
// One of the program's own modules (name like "mavelt-sdl.so"): beside the program, then in
// ../lib/mavelt from it. Null with the last *error (when given) when neither loads.
std::unique_ptr<Library> OpenProgramModule(std::string_view name, std::string* error = nullptr,
                                           bool resident = false);

// Host paths (UTF-8) tried for a requested DLL name, in order: x.dll finds x.so, then libx.so,
// in the requested folder for relative names and in the game folder for absolute Windows paths.
// Empty when the name has no usable form.
std::vector<std::string> LibraryCandidates(Files& files, std::string_view dll_name);
// The first candidate that is a whole shared object of this machine inside the game folder and
// loads (*loaded_path, when given, is its host path), or null. The first load starts
// WatchFaults; a fault in a plug-in's initialisers is noted as its loading.
std::unique_ptr<Library> OpenLibraryForDll(Files& files, std::string_view dll_name,
                                           std::string* loaded_path = nullptr);

}  // namespace mavelt
