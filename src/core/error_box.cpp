#include "core/error_box.h"

#include <cstdio>

#include "core/engine.h"
#include "core/script.h"
#include "core/startup.h"

namespace mavelt {

std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    char kind = format[++i];
    if (kind == '%') {
      out += '%';
      continue;
    }
    if (next == args.end()) continue;
    const FormatArg& arg = *next++;
    if (const auto* s = std::get_if<std::string_view>(&arg)) {
      out.append(*s);
    } else {
      out += std::to_string(std::get<int32_t>(arg));
    }
  }
  return out;
}

std::string BuildErrorText(Engine& engine, std::string_view message, int32_t position) {
  const Script& script = engine.interp.script;
  std::string text(message);
  text += "\n\n";
  int32_t limit = static_cast<int32_t>(script.buffer.size());
  if (position < 0) position = 0;
  if (position > limit) position = limit;
  FileLine where = PositionToFileLine(script, position);
  char name[32];
  std::snprintf(name, sizeof(name), "%d.txt", where.file);
  const char* format = "%d.txt line:%d\n";
  if (!engine.platform.files->Exists(name)) format = "0%d.txt line:%d\n";
  char header[64];
  std::snprintf(header, sizeof(header), format, where.file, where.line);
  text += header;
  // From the third line feed before the position (or the start) up to the position.
  int32_t start = position;
  int feeds = 0;
  while (start > 0) {
    --start;
    if (script.buffer[start] == '\n' && ++feeds == 3) break;
  }
  // Count the line feeds in the excerpt so that the last one gets '>' and the others '|'.
  int total = 0;
  for (int32_t p = start; p < position; ++p) total += script.buffer[p] == '\n';
  int seen = 0;
  for (int32_t p = start; p < position; ++p) {
    char c = script.buffer[p];
    if (c == '\0') break;
    text += c;
    if (c == '\n') text += (++seen == total) ? '>' : '|';
  }
  return text;
}

void ReportFatalError(Engine& engine, std::string_view title, std::string_view message) {
  RunOutcome& out = engine.outcome;
  out.exit = RunOutcome::Exit::Error;
  out.errorTitle = title;
  out.errorMessage = message;
  out.errorText = BuildErrorText(engine, message, engine.interp.position);
  ReleaseInstanceLock(engine);
  // errorsave: the save of slot 999 belongs to the save-game code.
  if (engine.platform.chrome) {
    engine.platform.chrome->MessageBox(out.errorText, title, MessageBoxButtons::Ok,
                                       MessageBoxIcon::Stop);
  }
  StopAllSound(engine);
  DestroySequence(engine);
  throw FatalError{};
}

}  // namespace mavelt
