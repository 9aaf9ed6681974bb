// The save-game words and this folder's command table.

#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/reader.h"
#include "save/save_game.h"
#include "save/screenshot.h"

namespace mavelt {

namespace {

// Loading returns to the latest save point, not to this statement. A failed write does not stop
// the script: it leaves `lastResult` at 1.
void CmdSavegame(Engine& engine) {
  SaveGame(engine, ReadNumber(engine));
}

void CmdSavegame2(Engine& engine) {
  // Read into a local first, since C++ does not fix the order in which call arguments are
  // evaluated and the script's arguments must be consumed from left to right.
  const int32_t slot = ReadNumber(engine);
  ReadComma(engine);
  SaveGameWithText(engine, slot, ReadStringExpression(engine));
}

// The result can be dropped: an empty slot changes nothing, and a refused record has already shown
// its box.
void CmdLoadgame(Engine& engine) {
  LoadGame(engine, ReadNumber(engine));
}

// Only stores the label; a successful load later pushes the restored position and jumps there, so
// the routine returns to the loaded statement.
void CmdLoadgosub(Engine& engine) {
  engine.saves.loadgosubLabel = ReadLabel(engine);
}

// The error box saves into the error slot from now on.
void CmdErrorsave(Engine& engine) {
  engine.settings.errorsave = 1;
  engine.saves.errorSave = ErrorSave;
}

void CmdSaveon(Engine& engine) {
  engine.text.savePointPending = 1;
}

void CmdSaveoff(Engine& engine) {
  engine.text.savePointPending = 0;
}

void CmdGetscreenshot(Engine& engine) {
  const int32_t width = ReadNumber(engine);
  ReadComma(engine);
  TakeScreenshot(engine, width, ReadNumber(engine));
}

void CmdSavescreenshot(Engine& engine) {
  WriteScreenshot(engine, ReadStringExpression(engine), false);
}

void CmdSavescreenshot2(Engine& engine) {
  WriteScreenshot(engine, ReadStringExpression(engine), true);
}

void CmdDeletescreenshot(Engine& engine) {
  FreeScreenshot(engine);
}

constexpr CommandEntry kSaveCommands[] = {
    {"savegame", CmdSavegame},
    {"savegame2", CmdSavegame2},
    {"loadgame", CmdLoadgame},
    {"loadgosub", CmdLoadgosub},
    {"errorsave", CmdErrorsave},
    {"saveon", CmdSaveon},
    {"saveoff", CmdSaveoff},
    {"getscreenshot", CmdGetscreenshot},
    {"savescreenshot", CmdSavescreenshot},
    {"savescreenshot2", CmdSavescreenshot2},
    {"deletescreenshot", CmdDeletescreenshot},
};

}  // namespace

std::span<const CommandEntry> SaveCommands() {
  return kSaveCommands;
}

}  // namespace mavelt
