/*
 * Gathers the game's script into one buffer, reads its opening header, indexes its labels, and
 * turns buffer positions back into file and line numbers. Text files pass through encoding
 * detection, conversion and line-end cleanup, while a scrambled file is only decoded. The results
 * live in Script, which the lookups read without changing. Loading empties the label table, so
 * BuildLabelTable must run after LoadScript; until it has, lookups answer -1. Problems with
 * individual files are collected in a report, which LoadScript then turns into error boxes or a
 * warning.
 */
#include "core/script.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "base/chars.h"
#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/interpreter_messages.h"
#include "core/messages.h"
#include "core/reader.h"
#include "core/script_encoding.h"
#include "core/warnings.h"
#include "platform/encoding.h"
#include "platform/files.h"

namespace mavelt {

namespace {

constexpr char kCtrlZ = 26;

// Appends a numbered text file as a text-mode read does: CR LF becomes LF, Ctrl-Z ends it.
void AppendTextFile(std::string& out, std::string_view data) {
  // Without a Ctrl-Z, find gives npos, and substr then keeps the whole text.
  data = data.substr(0, data.find(kCtrlZ));
  out.reserve(out.size() + data.size());
  // Copied in runs between carriage returns; a CR alone is kept.
  for (size_t i = 0; i < data.size();) {
    const size_t cr = std::min(data.find('\r', i), data.size());
    out.append(data.substr(i, cr - i));
    if (cr == data.size()) break;
    // A CR is dropped only when an LF follows; that LF opens the next run. "a\r\r\nb" thus becomes
    // "a\r\nb".
    if (cr + 1 == data.size() || data[cr + 1] != '\n') out += '\r';
    i = cr + 1;
  }
}

// The code point of the UTF-8 character at `at`, as hexadecimal digits (at least four).
std::string CodePointAt(std::string_view utf8, size_t at) {
  const unsigned char lead = static_cast<unsigned char>(utf8[at]);
  const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // The shift leaves just the payload bits of the lead byte. For E3 81 82, length is 3, the mask
  // 0x0F gives 3, and the two trail bytes bring it to 0x3042.
  uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  // The size check stops at a character cut off by the end of the text.
  for (int k = 1; k < length && at + k < utf8.size(); ++k) {
    cp = cp << 6 | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
  }
  char hex[16];
  std::snprintf(hex, sizeof(hex), "%04X", static_cast<unsigned>(cp));
  return hex;
}

// A file's text as the engine reads it: Shift-JIS as it is, UTF-8 converted (the report says
// which files were, and where the first character without a Shift-JIS form is).
void AppendScriptFile(std::string& out, const std::string& name, const std::vector<uint8_t>& data,
                      ScriptLoadReport& report) {
  std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
  const ScriptEncoding encoding = DetectScriptEncoding(bytes);
  if (encoding == ScriptEncoding::ShiftJis) {
    AppendTextFile(out, bytes);
    return;
  }
  if (encoding != ScriptEncoding::Utf8) {
    // Only the first such file is named, but later ones are left out as well.
    if (report.otherEncodingFile.empty()) {
      report.otherEncodingFile = name;
      report.otherEncoding = ScriptEncodingName(encoding);
    }
    return;
  }
  // The mark must go before conversion, and ReadScriptHeader expects the header at the very first
  // byte. The mark holds no line feed, so the line number counted below is unaffected.
  if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
  size_t bad = 0;
  std::optional<std::string> sjis = Utf8ToSjisExactly(bytes, &bad);
  if (!sjis) {
    if (report.unconvertibleFile.empty()) {
      report.unconvertibleFile = name;
      report.unconvertibleLine =
          1 + static_cast<int32_t>(std::count(bytes.begin(), bytes.begin() + bad, '\n'));
      report.unconvertibleCodePoint = CodePointAt(bytes, bad);
    }
    return;
  }
  report.convertedFiles.push_back(name);
  AppendTextFile(out, *sjis);
}

// With k = 7 the two formats used here give "7.txt" and "07.txt". snprintf cuts a result longer
// than 15 characters instead of overrunning the array.
std::string NumberedName(const char* format, int k) {
  char name[16];
  std::snprintf(name, sizeof(name), format, k);
  return name;
}

}  // namespace

ScriptLoadReport LoadScriptFrom(Files& files, Script& script) {
  ScriptLoadReport report;
  script.buffer.clear();
  script.fileEnds.fill(0);
  // This value survives only a scrambled load, where the other ends stay 0 and positions above 0
  // fall to the last file. The text loop overwrites every entry.
  script.fileEnds[kScriptFileCount - 1] = kLastFileEndSentinel;
  script.textSource = false;
  script.labels.clear();
  script.labelIndex.clear();
  script.duplicateLabels.clear();

  // Only file 0 decides for text: with 1.txt and a scene file but no file 0, the scene file is
  // loaded. With no scene file either, the text loop still runs and picks up 1.txt.
  bool text = files.Exists("0.txt") || files.Exists("00.txt");
  const char* scrambled = nullptr;
  uint8_t key = 0;
  if (!text) {
    if (files.Exists("mvscene.zat")) {
      scrambled = "mvscene.zat";
      key = kSceneZatKey;
    } else if (files.Exists("mvscene.dat")) {
      scrambled = "mvscene.dat";
      key = kSceneDatKey;
    }
  }
  std::string& out = script.buffer;
  if (scrambled) {
    if (auto data = files.ReadAll(scrambled)) {
      report.foundAny = true;
      out.reserve(data->size() + 5);
      // XOR with the key undoes the scrambling. The bytes are stored as they come out, with no
      // encoding check, CR removal or Ctrl-Z cut.
      for (uint8_t b : *data) out += static_cast<char>(b ^ key);
      out += '\n';
    }
  } else {
    script.textSource = true;
    for (int k = 0; k < kScriptFileCount; ++k) {
      std::string name = NumberedName("%d.txt", k);
      auto data = files.ReadAll(name);
      // The unpadded name wins; the padded one is tried only when the first cannot be read.
      if (!data && k < 10) {
        name = NumberedName("0%d.txt", k);
        data = files.ReadAll(name);
      }
      if (data) {
        // Set even if AppendScriptFile leaves the file out, so that LoadScript reports the
        // encoding and not a missing script.
        report.foundAny = true;
        AppendScriptFile(out, name, *data, report);
      }
      // A missing file also gets an end and a line feed, which keeps the array index equal to the
      // file number. With 10 bytes in 0.txt, no 1.txt and 5 bytes in 2.txt, the ends are 10, 11
      // and 17.
      script.fileEnds[k] = static_cast<int32_t>(out.size());
      out += '\n';
    }
  }
  // A NUL inside the text would end the script early; keep the bytes as they are, the executor
  // reports the end of the script there.
  script.length = static_cast<int32_t>(out.size());
  return report;
}

// Files 0 and 3 give "0.txt, 3.txt are written in UTF-8; ...", a single file takes "is".
std::string ConvertedFilesWarning(const ScriptLoadReport& report) {
  std::string line;
  for (size_t i = 0; i < report.convertedFiles.size(); ++i) {
    line += (i ? ", " : "") + report.convertedFiles[i];
  }
  if (line.empty()) return line;
  line += report.convertedFiles.size() == 1 ? " is" : " are";
  return line + " written in UTF-8; converted to Shift-JIS at load";
}

ScriptHeader ReadScriptHeader(const Script& script, int current_first_global) {
  ScriptHeader h;
  h.firstGlobal = current_first_global;
  const std::string& b = script.buffer;
  // compare throws when the offset lies past the end of the buffer. Offset 8 is tried only after
  // an eight-character mode header has matched, so it is always within range.
  auto starts = [&](std::string_view prefix, size_t at = 0) {
    return b.compare(at, prefix.size(), prefix) == 0;
  };
  if (starts(";mode800")) {
    h.screenWidth = 800, h.screenHeight = 600, h.modeMatched = true;
  } else if (starts(";mode400")) {
    h.screenWidth = 400, h.screenHeight = 300, h.modeMatched = true;
  } else if (starts(";mode320")) {
    h.screenWidth = 320, h.screenHeight = 240, h.modeMatched = true;
  }
  // The value header stands first or directly after the mode. In ";mode800,value500" the number
  // begins at 8 + 6 = 14. Without a value header the caller's number is kept.
  if (starts(";value")) {
    h.firstGlobal = LeadingDecimal(std::string_view(b).substr(6));
    h.valueMatched = true;
  } else if (h.modeMatched && starts(",value", 8)) {
    h.firstGlobal = LeadingDecimal(std::string_view(b).substr(14));
    h.valueMatched = true;
  }
  return h;
}

FileLine PositionToFileLine(const Script& script, int32_t position) {
  int file = kScriptFileCount - 1;
  int32_t previous = -1;
  for (int k = 0; k < kScriptFileCount; ++k) {
    // An end is the position of the line feed added after the file, and it still belongs to that
    // file. With ends 10, 11 and 17, position 10 is in file 0 and position 14 in file 2, whose
    // text starts at 12. A position that fits no entry, such as a negative one, falls to the last
    // file.
    if (previous < position && script.fileEnds[k] >= position) {
      file = k;
      break;
    }
    previous = script.fileEnds[k];
  }
  int32_t from = file == 0 ? 0 : script.fileEnds[file - 1] + 1;
  int line = 1;
  int32_t end = std::min<int32_t>(position, static_cast<int32_t>(script.buffer.size()));
  for (int32_t p = std::max<int32_t>(from, 0); p < end; ++p) line += script.buffer[p] == '\n';
  return {file, line};
}

int32_t FindLabelIndex(const Script& script, std::string_view name) {
  // This check also keeps the loop below inside the fixed buffer.
  if (name.size() > static_cast<size_t>(kMaxWordLength)) return -1;
  // Lowered into a local buffer: a jump allocates nothing.
  char lower[kMaxWordLength];
  for (size_t i = 0; i < name.size(); ++i) {
    lower[i] = ToAsciiLower(name[i]);
  }
  std::string_view key(lower, name.size());
  return FindLoweredLabelIndex(script, key, FnvHash(key));
}

// Linear probing from the hash's slot to the first empty one. The hash must be the FnvHash of the
// lowered name, as used when the table was built, or the search starts in the wrong place.
int32_t FindLoweredLabelIndex(const Script& script, std::string_view name, uint32_t hash) {
  // An empty index would make the mask wrap around and the first access run out of bounds.
  if (script.labelIndex.empty()) return -1;
  // Masking replaces a modulo only because the size is a power of two: with 16384 slots, hash
  // 16385 starts at slot 1.
  size_t mask = script.labelIndex.size() - 1;
  for (size_t i = hash & mask; script.labelIndex[i] >= 0; i = (i + 1) & mask) {
    if (SameWord(script.labels[script.labelIndex[i]].name, name)) return script.labelIndex[i];
  }
  return -1;
}

int32_t FindLabel(const Script& script, std::string_view name) {
  int32_t index = FindLabelIndex(script, name);
  return index < 0 ? -1 : script.labels[index].position;
}

// Tests the same names as LoadScriptFrom, so the two must change together. It looks at existence
// only, not at whether the contents can be read.
bool HoldsScript(Files& files) {
  if (files.Exists("mvscene.zat") || files.Exists("mvscene.dat")) return true;
  for (int k = 0; k < kScriptFileCount; ++k) {
    if (files.Exists(NumberedName("%d.txt", k))) return true;
    if (k < 10 && files.Exists(NumberedName("0%d.txt", k))) return true;
  }
  return false;
}

void LoadScript(Engine& engine) {
  Script& script = engine.interp.script;
  const ScriptLoadReport report = LoadScriptFrom(*engine.platform.files, script);
  engine.interp.scriptFound = report.foundAny;
  if (!report.foundAny) {
    ReportFatalErrorWithoutPlace(engine, text_sjis::kTitleScript, text_sjis::kMsgNoScriptFile);
  }
  if (!report.unconvertibleFile.empty()) {
    ReportFatalErrorWithoutPlace(engine, text_sjis::kTitleScript,
                                 FormatText(text_sjis::kFmtUtf8WithoutSjisForm,
                                            {report.unconvertibleFile, report.unconvertibleLine,
                                             report.unconvertibleCodePoint}));
  }
  if (!report.otherEncodingFile.empty()) {
    ReportFatalErrorWithoutPlace(engine, text_sjis::kTitleScript,
                                 FormatText(text_sjis::kFmtScriptInOtherEncoding,
                                            {report.otherEncodingFile, report.otherEncoding}));
  }
  if (!report.convertedFiles.empty()) ReportWarning(engine, ConvertedFilesWarning(report));
  ScriptHeader h = ReadScriptHeader(script, engine.vars.firstGlobal);
  // Set even without a mode header, so a restart with a headerless script returns to the default
  // size. The host window is resized only when a header matched.
  engine.window.screenWidth = h.screenWidth;
  engine.window.screenHeight = h.screenHeight;
  engine.vars.firstGlobal = h.firstGlobal;
  if (h.modeMatched) engine.platform.host->SetClientSize(h.screenWidth, h.screenHeight);
}

// The scan moves the interpreter's own position, because ReadWord takes only the engine and reads
// from there. Calling this in the middle of a run would lose the place of execution.
void BuildLabelTable(Engine& engine) {
  Interpreter& in = engine.interp;
  Script& script = in.script;
  script.labels.clear();
  script.duplicateLabels.clear();
  // Index sized for the largest table, so that no rehash is ever needed.
  constexpr size_t kIndexSize = 16384;
  script.labelIndex.assign(kIndexSize, -1);
  const std::string& b = script.buffer;
  int32_t& pos = in.position;
  pos = 0;
  // std::string guarantees a NUL at b[size()], so the scan ends without a bounds check.
  while (b[pos] != '\0') {
    char c = b[pos];
    if (c == ' ' || c == '\t' || c == '\n') {
      ++pos;
      continue;
    }
    // A star marks a label only as the first thing on a line after blanks, or after another label;
    // elsewhere the rest of the line is skipped.
    if (c != '*') {
      // To the end of the line, or to a NUL before it (which ends the scan).
      using Chars = std::char_traits<char>;
      const char* from = b.data() + pos;
      const size_t rest = b.size() - static_cast<size_t>(pos);
      const char* newline = Chars::find(from, rest, '\n');
      const size_t line = newline ? static_cast<size_t>(newline - from) : rest;
      const char* nul = Chars::find(from, line, '\0');
      pos += static_cast<int32_t>(nul ? static_cast<size_t>(nul - from) : line);
      continue;
    }
    ++pos;
    // Taken before ReadWord moves on, so that a duplicate is listed at its name.
    const int32_t namePosition = pos;
    std::string name(ReadWord(engine));
    size_t i = FnvHash(name) & (kIndexSize - 1);
    bool twice = false;
    // When the name is new, the loop leaves i at the empty slot that the new entry takes.
    for (; script.labelIndex[i] >= 0; i = (i + 1) & (kIndexSize - 1)) {
      if (script.labels[script.labelIndex[i]].name != name) continue;
      if (!in.checking) {
        ReportFatalError(engine, text_sjis::kTitleError,
                         FormatText(text_sjis::kFmtLabelTwice, {name}));
      }
      // The first definition keeps its index entry, so jumps go there.
      twice = true;
      break;
    }
    if (twice) {
      script.duplicateLabels.push_back({std::move(name), namePosition});
      continue;
    }
    if (script.labels.size() >= static_cast<size_t>(kMaxLabels)) {
      ReportFatalError(engine, text_sjis::kTitleError,
                       FormatText(text_sjis::kFmtTooManyLabels, {kMaxLabels}));
    }
    // A jump lands on the next line when the name ends its line: "*start\n" at position 0 gives 7.
    // Otherwise it lands on whatever follows the name.
    if (b[pos] == '\n') ++pos;
    // Written before push_back, while the size still equals the new label's index.
    script.labelIndex[i] = static_cast<int32_t>(script.labels.size());
    script.labels.push_back({std::move(name), pos});
  }
  // Execution starts from the top of the script.
  pos = 0;
}

}  // namespace mavelt
