#include "platform/posix/posix_programs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/posix/beneath.h"

extern char** environ;

namespace mavelt {

namespace {

constexpr const char* kOpener = "xdg-open";
constexpr const char* kNoInput = "/dev/null";
// The kernel's name of a descriptor: a program opened beneath its folder is started by it, so
// that what runs is the file that was opened.
constexpr const char* kDescriptorFolder = "/proc/self/fd/";
// Descriptors 0-2 are the child's standard streams.
constexpr int kFirstFreeDescriptor = 3;

// A file below folder opened beneath it (links only while they stay inside), or -1; -2 when the
// path is not below folder, so it is taken as it is.
constexpr int kNotBelow = -2;
int OpenBelow(const std::string& path, const std::string& folder) {
  if (folder.empty() || path.size() <= folder.size() ||
      path.compare(0, folder.size(), folder) != 0 || path[folder.size()] != '/') {
    return kNotBelow;
  }
  return OpenPathBeneath(folder, path, O_PATH | O_CLOEXEC);
}

}  // namespace

PosixPrograms::~PosixPrograms() {
  // Does not block: programs still running carry on after this object is gone.
  ReapFinished();
}

pid_t PosixPrograms::Spawn(const std::vector<std::string>& arguments, const std::string& folder) {
  if (arguments.empty() || arguments[0].empty()) return 0;
  ReapFinished();
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return 0;
  // The program runs in the game's folder and never reads the engine's standard input.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, kNoInput, O_RDONLY, 0);
  pid_t pid = 0;
  // A name with a slash is a path; a bare name is looked up on PATH. A program of the folder is
  // started by a descriptor the child keeps open (an interpreter named by "#!" reads the file
  // through it too).
  const bool path = arguments[0].find('/') != std::string::npos;
  std::string program = arguments[0];
  int below = path ? OpenBelow(program, folder) : kNotBelow;
  int kept = -1;
  if (below >= 0) {
    kept = ::fcntl(below, F_DUPFD, kFirstFreeDescriptor);
    ::close(below);
    program = kDescriptorFolder + std::to_string(kept);
  }
  const int failed =
      below == -1 || (below >= 0 && kept < 0) ? 1
      : path ? posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
             : posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  if (kept >= 0) ::close(kept);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0 || pid <= 0) return 0;
  children_.push_back(pid);
  return pid;
}

int PosixPrograms::Start(const std::vector<std::string>& arguments, const std::string& folder,
                         bool maximised) {
  Record({StartedProgram::Kind::Program, arguments});
  return static_cast<int>(Spawn(arguments, folder));
}

bool PosixPrograms::Running(int handle) {
  if (handle <= 0) return false;
  auto it = std::find(children_.begin(), children_.end(), static_cast<pid_t>(handle));
  // The system may give a reaped pid to another process, so only listed children are asked about.
  // A handle already reaped by a later Spawn ends here.
  if (it == children_.end()) return false;
  int status = 0;
  const pid_t r = ::waitpid(*it, &status, WNOHANG);
  if (r == 0) return true;
  children_.erase(it);
  return false;
}

bool PosixPrograms::Open(const std::string& target, const std::string& folder) {
  Record({StartedProgram::Kind::Document, {target}});
  // The desktop's handler opens a document by name, in a process of its own: it is given the
  // file's own path, found by opening it beneath the folder, so no link on the way leads out.
  std::string opened = target;
  const int below = OpenBelow(target, folder);
  if (below == -1) return false;
  if (below >= 0) {
    char real[PATH_MAX];
    const std::string name = kDescriptorFolder + std::to_string(below);
    const ssize_t n = ::readlink(name.c_str(), real, sizeof(real));
    ::close(below);
    if (n <= 0 || static_cast<size_t>(n) == sizeof(real)) return false;
    opened.assign(real, static_cast<size_t>(n));
  }
  return Spawn({kOpener, opened}, folder) != 0;
}

void PosixPrograms::ReapFinished() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    // Zero means still running and keeps the pid; a child reaped just now, or an error, drops it.
    return ::waitpid(pid, &status, WNOHANG) != 0;
  });
}

}  // namespace mavelt
