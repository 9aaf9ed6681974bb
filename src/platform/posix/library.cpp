#include "platform/posix/library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <climits>

#include "base/chars.h"
#include "platform/files.h"
#include "platform/posix/beneath.h"
#include "platform/posix/fault_note.h"
#include "platform/posix/shared_object.h"

namespace mavelt {

namespace {

constexpr std::string_view kDllSuffix = ".dll";
constexpr std::string_view kSharedObjectSuffix = ".so";
constexpr std::string_view kLibraryPrefix = "lib";
constexpr std::string_view kInstalledModuleFolder = "/../lib/mavelt/";
// What the dynamic loader is given for a file already open: the kernel's name of the descriptor,
// so that the file loaded is the one opened and checked.
constexpr std::string_view kDescriptorFolder = "/proc/self/fd/";

bool EndsWithDll(std::string_view name) {
  return EndsWithNoCase(name, kDllSuffix);
}

// Whether a loaded object goes by this name. The loader answers a name it knows with the object
// loaded under it, and descriptor numbers come again once closed (an object that cannot be
// unloaded keeps its name for good).
bool LoadedUnder(const std::string& name) {
  struct Search {
    const std::string* name;
    bool found;
  } search{&name, false};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        s->found = info->dlpi_name && *s->name == info->dlpi_name;
        return s->found ? 1 : 0;
      },
      &search);
  return search.found;
}

constexpr int kNameAttempts = 64;

// A descriptor of the same file whose kernel name no loaded object goes by (fd is closed), or -1.
int WithFreshName(int fd) {
  for (int attempt = 0; fd >= 0 && attempt < kNameAttempts; ++attempt) {
    if (!LoadedUnder(std::string(kDescriptorFolder) + std::to_string(fd))) return fd;
    const int other = ::fcntl(fd, F_DUPFD_CLOEXEC, fd + 1);
    ::close(fd);
    fd = other;
  }
  if (fd >= 0) ::close(fd);
  return -1;
}

}  // namespace

Library::~Library() {
  if (handle_) dlclose(handle_);
}

std::unique_ptr<Library> Library::Open(const std::string& host_path, std::string* error,
                                       bool resident) {
  // A bare name would make dlopen search the system's folders; keep it in this folder.
  std::string path = host_path.find('/') == std::string::npos ? "./" + host_path : host_path;
  // RTLD_NOW makes unresolved functions fail here rather than at their first call; RTLD_LOCAL
  // keeps the symbols from satisfying libraries loaded later.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | (resident ? RTLD_NODELETE : 0));
  if (!handle) {
    if (error) {
      // dlerror clears its message when read, so it is called once and kept.
      const char* why = dlerror();
      *error = why ? why : "cannot load " + host_path;
    }
    return nullptr;
  }
  return std::unique_ptr<Library>(new Library(handle));
}

void* Library::Symbol(const char* name) const {
  return dlsym(handle_, name);
}

std::string ProgramFolder() {
  char buffer[PATH_MAX];
  // readlink writes no terminator, so its count n sets the string's length.
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::unique_ptr<Library> OpenProgramModule(std::string_view name, std::string* error,
                                           bool resident) {
  std::string folder = ProgramFolder();
  // From /usr/bin the second path is /usr/bin/../lib/mavelt/NAME. A second failure overwrites the
  // first one's error.
  for (const std::string& path :
       {folder + "/" + std::string(name),
        folder + std::string(kInstalledModuleFolder) + std::string(name)}) {
    if (auto library = Library::Open(path, error, resident)) return library;
  }
  return nullptr;
}

std::vector<std::string> LibraryCandidates(Files& files, std::string_view dll_name) {
  std::string_view folder;
  std::string_view base = dll_name.substr(SjisBaseNameStart(dll_name));
  bool absolute = !dll_name.empty() && (dll_name[0] == '\\' || dll_name[0] == '/' ||
                                        (dll_name.size() > 1 && dll_name[1] == ':'));
  // An absolute name keeps only its base: C:\dir\x.dll tries x.so and libx.so, while sub\x.dll
  // tries them under sub.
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

std::unique_ptr<Library> OpenLibraryForDll(Files& files, std::string_view dll_name,
                                           std::string* loaded_path) {
  for (const std::string& path : LibraryCandidates(files, dll_name)) {
    // Opened beneath the game folder, checked whole, and loaded by its descriptor: what is
    // loaded is what was checked, and a planted link cannot point the loader out of the folder.
    const int fd = WithFreshName(OpenPathBeneath(files.GameDir(), path, O_RDONLY | O_CLOEXEC));
    if (fd < 0) continue;
    std::unique_ptr<Library> library;
    if (IsWholeSharedObject(fd)) {
      // Loading runs the plug-in's own initialisers.
      WatchFaults();
      const std::string loading = "the loading of the plug-in " + path;
      FaultNote note(&loading);
      library = Library::Open(std::string(kDescriptorFolder) + std::to_string(fd));
    }
    ::close(fd);
    if (library) {
      if (loaded_path) *loaded_path = path;
      return library;
    }
  }
  return nullptr;
}

}  // namespace mavelt
