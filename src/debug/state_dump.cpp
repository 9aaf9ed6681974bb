/*
 * Builds the state report as one string, appended piece by piece in a fixed order, so the same
 * state gives the same text. DumpStateJson reads the engine and the two spans, leaving the exit
 * word to ExitName and the sound object to SoundJson. Engine text is Shift-JIS and passes through
 * SjisToUtf8 before JsonString escapes it; warnings, answers and program arguments go to
 * JsonString directly and so must already be UTF-8.
 */
#include "debug/state_dump.h"

#include <cstdio>

#include "core/engine.h"
#include "debug/sha256.h"
#include "platform/encoding.h"

namespace mavelt {

// Works byte by byte: bytes from 0x80 up are copied unchanged, which keeps multi-byte UTF-8
// characters whole. The loop variable is unsigned because a signed char would make those bytes
// negative and send them into the control-character branch.
std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (unsigned char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof(buf), "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

namespace {

const char* ExitName(RunOutcome::Exit exit) {
  switch (exit) {
    case RunOutcome::Exit::End:
      return "end";
    case RunOutcome::Exit::Error:
      return "error";
    case RunOutcome::Exit::Idle:
      return "idle";
    case RunOutcome::Exit::Timeout:
      return "timeout";
    case RunOutcome::Exit::Busy:
      return "busy";
    // Leaves the switch for the shared return, which also catches a value outside the enumeration.
    case RunOutcome::Exit::Running:
      break;
  }
  return "running";
}

// What was heard when the run stopped.
std::string SoundJson(const HeardSound& heard) {
  std::string j = "{\"music\": " + JsonString(SjisToUtf8(heard.music)) +
                  ", \"midi\": " + JsonString(SjisToUtf8(heard.midi)) +
                  ", \"wave\": " + JsonString(SjisToUtf8(heard.wave)) +
                  ", \"cd\": " + std::to_string(heard.cdTrack) + ", \"loopbgm\": [" +
                  JsonString(SjisToUtf8(heard.intro)) + ", " + JsonString(SjisToUtf8(heard.loop)) +
                  "], \"looping_channels\": [";
  // The separator goes before each element except the first, so an empty list gives [] and no
  // comma trails.
  bool first = true;
  for (int c : heard.loopingChannels) {
    j += first ? "" : ", ";
    j += std::to_string(c);
    first = false;
  }
  return j + "]}";
}

}  // namespace

// The platform's clock must be set, since it is read without a check; the program list may be
// null.
std::string DumpStateJson(Engine& engine, std::span<const ShownBox> boxes,
                          std::span<const InputEvent> unusedAnswers) {
  const RunOutcome& o = engine.outcome;
  std::string j = "{\n  \"exit\": \"";
  j += ExitName(o.exit);
  j += "\",\n  \"error\": ";
  if (o.exit == RunOutcome::Exit::Error) {
    j += "{\"title\": " + JsonString(SjisToUtf8(o.errorTitle)) +
         ", \"message\": " + JsonString(SjisToUtf8(o.errorMessage)) +
         ", \"text\": " + JsonString(SjisToUtf8(o.errorText)) + "}";
  } else {
    j += "null";
  }
  j += ",\n  \"time_ms\": " + std::to_string(engine.platform.clock->NowMs());
  j += ",\n  \"numeric\": {";
  bool first = true;
  for (int i = 0; i < kVariableCount; ++i) {
    // Zeros are left out, so a missing index means 0. With only variable 3 set to 7, the object is
    // {"3": 7}.
    if (engine.vars.numeric[i] == 0) continue;
    j += first ? "" : ", ";
    j += "\"" + std::to_string(i) + "\": " + std::to_string(engine.vars.numeric[i]);
    first = false;
  }
  j += "},\n  \"string\": {";
  first = true;
  for (int i = 0; i < kVariableCount; ++i) {
    if (engine.vars.strings[i].empty()) continue;
    j += first ? "" : ", ";
    j += "\"" + std::to_string(i) + "\": " + JsonString(SjisToUtf8(engine.vars.strings[i]));
    first = false;
  }
  j += "},\n  \"text\": [";
  first = true;
  for (const std::string& t : engine.text.dump.written) {
    j += first ? "" : ", ";
    j += JsonString(SjisToUtf8(t));
    first = false;
  }
  j += "],\n  \"warnings\": [";
  first = true;
  for (const std::string& w : o.warnings) {
    j += first ? "" : ", ";
    j += JsonString(w);
    first = false;
  }
  j += "],\n  \"boxes\": [";
  first = true;
  for (const ShownBox& box : boxes) {
    j += first ? "" : ", ";
    j += "{\"title\": " + JsonString(SjisToUtf8(box.title)) +
         ", \"text\": " + JsonString(SjisToUtf8(box.text)) + "}";
    first = false;
  }
  j += "],\n  \"unused_answers\": [";
  first = true;
  for (const InputEvent& answer : unusedAnswers) {
    j += first ? "" : ", ";
    j += "{\"time_ms\": " + std::to_string(answer.timeMs) +
         ", \"answer\": " + JsonString(answer.text) + "}";
    first = false;
  }
  j += "],\n  \"started\": [";
  first = true;
  // Without a program list the array is still written, empty.
  if (const Programs* programs = engine.platform.programs) {
    for (const StartedProgram& p : programs->started()) {
      j += first ? "" : ", ";
      // A program's arguments form an array, as in {"program": ["a", "b"]}; the other kind writes
      // a bare string, {"open": "a"}, which is valid JSON only with exactly one argument.
      const bool program = p.kind == StartedProgram::Kind::Program;
      j += program ? "{\"program\": [" : "{\"open\": ";
      for (size_t i = 0; i < p.arguments.size(); ++i) {
        j += i ? ", " : "";
        j += JsonString(p.arguments[i]);
      }
      j += program ? "]}" : "}";
      first = false;
    }
  }
  j += "],\n  \"sound\": " + SoundJson(o.heardAtEnd);
  const Surface& s = engine.graphics.screenSurface;
  // The hash covers the pixel bytes alone, so the dimensions are written beside it to tell apart
  // screens of different shape.
  j += ",\n  \"screen\": \"" + Sha256Hex(s.pixels.data(), s.pixels.size()) + "\"";
  j += ",\n  \"screen_width\": " + std::to_string(s.width) +
       ", \"screen_height\": " + std::to_string(s.height);
  j += ",\n  \"debug_window\": ";
  // A closed window gives null, an open one without text gives "".
  j += engine.debug.windowOpen ? JsonString(SjisToUtf8(engine.debug.debugTextBuffer)) : "null";
  j += "\n}\n";
  return j;
}

}  // namespace mavelt
