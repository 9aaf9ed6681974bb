// mavelt: plays a game in a window, or runs it headless for tests and authors.

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/script.h"
#include "core/startup.h"
#include "debug/state_dump.h"
#include "platform/build_info.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/game_list.h"
#include "platform/headless/headless_platform.h"
#include "platform/launcher.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/save_root.h"
#include "platform/window_module.h"

namespace {

// Besides command-line mistakes, this status is returned for a missing display, an unreadable
// input script and a WAV or dump file that cannot be written. In the last two cases it replaces
// the code the run itself ended with.
constexpr int kExitUsage = 2;

constexpr const char* kHelp =
    "usage: mavelt [GAME_DIR]\n"
    "       mavelt --headless [options] GAME_DIR\n"
    "Plays the visual novel in GAME_DIR (default: the current folder) in a window.\n"
    "\n"
    "  --headless          run without a window, on a virtual clock (for tests and authors)\n"
    "  --input FILE        headless: timed input, one event a line (\"TIME_MS EVENT ARGS\")\n"
    "  --until-ms N        headless: stop when the virtual clock reaches N ms\n"
    "  --dump FILE         headless: write the engine's observable state as JSON at exit\n"
    "  --snapshot MS:PNG   headless: write the window's picture at MS (or end:PNG); repeatable\n"
    "  --audio-out WAV     headless: write everything the run played as a WAV file\n"
    "  --save-dir DIR      where saves, settings and logs go (default: the game folder when\n"
    "                      writable, else $XDG_DATA_HOME/mavelt/NAME-HASH)\n"
    "  --help              show this help and exit\n"
    "  --version           show the version, the build and the libraries, and exit\n"
    "\n"
    "Exit status: 0 after a normal end, 1 after an error box, 2 for a bad command line.\n"
    "The guide and the reference: docs/guide and docs/reference of the source, installed in\n"
    "/usr/share/doc/mavelt/; see also mavelt(1), mavelt-arc(1) and mavelt-check(1).\n";

// Shared by the launcher and the opening of the game window, so both report a missing display in
// the same words.
constexpr const char* kNoDisplay =
    "mavelt: no display found (DISPLAY and WAYLAND_DISPLAY are unset or unusable); use "
    "--headless to run without a window\n";

// A command-line mistake: one line, with the way to the help.
int UsageError(const std::string& what) {
  // The status is returned so that callers can report and leave in one statement. The value helper
  // in main ignores it and returns false instead.
  std::fprintf(stderr, "mavelt: %s (see 'mavelt --help')\n", what.c_str());
  return kExitUsage;
}

// The longest virtual time a headless run can be given: waits compare times as signed 32-bit
// differences, so later moments would read as past ones.
constexpr unsigned long long kMaxVirtualMs = 2147483647;

// A time in milliseconds: decimal digits only, at most kMaxVirtualMs.
bool ParseMs(const std::string& text, uint32_t& out) {
  // Ten digits are the length of kMaxVirtualMs, so the sum below stays far inside 64 bits. Leading
  // zeros count too: "00000000005" has eleven digits and is refused.
  if (text.empty() || text.size() > 10) return false;
  unsigned long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  // Catches ten-digit values over the limit: "2147483648" passes the length and digit tests and
  // fails here. On failure out keeps its old value.
  if (v > kMaxVirtualMs) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

// The folder a file is to be written in exists (checked before the run, not after it).
bool FolderOfExists(const std::string& path) {
  // Only the part before the last slash is tested: "shots/a.png" asks for "shots". A bare name
  // goes to the current folder, which needs no test, and "/a.png" would leave an empty text, so
  // the root is named instead.
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  return mavelt::IsHostFolder(slash == 0 ? std::string("/") : path.substr(0, slash));
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  std::string gameDir, inputPath, dumpPath, saveDir, audioOutPath;
  // The first option given that only a headless run understands.
  std::string headlessOption;
  mavelt::HeadlessOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the argument after the option and moves i past it, so the loop does not read it again
    // as an option or as the game folder. The text is taken as it stands: "--dump --headless"
    // names a file "--headless" and does not switch the mode.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        UsageError(a + " needs a value");
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    // Only remembered here, because --headless may still follow: "--dump x.json --headless game"
    // is accepted. --save-dir is not in the list since it works in both modes.
    if (headlessOption.empty() && (a == "--input" || a == "--dump" || a == "--until-ms" ||
                                   a == "--snapshot" || a == "--audio-out")) {
      headlessOption = a;
    }
    if (a == "--headless") {
      headless = true;
    } else if (a == "--input") {
      if (!value(inputPath)) return kExitUsage;
    } else if (a == "--dump") {
      if (!value(dumpPath)) return kExitUsage;
    } else if (a == "--save-dir") {
      if (!value(saveDir)) return kExitUsage;
    } else if (a == "--audio-out") {
      if (!value(audioOutPath)) return kExitUsage;
      // Recording has to be asked for before the run: the options are handed to the headless
      // platform when it is built, and the path is used only afterwards.
      options.recordAudio = true;
    } else if (a == "--until-ms") {
      if (!value(v)) return kExitUsage;
      uint32_t ms = 0;
      if (!ParseMs(v, ms)) {
        return UsageError("bad --until-ms '" + v + "': give milliseconds from 0 to " +
                          std::to_string(kMaxVirtualMs));
      }
      options.untilMs = ms;
    } else if (a == "--snapshot") {
      if (!value(v)) return kExitUsage;
      // The first colon splits the value, so the file name may hold more of them: "500:a:b.png"
      // means 500 ms and "a:b.png".
      size_t colon = v.find(':');
      if (colon == std::string::npos) {
        return UsageError("--snapshot wants MS:PNG or end:PNG");
      }
      std::string when = v.substr(0, colon);
      if (when == "end") {
        // A snapshot without a time stands for the end of the run.
        options.snapshots.push_back({std::nullopt, v.substr(colon + 1)});
      } else {
        uint32_t ms = 0;
        if (!ParseMs(when, ms)) {
          return UsageError("bad snapshot time '" + when + "'");
        }
        options.snapshots.push_back({ms, v.substr(colon + 1)});
      }
    } else if (a == "--help" || a == "-h") {
      // Help and version leave from inside the loop, so a mistake earlier on the line is reported
      // first and anything later is not looked at.
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--version") {
      std::fputs(mavelt::VersionText("mavelt").c_str(), stdout);
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      // A game folder whose name starts with a dash has to be given with a path, such as
      // "./-game".
      return UsageError("unknown option '" + a + "'");
    } else if (gameDir.empty()) {
      gameDir = a;
    } else {
      return UsageError("one game folder only ('" + gameDir + "' and '" + a + "' given)");
    }
  }
  // Can only be decided once the whole line is read, since the options may come in either order.
  if (!headless && !headlessOption.empty()) {
    return UsageError(headlessOption + " works only with --headless");
  }
  for (const auto& snapshot : options.snapshots) {
    if (!FolderOfExists(snapshot.second)) {
      std::fprintf(stderr, "mavelt: no folder for the snapshot %s\n", snapshot.second.c_str());
      return kExitUsage;
    }
  }
  if (!dumpPath.empty() && !FolderOfExists(dumpPath)) {
    std::fprintf(stderr, "mavelt: no folder for the dump %s\n", dumpPath.c_str());
    return kExitUsage;
  }
  // Noted before the default is filled in: a "." typed by the user counts as a choice and skips
  // the launcher, while no argument at all may open it.
  const bool gameDirGiven = !gameDir.empty();
  if (gameDir.empty()) gameDir = ".";
  // Started without a game where the current folder holds none: the launcher lets the player
  // pick one of the games played before, or open a game folder.
  if (!headless && !gameDirGiven) {
    // The second folder is the one for saves. It is not settled yet, and looking for a script does
    // not depend on it, so the game folder is given twice.
    mavelt::PosixFiles here(gameDir, gameDir);
    if (!mavelt::HoldsScript(here)) {
      std::string chosen, error;
      // Held in a local vector because the loaded list is a temporary, and the request stores only
      // a pointer: the vector must live until RunLauncher returns.
      std::vector<mavelt::PlayedGame> games =
          mavelt::GameList::Load(mavelt::GameList::DefaultPath()).games();
      mavelt::LauncherRequest request;
      request.games = &games;
      // The same test that the current folder just failed, so the launcher and this check agree on
      // what a game is.
      request.holdsGame = [](const std::string& folder) {
        mavelt::PosixFiles files(folder, folder);
        return mavelt::HoldsScript(files);
      };
      request.startFolder = mavelt::LauncherStartFolder();
      switch (mavelt::RunLauncher(request, chosen, error)) {
        case mavelt::LauncherResult::Chosen:
          // Execution goes on below, where the chosen folder passes the same checks as one from
          // the command line.
          gameDir = chosen;
          break;
        case mavelt::LauncherResult::Closed:
          // Closing the launcher without a choice is a normal end, not an error.
          return 0;
        case mavelt::LauncherResult::NoDisplay:
          std::fputs(kNoDisplay, stderr);
          return kExitUsage;
        case mavelt::LauncherResult::Failed:
          std::fprintf(stderr, "mavelt: cannot open the launcher: %s\n", error.c_str());
          return 1;
      }
    }
  }
  // Tested before any save folder is made, so a mistyped game folder leaves no new folders behind.
  if (!mavelt::IsHostFolder(gameDir)) {
    std::fprintf(stderr, "mavelt: %s is not a game folder\n", gameDir.c_str());
    return kExitUsage;
  }
  if (!saveDir.empty() && !mavelt::MakeHostFolders(saveDir)) {
    std::fprintf(stderr, "mavelt: cannot make the save folder %s\n", saveDir.c_str());
    return kExitUsage;
  }
  // Without --save-dir: the game folder when it is writable, else the user's data folder.
  if (saveDir.empty()) saveDir = mavelt::DefaultSaveRoot(gameDir);
  // Declared ahead of the platform and the engine, so it is destroyed after both.
  mavelt::PosixFiles files(gameDir, saveDir);

  if (headless) {
    if (!inputPath.empty()) {
      std::string error;
      std::optional<std::string> source = mavelt::ReadUserFile(inputPath);
      if (!source) {
        std::fprintf(stderr, "mavelt: cannot read %s\n", inputPath.c_str());
        return kExitUsage;
      }
      // The events go into the options, so this must come before the options are moved into the
      // platform.
      if (!mavelt::ParseInputScript(*source, options.events, error)) {
        std::fprintf(stderr, "mavelt: %s: %s\n", inputPath.c_str(), error.c_str());
        return kExitUsage;
      }
    }
    // The options are moved from here and must not be read afterwards.
    mavelt::HeadlessPlatform host(files, std::move(options));
    // Made after the host and therefore destroyed before it, which the audio state needs: its
    // destructor may still call the platform's sound output.
    auto engine = std::make_unique<mavelt::Engine>(host.platform());
    int code = mavelt::RunProgram(*engine);
    host.FinishSnapshots();
    if (!audioOutPath.empty() && !host.audio().WriteWav(audioOutPath)) {
      std::fprintf(stderr, "mavelt: cannot write %s\n", audioOutPath.c_str());
      return kExitUsage;
    }
    if (!dumpPath.empty()) {
      // Reads the engine and the host after the run, so both have to be alive still.
      std::string json =
          mavelt::DumpStateJson(*engine, host.shownBoxes(), host.events().unusedAnswers());
      std::unique_ptr<mavelt::WriteStream> out = mavelt::CreateHostFile(dumpPath);
      bool written = out && out->Write(json.data(), json.size());
      // Close is tested before the result of Write, so the stream is closed even after a failed
      // write, and a failure that shows only on closing also counts as a failed dump.
      if (!out || !out->Close() || !written) {
        std::fprintf(stderr, "mavelt: cannot write %s\n", dumpPath.c_str());
        return kExitUsage;
      }
    }
    return code;
  }

  std::string error;
  bool noDisplay = false;
  auto window = mavelt::WindowBackEnd::Open(files, error, &noDisplay);
  // Tested before the null window, because a missing display gets its own advice and status 2,
  // while other failures print the error text and return 1.
  if (noDisplay) {
    std::fputs(kNoDisplay, stderr);
    return kExitUsage;
  }
  if (!window) {
    std::fprintf(stderr, "mavelt: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  // The launcher lists the game from now on, under its caption once the game has set one.
  const std::string gameList = mavelt::GameList::DefaultPath();
  // Recorded before the run, so the entry exists even if the program does not come back from it.
  if (mavelt::HoldsScript(files)) mavelt::RecordPlayedGame(gameList, gameDir, "");
  auto engine = std::make_unique<mavelt::Engine>(window->platform());
  const int code = mavelt::RunProgram(*engine);
  // Recorded again after the run, while the engine still holds the caption. The engine keeps it in
  // Shift-JIS, and the list is given UTF-8.
  if (engine->interp.scriptFound) {
    mavelt::RecordPlayedGame(gameList, gameDir, mavelt::SjisToUtf8(engine->settings.caption));
  }
  return code;
}
