#pragma once

// The save point: the state that a save game keeps, serialised into a buffer at every save
// point, so that a save made later restores the state of that point. The record lists each
// subsystem's saved fields in file order; fields of subsystems not built yet are written as
// 0 or empty and dropped on reading, so that the layout is already the file's.

#include <cstdint>
#include <string_view>
#include <vector>

#include "graphics/surface.h"

namespace mavelt {

struct Engine;
class Serializer;

// Written as the record's first field; a record with version 0 or less has no bar and number
// tables.
constexpr int32_t kSaveRecordVersion = 1;
// The background name of a screen copy (`bgcpy`): its picture is saved beside the record.
constexpr std::string_view kScreenCopyBackground = "*bgcpy";

struct SavePoint {
  // The save record of the latest save point once settled; read it through SavePointRecord.
  std::vector<uint8_t> record;
  // Taken but not serialised yet (see TakeSavePoint).
  bool due = false;
  // The script position of that save point.
  int32_t position = 0;
  // A save has appended the backlog and the position to the record already.
  int32_t appended = 0;
  // The background was a screen copy at the save point: its picture then, which a save writes
  // beside the record (the live background may have changed since).
  bool screenCopy = false;
  Surface screenCopyPicture;
};

// The save record, from the version field to the loop point text, in file order. Reading
// restores the saved fields only: pictures, the screen and sound are rebuilt by the load.
void SyncSaveRecord(Serializer& s, Engine& engine);
// The record of the engine's current state.
std::vector<uint8_t> SaveRecordOf(Engine& engine);

// Records the save point: the position, the appended mark cleared, and the record of the
// state as it is now. While a game shows no text, every statement is a save point; so that
// this costs nothing, the record is serialised only when it is settled: before the next
// statement that is not a save point, before text changes the state, when it is read, or by
// a caller that changes the saved state right after taking it (a load).
void TakeSavePoint(Engine& engine);
void SettleSavePoint(Engine& engine);
// The record of the latest save point, settled.
const std::vector<uint8_t>& SavePointRecord(Engine& engine);

}  // namespace mavelt
