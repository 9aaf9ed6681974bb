#pragma once

// The state of the file, data and dialog commands, and its place in the engine's life.

#include "datafiles/table_file.h"

namespace mavelt {

struct Engine;

struct DataFiles {
  TableFile table;
};

// Game reset: the table file is closed (a file being written is written out).
void DataFilesGameReset(Engine& engine);
// Program end: a table file being written is written out.
void DataFilesProgramEnd(Engine& engine);

}  // namespace mavelt
