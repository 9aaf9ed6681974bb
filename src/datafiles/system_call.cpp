// `systemcall` word: one function of the right-click system menu, run directly.

#include <optional>
#include <string_view>

#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/reader.h"
#include "core/startup.h"
#include "datafiles/datafile_messages.h"
#include "datafiles/datafile_tables.h"
#include "sysmenu/system_menu.h"
#include "ui/menu_commands.h"

namespace mavelt {

namespace {

// The words and the system-function codes they run.
struct SystemFunction {
  std::string_view word;
  int code;
};
constexpr SystemFunction kSystemFunctions[] = {
    {"rmenu", kRightClickInWait},
    {"lookback", 0},
    {"windowerase", 1},
    {"load", 2},
    {"save", 3},
    {"reset", 4},
    {"skip", 5},
    {"savedlg", 6},
    {"loaddlg", 7},
    {"resetdlg", 9},
};
constexpr std::string_view kSaveDialogWord = "savedlg";
constexpr std::string_view kAutoModeWord = "automode";

void CmdSystemcall(Engine& engine) {
  Host& host = *engine.platform.host;
  // A click that is still queued must not answer what the function shows.
  Message m;
  while (host.Peek(m, true, Msg::LButtonUp, Msg::LButtonUp)) {
  }
  Interpreter& in = engine.interp;
  // Set while the function runs, cleared however it ends (an error box, the end of the run).
  struct InSystemcall {
    explicit InSystemcall(int32_t& flag) : flag_(flag) { flag_ = 1; }
    ~InSystemcall() { flag_ = 0; }
    InSystemcall(const InSystemcall&) = delete;
    InSystemcall& operator=(const InSystemcall&) = delete;
    int32_t& flag_;
  };
  std::optional<InSystemcall> running(std::in_place, in.inSystemcall);
  const std::string word(ReadWord(engine));
  if (word == kAutoModeWord) {
    host.Post({Msg::Command, static_cast<uint32_t>(kCmdAutoMode), 0});
  } else {
    const SystemFunction* function = nullptr;
    for (const SystemFunction& f : kSystemFunctions) {
      if (f.word == word) function = &f;
    }
    if (!function) {
      ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgSystemcallBadWord);
    }
    if (word == kSaveDialogWord) {
      // A text and a comma follow the word; the text is not used.
      ReadStringExpression(engine);
      ReadComma(engine);
    }
    RightClickAction(engine, function->code);
  }
  running.reset();
  if (in.rmenuResetPending) GameReset(engine);
  engine.window.gameLoaded = 0;
}

constexpr CommandEntry kSystemCallCommands[] = {
    {"systemcall", CmdSystemcall},
};

}  // namespace

std::span<const CommandEntry> SystemCallCommands() {
  return kSystemCallCommands;
}

}  // namespace mavelt
