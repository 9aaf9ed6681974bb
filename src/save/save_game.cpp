#include "save/save_game.h"

#include <cstdio>

#include "core/engine.h"
#include "core/executor.h"
#include "core/warnings.h"
#include "graphics/bmp.h"
#include "save/save_position.h"
#include "storage/persistent_data.h"
#include "storage/serializer.h"
#include "text/backlog.h"

namespace mavelt {

namespace {

// The quotes and the asterisk around the text that `savegame2` appends.
constexpr uint8_t kTextQuote = '"';
constexpr uint8_t kTextEnd = '*';

std::string SlotFileName(const char* format, int slot) {
  char name[32];
  std::snprintf(name, sizeof name, format, slot);
  return name;
}

// Writes one file of a slot in one piece; a failure keeps the old file and is reported.
bool WriteSlotFile(Engine& engine, const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string error;
  if (engine.platform.files->WriteOwnFile(path, bytes.data(), bytes.size(), &error)) return true;
  if (error.empty()) error = "cannot write " + path;
  ReportWarning(engine, error + "; the old file is kept");
  return false;
}

// The slot's record, and the text of `savegame2` behind it when given.
bool WriteSlot(Engine& engine, int slot, const std::string_view* text) {
  Interpreter& in = engine.interp;
  ChargeStatements(engine, kSaveWork);
  in.lastResult = 1;
  const std::vector<uint8_t>& record = SavePointRecordWithTail(engine);
  // No save point yet (an error box in the definition block): nothing that could be loaded.
  if (engine.savePoint.record.empty()) return false;
  std::vector<uint8_t> withText;
  if (text) {
    withText.reserve(record.size() + text->size() + 3);
    withText = record;
    withText.push_back(kTextQuote);
    withText.insert(withText.end(), text->begin(), text->end());
    withText.push_back(kTextQuote);
    withText.push_back(kTextEnd);
  }
  MakeSaveFolder(engine);
  Files& files = *engine.platform.files;
  const std::string picturePath = SaveSlotPicturePath(engine, slot);
  const SavePoint& point = engine.savePoint;
  // The picture goes first: a record is never on disk without the picture it names.
  if (point.screenCopy &&
      !WriteSlotFile(engine, picturePath, EncodeBmp(point.screenCopyPicture.dib()))) {
    return false;
  }
  const std::string path = SaveSlotPath(engine, slot);
  if (!WriteSlotFile(engine, path, text ? withText : record)) return false;
  // The slot screens show the wall clock's time of the save, which headless runs keep exact.
  if (WallClock* clock = engine.platform.wallClock) {
    const CivilTime now = clock->Now();
    files.SetOwnFileTime(path, now);
    if (point.screenCopy) files.SetOwnFileTime(picturePath, now);
  }
  if (!point.screenCopy && !files.RemoveOwnFile(picturePath)) {
    ReportWarning(engine, "cannot remove " + picturePath);
  }
  in.lastResult = 0;
  return true;
}

}  // namespace

std::string SaveSlotPath(Engine& engine, int slot) {
  return SaveFolderPath(engine, SlotFileName("save%d.dat", slot));
}

std::string SaveSlotPicturePath(Engine& engine, int slot) {
  return SaveFolderPath(engine, SlotFileName("save%d.ss", slot));
}

SaveSlotStatus SlotStatus(Engine& engine, int slot) {
  auto written = engine.platform.files->OwnFileTime(SaveSlotPath(engine, slot));
  if (!written) return {};
  return {true, *written};
}

const std::vector<uint8_t>& SavePointRecordWithTail(Engine& engine) {
  SettleSavePoint(engine);
  SavePoint& point = engine.savePoint;
  if (point.appended || point.record.empty()) return point.record;
  auto s = Serializer::Writer(point.record);
  SyncBacklogLists(s, engine);
  const Script& script = engine.interp.script;
  SavedStatement at = StatementOfPosition(
      std::string_view(script.buffer.data(), static_cast<size_t>(script.length)), point.position);
  s.Int(at.line);
  s.Int(at.statement);
  point.appended = 1;
  return point.record;
}

bool SaveGame(Engine& engine, int slot) {
  return WriteSlot(engine, slot, nullptr);
}

bool SaveGameWithText(Engine& engine, int slot, std::string_view text) {
  return WriteSlot(engine, slot, &text);
}

void ErrorSave(Engine& engine) {
  if (!SaveGame(engine, kErrorSaveSlot))
    ReportWarning(engine, "the game could not be saved into slot 999 before the error box");
}

}  // namespace mavelt
