/*
 * Sets up a throwaway game, runs it headless in this process and keeps the finished engine for a
 * test to inspect. Write and Script fill the memory store or the temporary folder, and Run builds
 * a new platform and engine over those files, so files carry over from run to run while the engine
 * is replaced. Written and StartedPrograms read what the last run left and need a Run before them.
 */
#include "test_game.h"
#include "platform/posix/posix_files.h"
#include "registry/command_tables.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "core/startup.h"
#include "platform/encoding.h"

namespace mavelt::test {

std::string Sjis(const std::string& utf8) {
  return Utf8ToSjis(utf8);
}
std::string Utf8(const std::string& sjis) {
  return SjisToUtf8(sjis);
}

TestGame::TestGame(Where where) {
  if (where == kInMemory) {
    memory_ = std::make_unique<MemoryFiles>();
    dir_ = memory_->GameDir();
    return;
  }
  // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array.
  char pattern[] = "/tmp/mavelt-test-XXXXXX";
  char* made = mkdtemp(pattern);
  if (!made) throw std::runtime_error("mkdtemp failed");
  dir_ = made;
}

TestGame::~TestGame() {
  // Destroyed before the folder is removed, so that its destructor still finds the files.
  engine_.reset();
  if (memory_) return;
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void TestGame::Write(const std::string& name, const std::string& bytes) {
  if (memory_) {
    memory_->Put(name, bytes);
    return;
  }
  std::filesystem::path p = std::filesystem::path(dir_) / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

void TestGame::Script(const std::string& defineLines, const std::string& startLines) {
  // Both arguments must end in a newline: "roff" without one would join the next word into
  // "roffgame".
  Write("0.txt", Sjis("*define\n" + defineLines + "game\n*start\n" + startLines));
}

int TestGame::Run(const std::string& input, HeadlessOptions options) {
  if (!input.empty()) {
    std::string error;
    if (!ParseInputScript(input, options.events, error)) ADD_FAILURE() << error;
  }
  // The engine uses the host's platform and the host uses the files, so they go in that order
  // before files_ is replaced.
  engine_.reset();
  host_.reset();
  Files* files = memory_.get();
  if (!files) {
    files_ = std::make_unique<PosixFiles>(dir_);
    files = files_.get();
  }
  host_ = std::make_unique<HeadlessPlatform>(*files, std::move(options));
  host_->platform().debugWindow = debugWindow_;
  engine_ =
      std::make_unique<Engine>(host_->platform(), tables_.empty() ? AllCommandTables() : tables_);
  return RunProgram(*engine_);
}

std::vector<std::string> TestGame::Written() const {
  std::vector<std::string> out;
  for (const std::string& t : engine_->text.dump.written) out.push_back(Utf8(t));
  return out;
}

std::vector<std::string> StartedPrograms(TestGame& g) {
  std::vector<std::string> out;
  for (const StartedProgram& p : g.host().programs().started()) {
    std::string line = p.kind == StartedProgram::Kind::Program ? "run" : "open";
    for (const std::string& a : p.arguments) line += "|" + a;
    out.push_back(line);
  }
  return out;
}

}  // namespace mavelt::test
