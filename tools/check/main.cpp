// mavelt-check: checks a game's script as the engine would load it, without playing it.

#include <cstdio>
#include <string>
#include <string_view>

#include "check/checker.h"
#include "check/report.h"
#include "platform/build_info.h"
#include "platform/files.h"
#include "platform/posix/posix_files.h"

namespace {

// These values are the tool's contract with calling scripts, and kHelp repeats them in prose, so a
// changed number must be changed there too.
constexpr int kExitClean = 0;
constexpr int kExitProblems = 1;
constexpr int kExitCannotRun = 2;

constexpr const char* kHelp =
    "usage: mavelt-check [--json] [--werror] GAME_DIR\n"
    "Reads the game's script as the engine loads it and reports, without playing, what would\n"
    "stop or mislead a player: unknown words, missing labels and files, arguments the engine\n"
    "would refuse, words in the wrong phase, encodings and more. One line per problem:\n"
    "  FILE:LINE:COLUMN: error|warning|note: MESSAGE (see docs/reference/PAGE.md#word)\n"
    "then a summary line.\n"
    "--json        print the problems and the summary as JSON instead\n"
    "--werror      count warnings as errors for the exit status\n"
    "--help        show this help and exit\n"
    "--version     show the version and exit\n"
    "Exit status: 0 with no error, 1 with errors, 2 when the check cannot run (no such folder,\n"
    "a bad command line). See mavelt-check(1) and the guide's page on checking a game.\n";

// Writes to stderr so that stdout, which may be read as JSON, stays free of error text. It only
// returns the status; main has to pass it on with return.
int UsageError(const std::string& what) {
  std::fprintf(stderr, "mavelt-check: %s (see 'mavelt-check --help')\n", what.c_str());
  return kExitCannotRun;
}

}  // namespace

int main(int argc, char** argv) {
  bool json = false;
  bool werror = false;
  std::string dir;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // Arguments are handled left to right, so "--help" wins over anything after it, but "--bogus
    // --help" already ends with status 2.
    if (!optionsEnded && (a == "--help" || a == "-h")) {
      std::fputs(kHelp, stdout);
      return kExitClean;
    } else if (!optionsEnded && a == "--version") {
      std::fputs(mavelt::VersionText("mavelt-check").c_str(), stdout);
      return kExitClean;
    } else if (!optionsEnded && a == "--json") {
      json = true;
    } else if (!optionsEnded && a == "--werror") {
      werror = true;
    } else if (!optionsEnded && a == "--") {
      // From here on even "--json" is taken as a folder name, which lets "-- -game" check a folder
      // called "-game".
      optionsEnded = true;
    } else if (!optionsEnded && a.starts_with("-") && a.size() > 1) {
      // A lone "-" is one character long, so it fails the size test and is taken as the folder.
      return UsageError("unknown option '" + std::string(a) + "'");
    } else if (dir.empty()) {
      // An empty dir means none given yet, so an empty argument leaves it unset and a later one
      // can still fill it.
      dir = a;
    } else {
      return UsageError("one game folder only");
    }
  }
  if (dir.empty()) return UsageError("no game folder given");
  // Tested before the check starts, so a mistyped path gives status 2 and no report.
  if (!mavelt::IsHostFolder(dir)) return UsageError("no such folder: " + dir);
  mavelt::PosixFiles files(dir);
  const mavelt::CheckResult result = mavelt::CheckGame(files);
  const std::string report =
      json ? mavelt::FormatJson(result, dir) : mavelt::FormatText(result, dir);
  std::fputs(report.c_str(), stdout);
  const mavelt::ProblemCounts counts = mavelt::CountProblems(result);
  // With 0 errors and 3 warnings this gives 0, or 1 under --werror; the report itself is the same
  // either way.
  return counts.errors > 0 || (werror && counts.warnings > 0) ? kExitProblems : kExitClean;
}
