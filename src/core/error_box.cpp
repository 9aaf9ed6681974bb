/*
 * Fills message templates, builds an excerpt of the script around the failing position, and keeps
 * the result in engine.outcome until it is shown. The recording functions overwrite the outcome's
 * exit and error fields, so a later error replaces an earlier one. ShowRecordedError only reads
 * those fields and must come after one of them has run.
 */
#include "core/error_box.h"

#include <algorithm>
#include <cstdio>

#include "core/engine.h"
#include "core/script.h"
#include "platform/encoding.h"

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
    // With the arguments used up, a specifier vanishes from the output: "%s-%d" given only "a"
    // yields "a-".
    if (next == args.end()) continue;
    const FormatArg& arg = *next++;
    // The argument's own type picks the conversion; the letter after % is not checked.
    if (const auto* s = std::get_if<std::string_view>(&arg)) {
      out.append(*s);
    } else {
      out += std::to_string(std::get<int32_t>(arg));
    }
  }
  return out;
}

namespace {

// "N.txt line:L" (or "0N.txt" when the file is named with a leading zero) of a script position.
std::string ErrorPlace(Engine& engine, int32_t position) {
  const Script& script = engine.interp.script;
  FileLine where = PositionToFileLine(script, position);
  char name[32];
  std::snprintf(name, sizeof(name), "%d.txt", where.file);
  const char* format = "%d.txt line:%d";
  if (!engine.platform.files->Exists(name)) format = "0%d.txt line:%d";
  char place[64];
  std::snprintf(place, sizeof(place), format, where.file, where.line);
  return place;
}

// The size itself is allowed, since the excerpt loops read only bytes below the position.
int32_t ClampedPosition(Engine& engine, int32_t position) {
  const int32_t limit = static_cast<int32_t>(engine.interp.script.buffer.size());
  return std::clamp(position, 0, limit);
}

}  // namespace

std::string BuildErrorText(Engine& engine, std::string_view message, int32_t position) {
  const Script& script = engine.interp.script;
  std::string text(message);
  text += "\n\n";
  position = ClampedPosition(engine, position);
  text += ErrorPlace(engine, position);
  text += '\n';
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

void RecordFatalError(Engine& engine, std::string_view title, std::string_view message) {
  RunOutcome& out = engine.outcome;
  out.exit = RunOutcome::Exit::Error;
  out.errorTitle = title;
  out.errorMessage = message;
  // BuildErrorText clamps for itself but ErrorPlace does not, so the clamped value goes to both.
  const int32_t position = ClampedPosition(engine, engine.interp.position);
  out.errorText = BuildErrorText(engine, message, position);
  out.errorPlace = ErrorPlace(engine, position);
}

void ReportFatalError(Engine& engine, std::string_view title, std::string_view message) {
  RecordFatalError(engine, title, message);
  throw FatalError{};
}

void ReportFatalErrorWithoutPlace(Engine& engine, std::string_view title,
                                  std::string_view message) {
  RunOutcome& out = engine.outcome;
  out.exit = RunOutcome::Exit::Error;
  out.errorTitle = title;
  out.errorMessage = message;
  out.errorText = message;
  // An empty place makes ShowRecordedError leave out the parentheses; clearing also drops one left
  // by an earlier error.
  out.errorPlace.clear();
  throw FatalError{};
}

void ShowRecordedError(Engine& engine) {
  const RunOutcome& out = engine.outcome;
  std::string line = "mavelt: " + SjisToUtf8(out.errorTitle) + ": " + SjisToUtf8(out.errorMessage);
  if (!out.errorPlace.empty()) line += " (" + out.errorPlace + ")";
  line += '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  // Without chrome the stderr line is the only output; the box takes the stored Shift-JIS
  // unconverted.
  if (engine.platform.chrome) {
    engine.platform.chrome->MessageBox(out.errorText, out.errorTitle, MessageBoxButtons::Ok,
                                       MessageBoxIcon::Stop);
  }
}

}  // namespace mavelt
