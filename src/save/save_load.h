#pragma once

// Loading a slot file: the record is read into a staging engine, never into the running one,
// and every position, count and name in it is checked there. Only a record that passes is
// applied; then the screen and the sound are rebuilt from it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace mavelt {

struct Engine;

// A slot file read and checked against the running game.
struct StagedSave {
  // The engine state the file holds (its saved fields only); null when it was refused.
  std::unique_ptr<Engine> stage;
  // Where the script continues: the save point's statement.
  int32_t position = 0;
  // Why the file was refused (English, for the warning); empty when it passed.
  std::string fault;
};
StagedSave StageSaveFile(Engine& engine, std::span<const uint8_t> bytes);

}  // namespace mavelt
