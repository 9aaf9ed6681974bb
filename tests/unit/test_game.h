#pragma once

// A small game run headless in this process: in a folder on disk, or kept in memory when the
// test needs no disk (scripts, expressions, readers), which starts only what such a run needs.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/engine.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "platform/memory_files.h"

namespace mavelt::test {

// Shift-JIS bytes of UTF-8 text, for writing scripts and checking messages.
std::string Sjis(const std::string& utf8);
std::string Utf8(const std::string& sjis);

class TestGame {
 public:
  enum Where { kOnDisk, kInMemory };
  explicit TestGame(Where where = kOnDisk);
  ~TestGame();
  TestGame(const TestGame&) = delete;
  TestGame& operator=(const TestGame&) = delete;

  // The game folder (in memory: a path under which nothing exists on disk).
  const std::string& dir() const { return dir_; }
  // The game's files in memory, or null on disk; the engine's own files stay there between runs.
  MemoryFiles* memory() { return memory_.get(); }
  // Writes a file of the game folder (bytes as given; use Sjis() for Japanese text).
  void Write(const std::string& name, const std::string& bytes);
  // Writes 0.txt with a definition block and a start label around the given lines.
  void Script(const std::string& defineLines, const std::string& startLines);

  // The command tables the next run's engine joins to the vocabulary (default: every folder's).
  void UseCommandTables(std::span<const CommandTable> tables) { tables_ = tables; }
  // A debug window for the next runs (null: none, as headless runs have).
  void UseDebugWindow(DebugWindow* window) { debugWindow_ = window; }
  // Runs the game headless; input is the timed input file's text.
  int Run(const std::string& input = {}, HeadlessOptions options = {});

  Engine& engine() { return *engine_; }
  HeadlessPlatform& host() { return *host_; }
  const RunOutcome& outcome() const { return engine_->outcome; }
  std::string errorTitle() const { return Utf8(engine_->outcome.errorTitle); }
  std::string errorMessage() const { return Utf8(engine_->outcome.errorMessage); }
  std::string errorText() const { return Utf8(engine_->outcome.errorText); }
  int32_t Num(int i) const { return engine_->vars.numeric[i]; }
  std::string Str(int i) const { return Utf8(engine_->vars.strings[i]); }
  // The texts handed to the display-text writer, in UTF-8.
  std::vector<std::string> Written() const;

 private:
  std::string dir_;
  std::unique_ptr<MemoryFiles> memory_;
  std::unique_ptr<Files> files_;
  std::unique_ptr<HeadlessPlatform> host_;
  std::unique_ptr<Engine> engine_;
  std::span<const CommandTable> tables_;
  DebugWindow* debugWindow_ = nullptr;
};

// What a headless run started, one line each: "run|argument|..." or "open|target".
std::vector<std::string> StartedPrograms(TestGame& g);

}  // namespace mavelt::test
