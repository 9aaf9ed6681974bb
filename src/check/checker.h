#pragma once

// The script checker: reads a game as the engine loads it (the same loader, label table,
// archive index and argument readers) and reports what would stop or mislead a player, with
// file, line and column, without playing.

#include <string>
#include <vector>

namespace mavelt {

class Files;

enum class Severity { Error, Warning, Note };

struct Problem {
  std::string file;  // the script file ("0.txt"); empty for the game as a whole
  int line = 0;      // from 1; 0 with no file
  int column = 0;    // characters from 1
  Severity severity = Severity::Error;
  std::string message;  // UTF-8
  std::string word;     // the command word whose reference entry explains it (may be empty)
};

struct CheckResult {
  std::vector<Problem> problems;  // in script order, game-wide problems first
  int files = 0;                  // script files read
  int lines = 0;
};

// Checks the game whose files `files` reads.
CheckResult CheckGame(Files& files);

}  // namespace mavelt
