#include "plugins/exec_dll.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "audio/movie.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/reader.h"
#include "graphics/graphics.h"
#include "plugins/plugin_call.h"
#include "plugins/plugin_loader.h"
#include "plugins/plugin_messages.h"

namespace mavelt {

namespace {

constexpr char kPluginSeparator = '/';
constexpr int32_t kRepaintResult = 1;

// The busy flag of the window while a plug-in runs, however the call ends; an asynchronous
// movie that plays on keeps it set after the call.
class BusyWhile {
 public:
  explicit BusyWhile(Engine& engine) : engine_(engine) { engine_.window.busy = 1; }
  ~BusyWhile() { engine_.window.busy = MovieIsPlaying(engine_) ? 1 : 0; }
  BusyWhile(const BusyWhile&) = delete;
  BusyWhile& operator=(const BusyWhile&) = delete;

 private:
  Engine& engine_;
};

}  // namespace

void CmdExecDll(Engine& engine) {
  const std::string text = ReadStringExpression(engine);
  const size_t slash = text.find(kPluginSeparator);
  const std::string dll = text.substr(0, slash);
  const std::string params = slash == std::string::npos ? std::string() : text.substr(slash + 1);
  auto main =
      reinterpret_cast<MvltPlugInMainProc>(GetPluginProc(engine, dll, MVLT_PLUGIN_MAIN_ENTRY));
  if (!main) ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgBadExecDll);

  Interpreter& in = engine.interp;
  // The plug-in reads and writes the result text in place; it may leave it unterminated.
  std::array<char, MVLT_RETURN_TEXT_SIZE> resultText{};
  std::memcpy(resultText.data(), in.lastResultText.data(),
              std::min(in.lastResultText.size(), resultText.size() - 1));
  MvltDC* window = engine.plugins.host.MvltGetWindow(&engine.plugins.host);
  int32_t result = in.lastResult;
  int32_t status = 0;
  {
    BusyWhile busy(engine);
    status = CallPlugin(engine, main, [&] {
      return main(&engine.plugins.host, window, params.c_str(), &result, resultText.data());
    });
  }
  in.lastResult = result;
  in.lastResultText.assign(resultText.data(), strnlen(resultText.data(), resultText.size() - 1));
  if (status == kRepaintResult) PresentScreen(engine);
}

}  // namespace mavelt
