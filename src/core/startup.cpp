#include "core/startup.h"

#include <exception>

#include "core/engine.h"
#include "core/error_box.h"
#include "core/executor.h"
#include "core/messages.h"
#include "core/reader.h"
#include "plugins/layers.h"
#include "storage/persistent_data.h"
#include "sysmenu/system_menu.h"
#include "ui/menu_commands.h"

namespace mavelt {

namespace {

// A game reset rebuilds much of the engine's state: the statement budget and the busy guard
// count it as this many simple statements.
constexpr uint64_t kResetStatementCost = 3000;

constexpr int kShowWindowPauseMs = 500;
constexpr int kGameLoopPauseMs = 5;
constexpr size_t kConfigLineMax = 255;

// "config.txt": a line beginning with cdfadeoff sets the CD fade switch.
void ReadConfig(Engine& engine) {
  auto data = engine.platform.files->ReadAll("config.txt");
  if (!data) return;
  std::string_view all(reinterpret_cast<const char*>(data->data()), data->size());
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(start, std::min(end - start, kConfigLineMax));
    if (line.substr(0, 9) == "cdfadeoff") engine.settings.cdFadeOff = 1;
    start = end + 1;
  }
}

constexpr int kExitAfterError = 1;

RunOutcome::Exit ExitOf(StopRun::Reason reason) {
  switch (reason) {
    case StopRun::Reason::Idle:
      return RunOutcome::Exit::Idle;
    case StopRun::Reason::Timeout:
      return RunOutcome::Exit::Timeout;
    case StopRun::Reason::Busy:
      return RunOutcome::Exit::Busy;
  }
  return RunOutcome::Exit::Timeout;
}

// Runs one step of the shutdown; a step that throws (a host stopping the run, a failed save)
// does not keep the later steps from running.
template <typename Step>
void Guarded(Step step) {
  try {
    step();
  } catch (...) {
  }
}

// The shutdown, run at the top once the stack has unwound: after an error the box (printed
// and shown), then the destroy sequence.
void ShutDown(Engine& engine) {
  if (engine.outcome.exit == RunOutcome::Exit::Error) {
    ReleaseInstanceLock(engine);
    if (engine.settings.errorsave && engine.saves.errorSave) {
      Guarded([&] { engine.saves.errorSave(engine); });
    }
    Guarded([&] { FinalizeLayers(engine); });
    Guarded([&] { ShowRecordedError(engine); });
    Guarded([&] { StopAllSound(engine); });
  } else {
    Guarded([&] { FinalizeLayers(engine); });
  }
  Guarded([&] { DestroySequence(engine); });
}

}  // namespace

bool AcquireInstanceLock(Engine& engine) {
  if (!engine.platform.files->OnDisk()) return true;
  // Unavailable (no lock file can be made): run unguarded rather than not at all.
  return engine.instanceLock.Acquire(engine.platform.files->SaveDir()) !=
         InstanceLock::Result::Busy;
}

void ReleaseInstanceLock(Engine& engine) {
  engine.instanceLock.Release();
}

void EngineStart(Engine& engine) {
  Interpreter& in = engine.interp;
  engine.platform.files->ForgetListings();
  LoadSettingsFolder(engine);
  InterpreterEngineStart(engine);
  engine.saves.loadgosubLabel.clear();
  engine.window.leftClicked = engine.window.rightClicked = 0;
  engine.window.resetRequest = 0;
  in.rmenuResetPending = 0;
  engine.window.readSkip = 1;
  // The definition block runs again after `definereset`: it may rebuild the menu bar again.
  engine.window.fontListSkipped = engine.window.menuReplaced = 0;
  StopAllSound(engine);
  TextEngineStart(engine);
  SystemMenuEngineStart(engine);
  BacklogEngineStart(engine);
  LoadScript(engine);
  GraphicsEngineStart(engine);
  TextWindowEngineStart(engine);
  LoadGlobalVariables(engine);
  in.restartRequest = 0;
  BuildLabelTable(engine);
  RunStatements(engine, 1);
  if (engine.window.quitting || in.restartRequest) return;
  if (!engine.window.menuDeleted && !engine.window.fontListSkipped)
    engine.window.fontMenuPending = true;
  LoadLogs(engine);
  LoadDefaultBacklogButtons(engine);
  if (auto settings = LoadSettings(engine)) PostSettingsMenuCommands(engine, *settings);
  AudioSettingsLoaded(engine);
  ShowMainWindow(engine);
  PresentScreen(engine);
  engine.platform.clock->SleepMs(kShowWindowPauseMs);
  StartMainTimer(engine);
}

void GameReset(Engine& engine) {
  Interpreter& in = engine.interp;
  ChargeStatements(engine, kResetStatementCost);
  TextGameReset(engine);
  BacklogGameReset(engine);
  SystemMenuGameReset(engine);
  // The archive index first, so that the text window's cursor pictures are found through it.
  StorageGameReset(engine);
  DataFilesGameReset(engine);
  TextWindowGameReset(engine);
  AudioGameReset(engine);
  in.rmenuResetPending = 0;
  engine.window.gameLoaded = 0;
  engine.window.skipMode = engine.window.autoMode = engine.window.autoClickOn = 0;
  in.traps.clickLabel.clear();
  in.traps.timerLabel.clear();
  GraphicsGameReset(engine);
  engine.vars.ClearLocal();
  JumpToLabel(engine, "start");
  in.callStack.count = 0;
}

int RunProgram(Engine& engine) {
  engine.outcome = RunOutcome{};
  if (!AcquireInstanceLock(engine)) {
    RunOutcome& out = engine.outcome;
    out.exit = RunOutcome::Exit::Error;
    out.errorTitle = text_sjis::kTitleStartup;
    out.errorMessage = text_sjis::kMsgAlreadyRunning;
    out.errorText = text_sjis::kMsgAlreadyRunning;
    ShowRecordedError(engine);
    return kExitAfterError;
  }
  StorageProgramStart(engine);
  try {
    ReadConfig(engine);
    for (;;) {
      EngineStart(engine);
      while (!engine.interp.restartRequest) {
        if (engine.window.quitting) throw ProgramEnd{};
        GameReset(engine);
        engine.platform.clock->SleepMs(kGameLoopPauseMs);
        RunStatements(engine, 0);
      }
      StopAllSound(engine);
      // The next engine start reads the global variables from their file again.
      SaveGlobalVariables(engine);
    }
  } catch (const ProgramEnd&) {
    engine.outcome.exit = RunOutcome::Exit::End;
  } catch (const FatalError&) {
    engine.outcome.exit = RunOutcome::Exit::Error;
  } catch (const StopRun& stop) {
    // The host stopped the run: end as a closed window would, so that persistent files are
    // written as they would be on a real close.
    engine.outcome.exit = ExitOf(stop.reason);
  } catch (const std::exception& e) {
    // Memory ran out or a table refused a size: report it as an error box instead of letting
    // the process die, so that the same shutdown runs.
    RecordFatalError(engine, text_sjis::kTitleError,
                     FormatText(text_sjis::kFmtInternalError, {e.what()}));
  }
  engine.outcome.heardAtEnd = HeardNow(engine);
  ShutDown(engine);
  DataFilesProgramEnd(engine);
  StorageProgramEnd(engine);
  ReleaseInstanceLock(engine);
  return engine.outcome.exit == RunOutcome::Exit::Error ? kExitAfterError : 0;
}

}  // namespace mavelt
