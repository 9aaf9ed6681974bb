#pragma once

// Helpers of the interpreter tests: tables of scripts with their expected variables or error
// boxes, and a probe that runs a single reader on a given text.

#include <gtest/gtest.h>

#include <initializer_list>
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

// One line of statements and what it leaves in one variable, written "%N" or "$N" (or "?N[i]"
// for an element of array N), compared as text.
struct LineCase {
  const char* line;
  const char* variable;
  const char* expected;
};

inline std::string VariableText(TestGame& g, std::string_view variable) {
  const int n = std::stoi(std::string(variable.substr(1)));
  if (variable[0] == '$') return g.Str(n);
  if (variable[0] == '%') return std::to_string(g.Num(n));
  const size_t open = variable.find('[');
  const int array = std::stoi(std::string(variable.substr(1, open - 1)));
  const int index = std::stoi(std::string(variable.substr(open + 1)));
  for (const auto& a : g.engine().vars.arrays) {
    if (a.number == array) return std::to_string(a.elements[static_cast<size_t>(index)]);
  }
  return "<no array>";
}

// Runs each line alone (behind the definition lines) in a fresh game and checks its variable.
inline void ExpectLines(std::initializer_list<LineCase> cases, const std::string& define = {}) {
  for (const LineCase& c : cases) {
    TestGame g(TestGame::kInMemory);
    g.Script(define, std::string(c.line) + "\nend\n");
    ASSERT_EQ(g.Run(), 0) << c.line << ": " << g.errorMessage();
    EXPECT_EQ(VariableText(g, c.variable), c.expected) << c.line;
  }
}

// A named script and what it leaves in one variable (written as for LineCase). The script
// runs from *start; the run ends behind it at an `end` followed by the shared routines.
struct ScriptCase {
  const char* name;
  const char* script;
  const char* variable;
  const char* expected;
};

// Runs each script alone (behind the definition lines, before the routines) in a fresh game
// and checks its variable.
inline void ExpectScripts(std::initializer_list<ScriptCase> cases, const std::string& define = {},
                          const std::string& routines = {}) {
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame g(TestGame::kInMemory);
    g.Script(define, std::string(c.script) + "\nend\n" + routines);
    ASSERT_EQ(g.Run(), 0) << g.errorMessage();
    ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End);
    EXPECT_EQ(VariableText(g, c.variable), c.expected) << c.variable;
  }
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
