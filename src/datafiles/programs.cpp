#include "datafiles/programs.h"

#include "audio/players.h"
#include "base/chars.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/reader.h"
#include "datafiles/datafile_tables.h"
#include "platform/encoding.h"
#include "ui/wait.h"

namespace mavelt {

namespace {

// The two messages with which a started program ends the engine's wait for it (the user
// message base plus 10 and plus 20): go on, or end the program. Here the program's own end
// counts as the first.
constexpr uint32_t kProgramDoneMessage = 0x400 + 10;
constexpr uint32_t kProgramQuitMessage = 0x400 + 20;
// How often a wait looks whether the started program has ended.
constexpr int32_t kProgramPollMs = 10;

constexpr size_t kMinSchemeLength = 2;

bool IsCommandBlank(char c) {
  return c == ' ' || c == '\t';
}

// Host path or bare name (UTF-8) of a command line's program, or "" when it names nothing that
// may be started.
std::string ProgramOf(Engine& engine, const std::string& name_sjis) {
  Files& files = *engine.platform.files;
  if (auto path = files.Resolve(name_sjis)) return *path;
  // A file of the game folder whose link leads out starts nothing, not even a program of that
  // name on the search path.
  if (files.Exists(name_sjis, Links::Follow)) return {};
  if (name_sjis.find_first_of("/\\:") != std::string::npos) return {};
  return SjisToUtf8(name_sjis);
}

// `winexec` command line, wait: with wait nonzero, the script goes on once the program ends
// (or sends the engine its go-on message); its end-the-program message ends the engine.
void CmdWinexec(Engine& engine) {
  const std::string line = ReadStringExpression(engine);
  ReadComma(engine);
  const int32_t wait = ReadNumber(engine);
  StopCd(engine);
  StopMidi(engine);
  StopWave(engine);
  Programs* programs = engine.platform.programs;
  std::vector<std::string> words = SplitCommandLine(line);
  if (!programs || words.empty()) return;
  std::vector<std::string> arguments;
  arguments.push_back(ProgramOf(engine, words[0]));
  for (size_t i = 1; i < words.size(); ++i) arguments.push_back(SjisToUtf8(words[i]));
  if (arguments[0].empty()) return;
  const int handle =
      programs->Start(arguments, engine.platform.files->GameDir(), engine.window.fullScreen != 0);
  if (wait == 0) return;
  bool quit = false;
  Wait(engine, {.done =
                    [&](const Message* handled) {
                      const uint32_t m = handled ? static_cast<uint32_t>(handled->msg) : 0;
                      if (m == kProgramQuitMessage) quit = true;
                      return quit || m == kProgramDoneMessage || !programs->Running(handle);
                    },
                .wakeIn = [] { return kProgramPollMs; }});
  if (quit) throw ProgramEnd{};
}

// `shell` target: a file of the game folder or an address, opened by the desktop; failures are
// ignored.
void CmdShell(Engine& engine) {
  const std::string target = ReadStringExpression(engine);
  Programs* programs = engine.platform.programs;
  if (!programs || target.empty()) return;
  std::string host;
  if (IsAddress(target)) {
    host = SjisToUtf8(target);
  } else if (auto path = engine.platform.files->Resolve(target)) {
    host = *path;
  } else {
    return;
  }
  programs->Open(host, engine.platform.files->GameDir());
}

constexpr CommandEntry kProgramCommands[] = {
    {"winexec", CmdWinexec},
    {"shell", CmdShell},
};

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size() && IsCommandBlank(line[i])) ++i;
  if (i == line.size()) return words;
  // The program: up to the closing quote or the first blank, backslashes as they are.
  std::string program;
  if (line[i] == '"') {
    const size_t close = line.find('"', i + 1);
    const size_t end = close == std::string_view::npos ? line.size() : close;
    program = line.substr(i + 1, end - i - 1);
    i = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && !IsCommandBlank(line[i])) program += line[i++];
  }
  words.push_back(std::move(program));
  for (;;) {
    while (i < line.size() && IsCommandBlank(line[i])) ++i;
    if (i == line.size()) break;
    std::string word;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsCommandBlank(line[i]))) {
      // A two-byte character is taken whole: its second byte may be a backslash.
      if (IsSjisLead(static_cast<unsigned char>(line[i])) && i + 1 < line.size()) {
        word.append(line.substr(i, 2));
        i += 2;
        continue;
      }
      if (line[i] == '\\') {
        size_t slashes = 0;
        while (i < line.size() && line[i] == '\\') {
          ++slashes;
          ++i;
        }
        if (i < line.size() && line[i] == '"') {
          word.append(slashes / 2, '\\');
          if (slashes % 2 == 1) {
            word += '"';
            ++i;
          }
        } else {
          word.append(slashes, '\\');
        }
        continue;
      }
      if (line[i] == '"') {
        if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          word += '"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

bool IsAddress(std::string_view target) {
  const size_t colon = target.find(':');
  if (colon == std::string_view::npos || colon < kMinSchemeLength) return false;
  if (!IsAsciiLetter(static_cast<unsigned char>(target[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(target[i]);
    if (!IsAsciiLetter(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

std::span<const CommandEntry> ProgramCommands() {
  return kProgramCommands;
}

}  // namespace mavelt
