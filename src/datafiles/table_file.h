#pragma once

// The table file of the CSV commands: one comma-separated file at a time, read or written
// field by field, optionally coded byte by byte with the table key (the key of the scrambled
// "mvscene.dat" script).
//
// A file opened for reading is read whole at `csvopen` (a loose file, else from the archives),
// so no copy is left in the temporary folder. A file opened for writing collects its bytes and
// is replaced whole when it is closed (`csvclose`, the game reset, the program end), so a crash
// never leaves half a table behind.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mavelt {

struct Engine;

// The bytes of one `csvread` field (the rest of a longer field is read and dropped).
inline constexpr size_t kMaxTableFieldBytes = 515;

struct TableFile {
  // Game-relative name of the open file; empty when none is open.
  std::string name;
  // Kept from one `csvopen` to the next when the mode names neither.
  int32_t reading = 0;
  int32_t coded = 0;
  // Set by `csvopen` for writing, cleared by the first `csvwrite`.
  int32_t firstWrite = 0;

  // Reading: the file's bytes as stored, the next one to read, and whether a read ran into the
  // end (the stream's end-of-file indicator).
  std::vector<uint8_t> data;
  size_t position = 0;
  bool atEnd = false;
  // Writing: the bytes to be written, coded already.
  std::string written;
};

// Closes the table file; a file being written is written out first (a failure is a warning).
void CloseTableFile(Engine& engine);
// Writes out a file being written and keeps it open (the program end).
void FlushTableFile(Engine& engine);

}  // namespace mavelt
