/*
 * Runs child processes with posix_spawn and keeps the pids of those not yet reaped in one list.
 * Start and Open both record the request and go through Spawn, which adds the new pid; Running and
 * ReapFinished take it out once waitpid no longer reports the child as running. The handle given
 * to callers is the pid itself.
 */
#include "platform/posix/posix_programs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

extern char** environ;

namespace mavelt {

namespace {

constexpr const char* kOpener = "xdg-open";
constexpr const char* kNoInput = "/dev/null";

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
  // A name with a slash is a path; a bare name is looked up on PATH.
  const bool path = arguments[0].find('/') != std::string::npos;
  const int failed = path ? posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                          : posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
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
  // True means that xdg-open was started, not that it managed to open the target.
  return Spawn({kOpener, target}, folder) != 0;
}

void PosixPrograms::ReapFinished() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    // Zero means still running and keeps the pid; a child reaped just now, or an error, drops it.
    return ::waitpid(pid, &status, WNOHANG) != 0;
  });
}

}  // namespace mavelt
