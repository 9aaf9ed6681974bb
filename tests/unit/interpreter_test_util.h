#pragma once

// Helpers of the interpreter tests: tables of scripts with their expected variables or error
// boxes, and a probe that runs a single reader on a given text.

#include <gtest/gtest.h>

#include <string>

#include "core/engine.h"
#include "test_game.h"

namespace mavelt::test {

// A script (definition lines, start lines) that ends with an error box.
struct ErrorCase {
  const char* define;
  const char* start;
  const char* title;
  const char* message;
};

inline void ExpectErrorBox(const ErrorCase& c) {
  TestGame g(TestGame::kInMemory);
  g.Script(c.define, c.start);
  EXPECT_EQ(g.Run(), 1) << c.start;
  EXPECT_EQ(g.errorTitle(), c.title) << c.start;
  EXPECT_EQ(g.errorMessage(), c.message) << c.start;
}

// Runs start lines (with definition lines) that must end normally.
inline void RunOk(TestGame& g, const std::string& define, const std::string& start) {
  g.Script(define, start);
  ASSERT_EQ(g.Run(), 0) << g.errorTitle() << ": " << g.errorMessage();
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End);
}

// An engine after a finished run, whose readers can be pointed at any text.
class ReaderProbe {
 public:
  ReaderProbe() : game_(TestGame::kInMemory) {
    game_.Script("", "end\n");
    game_.Run();
  }
  Engine& engine() { return game_.engine(); }
  // Makes the text (UTF-8) the script and places the position at its start.
  void Load(const std::string& utf8) {
    engine().interp.script.buffer = Sjis(utf8);
    engine().interp.position = 0;
  }
  int32_t position() { return engine().interp.position; }
  std::string errorMessage() const { return game_.errorMessage(); }
  std::string errorTitle() const { return game_.errorTitle(); }

 private:
  TestGame game_;
};

}  // namespace mavelt::test
