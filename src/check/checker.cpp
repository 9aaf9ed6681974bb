/*
 * Checks a game's script without playing it: the script is loaded with the engine's own loader,
 * its statements are read with the engine's own readers, and the boxes those would stop with
 * become problems with a file, line and column. CheckGame runs one Checker, which loads, builds
 * the label table, walks the script twice and then judges structure and reachability. Both walks
 * use the interpreter's position as their cursor. The first fills the tables of user commands,
 * effects, aliases and settings that the second needs for its reports, so the order of the steps
 * must stay.
 */
#include "check/checker.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "audio/audio.h"
#include "audio/audio_messages.h"
#include "base/chars.h"
#include "check/argument_shapes.h"
#include "check/engine_messages.h"
#include "core/conditions.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/interpreter_messages.h"
#include "core/messages.h"
#include "core/reader.h"
#include "core/script.h"
#include "core/script_encoding.h"
#include "core/vocabulary.h"
#include "graphics/effect_messages.h"
#include "graphics/graphics.h"
#include "graphics/graphics_messages.h"
#include "graphics/image_loader.h"
#include "graphics/image_tag.h"
#include "graphics/layers.h"
#include "graphics/sprite_messages.h"
#include "platform/audio_out.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "plugins/plugin_loader.h"
#include "plugins/plugin_messages.h"
#include "plugins/plugin_state.h"
#include "storage/archive.h"
#include "text/text_window.h"
#include "text/text_window_messages.h"
#include "text/writer_messages.h"
#include "ui/menu_messages.h"

namespace mavelt {

namespace {

// Effect numbers that need no definition: none and the instant copy.
constexpr int32_t kBuiltInEffects = 2;
// The effect types whose definition names a mask picture.
constexpr int32_t kMaskWipeType = 15;
constexpr int32_t kSoftMaskFadeType = 18;
// The effect type whose definition names an effect plug-in ("name.dll/parameters").
constexpr int32_t kPluginEffectType = 99;
// The click-wait cursors `setcursor` sets: the click wait's and the page wait's.
constexpr int32_t kClickCursors =
    static_cast<int32_t>(std::tuple_size_v<decltype(TextWindow::waitCursor)>);
// The label the engine jumps to for `csel`, and the two every game starts at.
constexpr std::string_view kCustomSelectionLabel = "customsel";
// Held without the `*`, the form FindLabelIndex is given throughout; the messages put the star
// back.
constexpr std::string_view kDefineLabel = "define";
constexpr std::string_view kStartLabel = "start";
// Between a plug-in and its parameters, and between a registered plug-in and its extension.
constexpr char kPluginSeparator = '/';
constexpr char kRegistrationSeparator = '|';
// The word mousecursor takes for the system pointer.
constexpr std::string_view kPointerOff = "off";

// Digits are left out, so callers that accept them after the first letter test for them
// separately. Walk takes a statement that begins with such a byte for a command and other bytes
// for display text.
bool IsWordLetter(unsigned char c) {
  return IsAsciiLetter(c) || c == '_';
}

// A problem found in the shape of a statement that the engine reports with a box of the
// handler's own (the text says what was expected).
struct ShapeMismatch {
  // Reported by CommandStatement as it stands, with the place and the word added there. Where the
  // engine has a box for the case, the thrower has already appended its text.
  std::string message;
};

// A literal number at [start, end): digits and blanks only.
bool IsPlainNumber(const char* s, int32_t start, int32_t end) {
  // Tells a blank range from a number: "12 " is plain, while "", "  " and "-5" are not.
  // RangedNumber therefore passes a minus sign before it asks.
  bool digits = false;
  for (int32_t p = start; p < end; ++p) {
    const unsigned char c = static_cast<unsigned char>(s[p]);
    if (!IsDigit(c) && !IsBlank(c)) return false;
    digits |= IsDigit(c);
  }
  return digits;
}

// The literal a string argument is made of alone, or nullopt when it is built at run time.
std::optional<std::string> LiteralOnly(const char* s, int32_t start, int32_t end) {
  while (start < end && IsBlank(static_cast<unsigned char>(s[start]))) ++start;
  if (s[start] != '"') return std::nullopt;
  // The search ends at `end`, so a quote of a later argument is never taken for the closing one.
  // Searching bytes is enough, since 0x22 cannot be the second byte of a Shift-JIS character.
  const char* close = static_cast<const char*>(std::memchr(s + start + 1, '"', end - start - 1));
  if (!close) return std::nullopt;
  // Only blanks may follow the closing quote. In `"a"+$1` the plus sign shows that the value
  // depends on a variable, so the literal alone would be the wrong answer.
  for (const char* p = close + 1; p < s + end; ++p) {
    if (!IsBlank(static_cast<unsigned char>(*p))) return std::nullopt;
  }
  return std::string(s + start + 1, close);
}

// What the string renderer of choices and menus shows of a text: it drops a blank where a
// cell begins, puts the other bytes two to a cell and leaves out a lone last byte.
std::string DrawnCells(std::string_view text) {
  std::string shown;
  for (size_t i = 0; i < text.size();) {
    // Tested only where a cell would begin. "No way" gives "No", drops the blank, takes "wa" and
    // loses the lone y, so "Nowa" is shown. In "Yes no" the blank is the second half of the cell
    // "s " and stays.
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    if (i + 1 >= text.size()) break;
    shown.append(text.substr(i, 2));
    i += 2;
  }
  return shown;
}

// Edit distance, for the "did you mean" of an unknown word.
size_t Distance(std::string_view a, std::string_view b) {
  // One row of the usual edit-distance table is enough: after round i, row[j] is the number of
  // edits from the first i letters of a to the first j of b. A swap of two letters costs two
  // edits, so "mvo" is 2 away from "mov".
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // The previous row's value one column to the left. row[j - 1] already belongs to the new row
    // when row[j] is worked out, so the old value has to be carried along separately.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// One check of one game. What the walks learn stays in the members and Run moves the result out at
// its end, so an object serves for a single Run.
class Checker {
 public:
  explicit Checker(Files& files)
      : files_(files), platform_(MakePlatform(files)), engine_(platform_), in_(engine_.interp) {
    // Set before the script is loaded, so that it holds for each reader and handler called
    // afterwards.
    in_.checking = true;
  }

  CheckResult Run();

 private:
  static Platform MakePlatform(Files& files) {
    Platform p;
    p.files = &files;
    return p;
  }

  // Places.
  void IndexLines();
  std::string FileName(int file) const;
  void Report(int32_t position, Severity severity, std::string message, std::string_view word = {});
  void ReportFileWide(const std::string& file, int line, Severity severity, std::string message);

  // Loading.
  bool Load();
  void CheckCharacters();

  // The walk over every statement; the first pass only learns (user commands, aliases,
  // effects, settings), the second reports.
  void Walk(bool reporting);
  void EnterBlocks();
  void SyncAliases();
  void LabelStatement();
  void CommandStatement();
  void Command(int32_t start, const std::string& word);
  void Arguments(int32_t start, std::string_view word, const BuiltinCommand* command);
  void LearnFirstPass(std::string_view word, const BuiltinCommand* command);
  void WalkShape(const char*& shape, std::string_view word);
  void SkipShapeGroup(const char*& shape);
  void CollectWrittenNames();
  void LearnWindow(int32_t start);
  void CheckFitsWindow(int32_t start);
  void DisplayText();
  void LatinText(int32_t start);
  void SkipRest();
  void BoxProblem(int32_t start, std::string_view word);

  // Arguments.
  void Variable(char kind, std::string_view word);
  void RangedNumber(int32_t limit, const std::string& message, std::string (*box)(int32_t));
  // Literal: the name was known and went to CheckFile. Computed: the text does not settle it.
  // LayerTag: a picture string that begins with `*`, after which WalkShape passes over the rest of
  // the statement and of its shape.
  enum class StringKind { Literal, Computed, LayerTag };
  StringKind StringArgument(bool picture, std::string_view word);
  std::optional<std::string> KnownString(int32_t start, int32_t end) const;
  std::optional<std::string> KnownArgument(int32_t& start);
  void ChoiceText(int32_t start, std::string_view word);
  void LabelArgument(std::string_view word);
  void Effect(std::string_view word);
  void EffectTail(int32_t type, bool literalType, std::string_view word);
  void MovTarget(std::string_view word, bool withValue);
  bool WindowBackground(std::string_view word);
  void BgPicture(std::string_view word);
  void Choices(bool labels, std::string_view word);
  void VoiceShortcut(int32_t start, std::string_view word);
  // How a plug-in is named: exec_dll's, whose absence stops the engine, one before the
  // parameters after `/`, a font plug-in by its whole name, a registration "name|extension".
  enum class PluginNaming { ExecDll, WithParameters, Whole, Registration };
  void PluginArgument(std::string_view word, PluginNaming naming);
  void CheckPlugin(int32_t at, const std::string& dll, Severity severity, const std::string& tail,
                   std::string_view word);
  void PointerFile(std::string_view word);
  void CheckFile(int32_t at, std::string name, bool picture, std::string_view word,
                 std::string_view missingBox = {});
  bool FileExists(const std::string& name);
  std::string DidYouMean(std::string_view word) const;
  void AddReference(int32_t label);
  void MissingLabel(int32_t at, std::string_view name, std::string_view word);

  // Afterwards.
  void CheckStructure();
  void CheckReachability();

  // The range is half-open and starts at the *define label. Without that label defineStart_ is -1
  // and no position is inside. The `game` statement itself counts as inside, because defineEnd_
  // lies just behind its word.
  bool InDefine(int32_t position) const {
    return defineStart_ >= 0 && position >= defineStart_ && position < defineEnd_;
  }
  // Narrower than InDefine: routines under further labels inside the definition block are not part
  // of it. In the straight part statements run in the order they are written, which the check of
  // aliases by order relies on.
  bool InStraightDefine(int32_t position) const {
    return defineStart_ >= 0 && position >= defineStart_ && position < straightEnd_;
  }
  // A reference, not a copy: methods that keep it as `pos` see at once how far an engine reader
  // moved the cursor, and can put it back by assigning to it.
  int32_t& Position() { return in_.position; }
  unsigned char Peek() { return PeekByte(engine_); }

  // The declaration order of these members matters: engine_ is constructed from platform_, and in_
  // refers into engine_, so each must exist before the next is initialised.
  Files& files_;
  Platform platform_;
  Engine engine_;
  Interpreter& in_;
  // The script's bytes, set by Load once the loader has filled the buffer. The walk looks ahead
  // and back through it beside the engine's cursor, and its scanning loops stop at a NUL as well
  // as at a line feed.
  const char* s_ = nullptr;
  ScriptLoadReport load_;
  std::vector<int32_t> lineStarts_;
  std::vector<std::string> fileNames_;
  CheckResult result_;
  // Kept apart from result_ because only these are sorted by place. Problems of a whole file go
  // straight into result_ and so come before them.
  std::vector<Problem> scriptProblems_;
  // While false, Report drops what it is given, so both walks can run the same code.
  // ReportFileWide does not look at it.
  bool reporting_ = false;

  // Learnt in the first pass.
  std::unordered_set<std::string> userCommands_;
  std::set<int32_t> definedEffects_;
  // One definition with a computed number is enough to set it. From then on Effect reports no
  // number as undefined, since that definition might be the one meant.
  bool effectsComputed_ = false;
  bool anyFor_ = false;
  bool anyCall_ = false;
  // Set by any `arc` statement. It turns off the checks of file names, because such archives may
  // hold files that FileExists does not find.
  bool pluginArchives_ = false;
  // Script offsets, all three -1 without a *define label. Run sets straightEnd_ to the next label
  // first and cuts it down to defineEnd_ once the first walk has found where the block ends.
  int32_t defineStart_ = -1;
  int32_t defineEnd_ = -1;
  int32_t straightEnd_ = -1;
  bool defineLeaves_ = false;  // the definition block jumps or calls somewhere
  bool anyGame_ = false;
  std::unordered_set<std::string> writtenNames_;  // files the script writes, lower case
  bool pictureTools_ = false;                     // tools that write pictures of their own name
  // The text window, when the script sets it once with plain numbers and no mode changes how
  // its lines fill: its columns and lines, and where it is set.
  int setwindows_ = 0;
  // Set by a setwindow whose numbers are computed or not positive, and by any command of
  // kOtherLineRules. It is never cleared, so one such statement turns the page check off for the
  // whole script.
  bool windowUnknowable_ = false;
  bool windowKnown_ = false;
  // The aliases of the whole script, and whether the straight part of the definition block is
  // walked with only those defined above the statement (so that a use before the definition
  // shows).
  AliasTable<int32_t> allNumAliases_;
  AliasTable<std::string> allStrAliases_;
  bool aliasesInOrder_ = false;
  // String aliases defined with a literal alone, by name: a name given through one is known.
  std::unordered_map<std::string, std::string> literalStrAliases_;
  // Which set of aliases the engine's tables hold at the moment: true for those defined so far,
  // false for the whole script's. SyncAliases swaps them only when this differs from what the
  // place needs.
  bool inOrder_ = false;
  int32_t windowColumns_ = 0;
  int32_t windowLines_ = 0;
  int32_t windowAt_ = -1;

  // The walk.
  int32_t block_ = -1;  // the label whose code the walk is in (-1 before the first)
  // Index of the first label the walk has not entered yet. It only moves forward, so the label
  // table has to be in order of position.
  size_t nextLabel_ = 0;
  bool afterTransfer_ = false;  // the last statement never falls through
  bool lineConditional_ = false;
  std::vector<std::vector<int32_t>> references_;  // by block + 1
  std::vector<uint8_t> fallsInto_;                // by label
  std::vector<uint8_t> rootLabels_;               // reached from outside the walk's blocks
  std::vector<int32_t> labelAt_;                  // the `*` of each label
  // Jumps whose target the text does not tell. Any of them softens the report of an unreached
  // label from a warning to a note. Like runtimeNames_, it starts at zero in each walk, so the
  // final reports use the second walk's count.
  int dynamicJumps_ = 0;
  int runtimeNames_ = 0;
  std::vector<int32_t> forPositions_;
  std::vector<int32_t> nextPositions_;
  std::vector<int32_t> returnPositions_;
};

// --- Places ---

void Checker::IndexLines() {
  // Collects where each line starts in the joined text of all files: "a\nb\n" gives 0, 2 and 4.
  // The list begins with 0 and rises, which LineIndex needs, and Report subtracts the file's first
  // line to get a line number within the file.
  const std::string& b = in_.script.buffer;
  lineStarts_.clear();
  lineStarts_.push_back(0);
  for (const char* p = b.data();
       (p = static_cast<const char*>(std::memchr(p, '\n', b.data() + b.size() - p)));) {
    ++p;
    lineStarts_.push_back(static_cast<int32_t>(p - b.data()));
  }
  fileNames_.assign(kScriptFileCount, {});
  for (int k = 0; k < kScriptFileCount; ++k) fileNames_[k] = FileName(k);
}

std::string Checker::FileName(int file) const {
  // A script that does not come from numbered text files has one name whatever the index, so
  // Report may look it up under any file number.
  if (!in_.script.textSource) return files_.Exists("mvscene.zat") ? "mvscene.zat" : "mvscene.dat";
  const std::string plain = std::to_string(file) + ".txt";
  // Numbers below ten may be spelt 7.txt or 07.txt. The plain spelling is preferred when it
  // exists, otherwise the one with the zero is named. From 10 on there is a single spelling.
  if (file >= 10 || files_.Exists(plain)) return plain;
  return "0" + plain;
}

// Index of the line that holds a position, by binary search for the first start behind it. With
// starts 0, 5 and 9, position 4 gives 0 and position 5 gives 1. The first start must not lie
// behind the position, or the result is -1.
int LineIndex(const std::vector<int32_t>& starts, int32_t position) {
  return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), position) -
                          starts.begin()) -
         1;
}

void Checker::Report(int32_t position, Severity severity, std::string message,
                     std::string_view word) {
  if (!reporting_) return;
  // After `if` or `notif` on the line, the engine meets the problem only when the condition
  // holds.
  if (severity == Severity::Error && lineConditional_) {
    severity = Severity::Warning;
    message += " (when the condition holds)";
  }
  const Script& script = in_.script;
  // A position before or behind the script counts as its beginning or end, so that the searches
  // below always find a line.
  position = std::clamp<int32_t>(position, 0, script.length);
  // Stands when no file end lies at or behind the position, and for a script that is not in text
  // files, where each index has the same name.
  int file = kScriptFileCount - 1;
  int32_t fileStart = 0;
  if (script.textSource) {
    for (int k = 0; k < kScriptFileCount; ++k) {
      // A file's end is the line feed appended to it, and that byte still belongs to the file.
      // With ends at 10 and 25, position 10 is in the first file and the second begins at 11.
      if (script.fileEnds[k] >= position) {
        file = k;
        break;
      }
    }
    fileStart = file == 0 ? 0 : script.fileEnds[file - 1] + 1;
  }
  const int line = LineIndex(lineStarts_, position);
  const int first = LineIndex(lineStarts_, fileStart);
  // The column counts characters, not bytes: after one two-byte character the next letter stands
  // in column 2. The test against `position` keeps a place inside a character from being stepped
  // over.
  int column = 1;
  for (int32_t p = lineStarts_[line]; p < position; ++p, ++column) {
    if (IsSjisLead(static_cast<unsigned char>(s_[p])) && p + 1 < position) ++p;
  }
  scriptProblems_.push_back({fileNames_[file], line - first + 1, column, severity,
                             std::move(message), std::string(word)});
}

// Puts the problem into the result at once, whatever reporting_ says, and never softens it for a
// condition on the line. An empty file name stands for the game as a whole and gets column 0.
void Checker::ReportFileWide(const std::string& file, int line, Severity severity,
                             std::string message) {
  result_.problems.push_back({file, line, file.empty() ? 0 : 1, severity, std::move(message), {}});
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// The engine's box as a message quotes it: title and text, in UTF-8.
std::string Box(std::string_view title, std::string_view message) {
  return "the engine stops with " + SjisToUtf8(title) + " \"" + SjisToUtf8(message) + "\"";
}

// --- Loading ---

bool Checker::Load() {
  load_ = LoadScriptFrom(files_, in_.script);
  Script& script = in_.script;
  s_ = script.data();
  IndexLines();
  result_.files = 0;
  if (script.textSource) {
    for (int k = 0; k < kScriptFileCount; ++k) {
      if (files_.Exists(fileNames_[k])) ++result_.files;
    }
  } else if (load_.foundAny) {
    result_.files = 1;
  }
  // Lines of the files themselves, without the line feeds the loader appends.
  result_.lines = 0;
  // Goes from file to file: `to` is the closing byte that is not counted, and the next file begins
  // right behind it. A file "a\nb\n" has its last own byte in line index 1, which makes two lines.
  // An empty file adds none.
  int32_t from = 0;
  for (int k = 0; k < (script.textSource ? kScriptFileCount : 1); ++k) {
    const int32_t to = script.textSource ? script.fileEnds[k] : script.length - 1;
    if (to > from)
      result_.lines += LineIndex(lineStarts_, to - 1) - LineIndex(lineStarts_, from) + 1;
    from = to + 1;
  }
  // Each failure from here on ends the check before the label table is built and before any walk,
  // and Run returns what has been collected so far. A converted file, further down, is only worth
  // a warning and does not stop the check.
  if (!load_.foundAny) {
    ReportFileWide({}, 0, Severity::Error,
                   "no script: neither 0.txt to 99.txt nor mvscene.zat or mvscene.dat; " +
                       Box(text_sjis::kTitleScript, text_sjis::kMsgNoScriptFile));
    return false;
  }
  if (!load_.otherEncodingFile.empty()) {
    ReportFileWide(load_.otherEncodingFile, 1, Severity::Error,
                   "written in " + load_.otherEncoding +
                       ", which the engine cannot read; save it as Shift-JIS or UTF-8; " +
                       Box(text_sjis::kTitleScript,
                           FormatText(text_sjis::kFmtScriptInOtherEncoding,
                                      {load_.otherEncodingFile, load_.otherEncoding})));
    return false;
  }
  if (!load_.unconvertibleFile.empty()) {
    ReportFileWide(load_.unconvertibleFile, load_.unconvertibleLine, Severity::Error,
                   "written in UTF-8 with the character U+" + load_.unconvertibleCodePoint +
                       ", which Shift-JIS cannot hold; " +
                       Box(text_sjis::kTitleScript,
                           FormatText(text_sjis::kFmtUtf8WithoutSjisForm,
                                      {load_.unconvertibleFile, load_.unconvertibleLine,
                                       load_.unconvertibleCodePoint})));
    return false;
  }
  for (const std::string& name : load_.convertedFiles) {
    ReportFileWide(name, 1, Severity::Warning,
                   "written in UTF-8; the engine converts the file to Shift-JIS, the script's "
                   "own encoding, when it loads it");
  }
  return true;
}

// Bytes that are no Shift-JIS character: the first line of each file that holds one.
void Checker::CheckCharacters() {
  const Script& script = in_.script;
  if (!script.textSource) return;
  int32_t from = 0;
  for (int k = 0; k < kScriptFileCount; ++k) {
    const int32_t to = script.fileEnds[k];
    std::string_view text(s_ + from, static_cast<size_t>(std::max(0, to - from)));
    // One test of the whole file spares the search by line where nothing is wrong. In a file that
    // fails, each line is tested until the first bad one, and the loop then stops, so a file gets
    // one report at most.
    if (!text.empty() && !IsShiftJisText(text)) {
      for (int line = LineIndex(lineStarts_, from);
           line < static_cast<int>(lineStarts_.size()) && lineStarts_[line] < to; ++line) {
        const int32_t end =
            line + 1 < static_cast<int>(lineStarts_.size()) ? lineStarts_[line + 1] : to;
        if (IsShiftJisText(std::string_view(s_ + lineStarts_[line], end - lineStarts_[line])))
          continue;
        Report(lineStarts_[line], Severity::Warning,
               "bytes that are no Shift-JIS character; the engine shows them as whatever they "
               "happen to pair up as");
        break;
      }
    }
    from = to + 1;
  }
}

// --- The walk ---

void Checker::EnterBlocks() {
  const std::vector<Label>& labels = in_.script.labels;
  // A loop, because one step of the walk can pass several labels. The label records whether the
  // statement before it can run on into it. The flag is then cleared, so that of two labels in a
  // row the first falls into the second.
  while (nextLabel_ < labels.size() && labels[nextLabel_].position <= Position()) {
    fallsInto_[nextLabel_] = !afterTransfer_;
    block_ = static_cast<int32_t>(nextLabel_++);
    afterTransfer_ = false;
  }
}

// In the straight part of the definition block the aliases are those defined above; elsewhere
// all of them.
void Checker::SyncAliases() {
  // Entering the straight part empties the engine's tables, and the numalias and stralias
  // statements fill them again one by one through Arguments. Leaving it puts back the copies of
  // the whole script's aliases that Run took after the first walk.
  const bool want = aliasesInOrder_ && InStraightDefine(Position());
  if (want == inOrder_) return;
  inOrder_ = want;
  if (want) {
    engine_.vars.numAliases.Clear();
    engine_.vars.strAliases.Clear();
  } else {
    engine_.vars.numAliases = allNumAliases_;
    engine_.vars.strAliases = allStrAliases_;
  }
}

// Runs twice, so everything gathered by place is reset first: references, falls into labels,
// counts and positions of loops. What the first pass learnt about commands, effects and settings
// is kept for the second.
void Checker::Walk(bool reporting) {
  reporting_ = reporting;
  const Script& script = in_.script;
  const size_t labelCount = script.labels.size();
  references_.assign(labelCount + 1, {});
  fallsInto_.assign(labelCount, 0);
  block_ = -1;
  nextLabel_ = 0;
  afterTransfer_ = false;
  lineConditional_ = false;
  dynamicJumps_ = 0;
  runtimeNames_ = 0;
  forPositions_.clear();
  nextPositions_.clear();
  returnPositions_.clear();
  int32_t& pos = Position();
  pos = 0;
  for (;;) {
    EnterBlocks();
    // Left out of the first pass, which is still filling the tables; the full copies it would
    // restore exist only afterwards.
    if (reporting_) SyncAliases();
    const unsigned char c = static_cast<unsigned char>(s_[pos]);
    if (c == '\0') {
      // The buffer's own closing NUL stands at script.length and ends the walk. One before that
      // comes from the files. It is reported and stepped over, so that the text behind it is
      // checked too.
      if (pos >= script.length) break;
      Report(pos, Severity::Error,
             "a NUL byte: the engine takes it for the end of the script; " +
                 Box(text_sjis::kTitleScript, text_sjis::kMsgEndOfScript));
      ++pos;
      continue;
    }
    switch (c) {
      case '\n':
        // Reset here and not at a colon: in `if %1=1 a:b` the condition governs b as well as a.
        lineConditional_ = false;
        ++pos;
        continue;
      case '~':
        afterTransfer_ = false;  // a mark `jumpf` and `jumpb` come to
        ++pos;
        continue;
      case ' ':
      case '\t':
      case ':':
        ++pos;
        continue;
      case ';':
        while (s_[pos] != '\n' && s_[pos] != '\0') ++pos;
        continue;
      case '*':
        LabelStatement();
        continue;
      default:
        break;
    }
    // An underscore counts as a word letter, so `_name` also goes to Command, which strips the
    // mark.
    if (IsWordLetter(c)) {
      CommandStatement();
    } else {
      DisplayText();
    }
  }
}

void Checker::LabelStatement() {
  int32_t& pos = Position();
  const int32_t start = pos;
  bool lineStart = true;
  // Looks back from the star to the start of its line. Anything but blanks there means that the
  // star does not open the line, and its place is not recorded.
  for (int32_t p = start - 1; p >= 0 && s_[p] != '\n'; --p) {
    if (!IsBlank(static_cast<unsigned char>(s_[p]))) lineStart = false;
  }
  try {
    std::string name(ReadLabelView(engine_));
    const int32_t index = FindLabelIndex(in_.script, name);
    // Only the first place is kept, so a second definition of the same name or the second walk
    // does not move it. CheckReachability points its reports there.
    if (lineStart && index >= 0 && labelAt_[index] < 0) labelAt_[index] = start;
  } catch (const FatalError&) {
    BoxProblem(start, {});
    SkipRest();
  }
}

void Checker::CommandStatement() {
  const int32_t start = Position();
  std::string word;
  try {
    word = std::string(ReadWord(engine_));
    // Set from the statement's own place each time, because the walk passes the end of the
    // definition block without running the handler of `game`.
    in_.phase = InStraightDefine(start) ? 1 : 0;
    Command(start, word);
  } catch (const FatalError&) {
    BoxProblem(start, word);
    SkipRest();
  } catch (const ShapeMismatch& mismatch) {
    Report(Position(), Severity::Error, mismatch.message, word);
    SkipRest();
  }
}

// A test of the prefix alone, so many ordinary words pass it. Command therefore asks only when the
// word is no command that is valid in its place.
bool IsVoiceShortcut(std::string_view word) {
  return word.starts_with("v") || word.starts_with("dv") || word.starts_with("mv");
}

void Checker::Command(int32_t start, const std::string& word) {
  // A leading underscore skips the user commands, so a built-in command stays within reach when
  // the script has defined its name anew.
  const bool forced = word.starts_with("_");
  const std::string_view name = forced ? std::string_view(word).substr(1) : std::string_view(word);
  // Code runs on after a command by default. Arguments sets the flag again for those that transfer
  // control for good.
  afterTransfer_ = false;
  // The first pass knows the user commands defined so far, the second all of them.
  const bool userCommand =
      userCommands_.count(std::string(name)) ||
      std::find(in_.userCommands.begin(), in_.userCommands.end(), name) != in_.userCommands.end();
  if (!forced && userCommand) {
    const int32_t label = FindLabelIndex(in_.script, name);
    // A user command is a call to the label of its name. Without that label nothing is reported
    // here, because its defsub statement gets the report.
    if (label >= 0) AddReference(label);
    // From here on the definition block no longer runs strictly from top to bottom, so the order
    // of statements does not tell which aliases exist, and Run leaves aliasesInOrder_ off.
    if (InDefine(start)) defineLeaves_ = true;
    SkipRest();  // the routine reads its arguments with getparam
    return;
  }
  const BuiltinCommand* command = engine_.commands.Find(name);
  const bool straight = InStraightDefine(start);
  const bool definePhaseWord = command && command->phase == Phase::Define;
  // A definition word after the block counts as invalid only when there is a *define. Without one
  // the two phases cannot be told apart, and CheckStructure reports the missing label instead.
  if (!command || (definePhaseWord && defineStart_ >= 0 && !InDefine(start))) {
    if (!straight && IsVoiceShortcut(name)) {
      VoiceShortcut(start, name);
      return;
    }
    if (!command) {
      // In the first pass the word may be a user command whose defsub comes further down, so an
      // unknown word says nothing yet.
      if (!reporting_) {
        SkipRest();
        return;
      }
      std::string message = "no command " + Quoted(word) + DidYouMean(name);
      Report(start, Severity::Error,
             message + "; " +
                 Box(text_sjis::kTitleSyntax, FormatText(text_sjis::kFmtBadCommand, {word})));
      SkipRest();
      return;
    }
    // A definition-block word in the game phase, where nothing can call the definition
    // block's code from.
    if (!defineLeaves_) {
      Report(start, Severity::Error,
             Quoted(name) + " belongs in the definition block (between *define and game); " +
                 Box(text_sjis::kTitleSyntax, FormatText(text_sjis::kFmtBadCommand, {word})),
             name);
    }
  } else if (command->phase == Phase::Game && straight) {
    Report(start, Severity::Error,
           Quoted(name) + " belongs in the game phase (after game), not in the definition block; " +
               Box(text_sjis::kTitleSyntax, FormatText(text_sjis::kFmtBadCommand, {word})),
           name);
  }
  // A command reported for the wrong phase is read all the same, so that its arguments are checked
  // and the cursor gets past them.
  Arguments(start, name, command);
}

void Checker::LearnFirstPass(std::string_view word, const BuiltinCommand* command) {
  // Settings that decide how the rest reads: run by their own handlers, which only set state.
  static const std::unordered_set<std::string_view> kRunForReal = {
      "numalias", "stralias",  "defsub",      "tka",          "tk2",   "tk3",
      "tkadir",   "addtkadir", "noloaderror", "jpegmode",     "nodv",  "english",
      "zenkakko", "pagetag",   "textgosub",   "pretextgosub", "effect"};
  // Returning with the cursor unmoved tells Arguments that no handler ran and that the statement
  // is still to be read.
  if (!kRunForReal.count(word) || !command->handler) return;
  const int32_t start = Position();
  if (word == "effect") {
    // The effect numbers the script defines; a computed one may be any of them.
    const int32_t n = ReadNumber(engine_);
    // Tells a number written out from one that is computed: `effect 10,...` puts 10 into
    // definedEffects_, while `effect %1,...` sets effectsComputed_. Afterwards the cursor goes
    // back, because the handler reads its arguments from the start.
    bool literal = true;
    for (int32_t p = start; p < Position(); ++p) {
      literal &= IsDigit(static_cast<unsigned char>(s_[p])) || IsBlank(s_[p]);
    }
    if (literal) {
      definedEffects_.insert(n);
    } else {
      effectsComputed_ = true;
    }
    Position() = start;
  }
  if (word == "stralias") {
    const std::string name(ReadWord(engine_));
    ReadComma(engine_);
    const int32_t from = Position();
    std::string value;
    ReadStringInto(engine_, value);
    // Only a value that is one literal by itself is remembered, and a later definition of the name
    // replaces it. KnownString looks here to check files that are named through an alias.
    if (std::optional<std::string> literal = LiteralOnly(s_, from, Position())) {
      literalStrAliases_[name] = *literal;
    }
    Position() = start;
  }
  // Runs the command for real, so the engine's own tables of aliases, user commands and settings
  // hold what the second pass and the readers rely on.
  command->handler(engine_);
}

// Reads one statement's arguments. The first pass learns from the word before anything else. Words
// with a grammar of their own, such as `if`, `for` and `return`, are then read by hand, and the
// rest follow the shape string that ArgumentShape gives for them.
void Checker::Arguments(int32_t start, std::string_view word, const BuiltinCommand* command) {
  int32_t& pos = Position();
  if (!reporting_) {
    // The first `game` inside the block ends it, and anyGame_ must still be false here, so it is
    // set on the next line. Until then defineEnd_ is the script's end and InDefine holds for all
    // that follows *define.
    if (word == "game" && !anyGame_ && InDefine(start)) defineEnd_ = pos;
    if (word == "game") anyGame_ = true;
    if (word == "arc") pluginArchives_ = true;
    // Gathers the words after which a `return` may have something to return to. A word taken in
    // too many only silences the report on `return` in CheckStructure and causes no false one.
    if (word.find("gosub") != std::string_view::npos || word == "defsub" || word == "csel" ||
        word.find("trap") != std::string_view::npos || word == "systemcall" || word == "exec_dll" ||
        word == "texec" || word == "texec2") {
      anyCall_ = true;
    }
    if (word == "for") anyFor_ = true;
    static const std::unordered_set<std::string_view> kWriters = {
        "createdummy", "savescreenshot", "savescreenshot2", "filecreate", "csvopen"};
    static const std::unordered_set<std::string_view> kPictureTools = {
        "bmpcut", "chainbmp", "font2bmp", "flushout", "bw2a", "bw2a2", "bw2a3", "convgif"};
    if (kWriters.count(word)) CollectWrittenNames();
    static const std::unordered_set<std::string_view> kOtherLineRules = {
        "setwindow2", "setwindow3", "tateyoko", "textgosub", "pagetag",
        "linepage",   "linepage2",  "clickstr", "english",   "pretextgosub"};
    if (kOtherLineRules.count(word)) windowUnknowable_ = true;
    if (word == "setwindow") LearnWindow(start);
    if (kPictureTools.count(word)) pictureTools_ = true;
    const int32_t before = pos;
    try {
      LearnFirstPass(word, command);
    } catch (...) {
      pos = before;
    }
    // A moved cursor is the sign that the handler has read the statement. If it did not move,
    // reading goes on below as in the second pass.
    if (pos != before) {
      // Run by its handler; the second pass walks it again.
      if (InDefine(start) && (word == "goto" || word == "gosub")) defineLeaves_ = true;
      return;
    }
    pos = before;
  }
  if (InDefine(start)) {
    static const std::unordered_set<std::string_view> kLeaving = {
        "goto", "gosub", "tablegoto", "jumpf", "jumpb", "skip", "return", "break"};
    if (kLeaving.count(word)) defineLeaves_ = true;
  }
  // Needed only while SyncAliases has the tables emptied. Elsewhere they already hold the whole
  // script's aliases, and the statement is read by its shape like any other.
  if (inOrder_ && (word == "numalias" || word == "stralias")) {
    command->handler(engine_);  // defines it for the statements below
    return;
  }
  if (word == "if" || word == "notif") {
    ReadConditions(engine_);
    // The statement behind the condition is not read here. Walk takes it up as one of its own,
    // with this flag still set.
    lineConditional_ = true;
    return;
  }
  if (word == "for") {
    forPositions_.push_back(start);
    auto bad = [&] { ReportFatalError(engine_, text_sjis::kTitleSyntax, text_sjis::kMsgBadFor); };
    // `for %0=1 to 10 step 2` is read piece by piece: the sign, the variable's number, the equals
    // sign, the first value, `to`, the last value and the optional step. A piece that does not fit
    // gives the box for a bad `for`.
    if (Peek() != '%') bad();
    ++pos;
    ReadVariableNumber(engine_);
    if (Peek() != '=') bad();
    ++pos;
    ReadNumber(engine_);
    if (ReadWord(engine_) != "to") bad();
    ReadNumber(engine_);
    // An s behind the last value has to begin `step`. With anything else there is no step, and the
    // byte is left for what reads on.
    if (Peek() == 's') {
      if (ReadWord(engine_) != "step") bad();
      ReadNumber(engine_);
    }
    return;
  }
  if (word == "return") {
    returnPositions_.push_back(start);
    // The label is optional, so one is read only when something other than the statement's end
    // follows.
    const unsigned char c = Peek();
    if (c != '\n' && c != ':' && c != ';' && c != '\0') LabelArgument(word);
    // `if %1=0 return` may not return at all, so under a condition the code still counts as
    // running on into the next label.
    afterTransfer_ = !lineConditional_;
    return;
  }
  if (word == "break") {
    if (Peek() == '*') LabelArgument(word);
    return;
  }
  if (word == "defsub") {
    const int32_t at = pos;
    const std::string name(ReadWord(engine_));
    // The routine behind a user command is the label of the same name, which Command looks up at
    // each use, so a missing one is reported once, at the definition.
    if (!name.empty() && FindLabelIndex(in_.script, name) < 0) MissingLabel(at, name, word);
    return;
  }
  if (word == "next") nextPositions_.push_back(start);
  if (word == "csel") {
    // The statement does not name the label it jumps to, so the reference is added by hand. Its
    // arguments are still read by the shape below.
    const int32_t label = FindLabelIndex(in_.script, kCustomSelectionLabel);
    if (label < 0) {
      MissingLabel(start, kCustomSelectionLabel, word);
    } else {
      AddReference(label);
    }
  }
  // These name no label, so the walk cannot tell which one they lead to.
  if (word == "jumpf" || word == "jumpb" || word == "skip") ++dynamicJumps_;
  const char* shape = ArgumentShape(word);
  // Without a known shape the arguments cannot be judged. SkipRest still notes the labels they
  // name.
  if (!shape) {
    SkipRest();
    return;
  }
  WalkShape(shape, word);
  if (Peek() == ',') {
    Report(pos, Severity::Warning,
           "too many arguments for " + Quoted(word) +
               ": the engine reads no more, and shows what follows as text",
           word);
    SkipRest();
  }
  static const std::unordered_set<std::string_view> kTransfers = {
      "goto", "end", "tablegoto", "select", "csel", "definereset", "reset", "game"};
  // `gosub` is not among these words, since its routine comes back to the statement after it.
  if (kTransfers.count(word)) afterTransfer_ = !lineConditional_;
}

// The grid of `setwindow` when its numbers are plain; the definition of a window that the
// page check can rely on.
void Checker::LearnWindow(int32_t start) {
  // Counts each setwindow, usable or not, because Run trusts the grid only when the script has
  // exactly one.
  ++setwindows_;
  int32_t& pos = Position();
  const int32_t before = pos;
  int32_t values[4] = {};
  bool plain = true;
  try {
    for (int i = 0; i < 4; ++i) {
      if (i > 0) ReadComma(engine_);
      Peek();
      const int32_t from = pos;
      // The third and fourth numbers are the columns and lines: `setwindow 8,16,24,10` gives a
      // grid of 24 by 10. The cursor goes back afterwards, so the statement is read again in the
      // ordinary way, and an error met here is left for the second pass to report.
      values[i] = ReadNumber(engine_);
      plain &= IsPlainNumber(s_, from, pos);
    }
  } catch (const FatalError&) {
    plain = false;
  }
  pos = before;
  if (!plain || values[2] <= 0 || values[3] <= 0) {
    windowUnknowable_ = true;
    return;
  }
  windowColumns_ = values[2];
  windowLines_ = values[3];
  windowAt_ = start;
}

// A display-text statement of full-width characters with more of them than the whole window
// holds: the writer's line breaks run past its last line, whatever the page held before.
void Checker::CheckFitsWindow(int32_t start) {
  // Text above the setwindow statement is not judged, since the window's size is not set there
  // yet.
  if (windowAt_ < 0 || start < windowAt_) return;
  int32_t cells = 0;
  for (int32_t p = start; s_[p] != '\n' && s_[p] != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(s_[p]);
    if (c == '@' || c == '\\') continue;
    if (!IsSjisLead(c) || s_[p + 1] == '\n' || s_[p + 1] == '\0') return;  // not counted
    ++cells;
    ++p;
  }
  // With 24 columns and 10 lines the window holds 240 characters: a text of 240 passes and one of
  // 241 gets the warning.
  if (cells <= windowColumns_ * windowLines_) return;
  Report(start, Severity::Warning,
         "this text has " + std::to_string(cells) + " characters, but the window holds " +
             std::to_string(windowColumns_ * windowLines_) + " (" + std::to_string(windowLines_) +
             " lines of " + std::to_string(windowColumns_) + "); split it with \\; " +
             Box(text_sjis::kTitleError, writer_sjis::kMsgPageOverflow),
         "setwindow");
}

// The string literals of a statement that writes files: the files the game makes itself.
void Checker::CollectWrittenNames() {
  // Looks ahead without moving the cursor. A colon ends the search only outside a literal, because
  // the scan jumps from an opening quote to its closing one.
  for (int32_t p = Position(); s_[p] != '\n' && s_[p] != '\0' && s_[p] != ':'; ++p) {
    if (s_[p] != '"') continue;
    const char* close = std::strchr(s_ + p + 1, '"');
    const char* line = std::strchr(s_ + p + 1, '\n');
    // A closing quote on a later line does not belong to this literal, so nothing is taken from
    // there.
    if (!close || (line && line < close)) return;
    std::string name(s_ + p + 1, close);
    // CheckFile lowers the name it looks up in the same way, so the case used in the script makes
    // no difference.
    for (char& c : name) c = ToAsciiLower(c);
    writtenNames_.insert(std::move(name));
    // Leaves p on the closing quote. The loop then steps past it, so it is not mistaken for the
    // start of another literal.
    p = static_cast<int32_t>(close - s_);
  }
}

// Expects shape just behind an opening bracket and leaves it on the bracket that closes the group.
// In `,N[,N]]` the first `]` only takes depth from 1 back to 0, and the second ends the search.
void Checker::SkipShapeGroup(const char*& shape) {
  int depth = 0;
  for (; *shape; ++shape) {
    if (*shape == '[') ++depth;
    if (*shape == ']' && depth-- == 0) return;
  }
}

// Reads the arguments a shape describes, one character after another. shape is a reference so that
// a call for a group tells its caller where it stopped: on the `]`, or on the closing NUL when the
// rest was passed over. A character without a case is ignored.
void Checker::WalkShape(const char*& shape, std::string_view word) {
  Engine& e = engine_;
  for (; *shape && *shape != ']'; ++shape) {
    switch (*shape) {
      case ',':
        ReadComma(e);
        break;
      case 'N':
        ReadNumber(e);
        break;
      case 's':
        RangedNumber(kSpriteCount, "sprite numbers run from 0 to 999",
                     [](int32_t n) { return FormatText(text_sjis::kFmtSpriteOutOfRange, {n}); });
        break;
      case 'c':
        RangedNumber(kSoundChannelCount, "sound channels run from 0 to 199",
                     [](int32_t) { return std::string(audio_sjis::kMsgChannelRange); });
        break;
      case 'v':
        // RangedNumber refuses the limit itself, so one more is given to let full volume pass.
        RangedNumber(kFullVolume + 1, "volumes run from 0 to " + std::to_string(kFullVolume),
                     [](int32_t) { return std::string(audio_sjis::kMsgVolumeRange); });
        break;
      case 'V':
        Variable('%', word);
        break;
      case '$':
        Variable('$', word);
        break;
      case 'A':
      case 'D':
        if (Peek() != '?') {
          throw ShapeMismatch{Quoted(word) + " needs an array (?n[...]) here"};
        }
        ++Position();
        ReadArrayReference(e, *shape == 'A' ? ArrayMode::Element : ArrayMode::Declare);
        break;
      case 'S':
      case 'O': {
        const int32_t start = Position();
        std::string text;
        ReadStringInto(e, text);
        if (*shape == 'O') ChoiceText(start, word);
        break;
      }
      case 'P':
      case 'F':
        if (StringArgument(*shape == 'P', word) == StringKind::LayerTag) {
          // The rest of the shape goes with the rest of the statement: with shape on its NUL, the
          // calls for enclosing groups end as well and look for no further arguments.
          SkipRest();
          while (*shape) ++shape;
          return;
        }
        break;
      case 'L':
        LabelArgument(word);
        break;
      case 'C':
        ReadColor(e);
        break;
      case 'W':
        ReadWord(e);
        break;
      case 'K':
        // Takes one byte whatever it is, but never the line's end, which Walk still has to see.
        if (Peek() != '\n' && Peek() != '\0') ++Position();
        break;
      case 'E':
        Effect(word);
        break;
      // This number is the type of an effect described on the spot. It is not looked up among the
      // defined effects, as the number of case 'E' is.
      case 'X': {
        const int32_t start = Position();
        const int32_t type = ReadNumber(e);
        EffectTail(type, IsPlainNumber(s_, start, Position()), word);
        break;
      }
      case 'l':
        ReadLabelView(e);
        break;
      case 'M':
        MovTarget(word, true);
        break;
      case 'Y':
        MovTarget(word, false);
        break;
      case 'w':
        if (!WindowBackground(word)) {
          while (*shape) ++shape;
          return;
        }
        break;
      case 'x':
      case 'y':
      case 'f':
      case 'z':
        PluginArgument(word, *shape == 'x'   ? PluginNaming::ExecDll
                             : *shape == 'y' ? PluginNaming::WithParameters
                             : *shape == 'f' ? PluginNaming::Whole
                                             : PluginNaming::Registration);
        break;
      case 'U':
        PointerFile(word);
        break;
      case 'n':
        RangedNumber(kLayerSlots,
                     "layer plug-in slots run from 0 to " + std::to_string(kLayerSlots - 1),
                     [](int32_t) { return std::string(text_sjis::kMsgBadLayerNumber); });
        break;
      case 'k':
        RangedNumber(kClickCursors, "click-wait cursors are 0 (click wait) and 1 (page wait)",
                     [](int32_t) { return std::string(text_sjis::kMsgCursorNumber); });
        break;
      case 'B': {
        const int32_t start = Position();
        const std::string_view keyword = IsAsciiLetter(Peek()) ? ReadWord(e) : std::string_view();
        if (keyword != "clear") {
          // Any other word may be a string alias that names the picture, so it is read once more
          // from its first letter as a string.
          Position() = start;
          StringArgument(true, word);
        }
        break;
      }
      case 'G':
        BgPicture(word);
        break;
      case 'T':
        // What begins like a label or a string is a jump target and is checked as one. Anything
        // else is a bare word that is read and not judged.
        if (Peek() == '*' || Peek() == '"' || Peek() == '$') {
          LabelArgument(word);
        } else {
          ReadWord(e);
        }
        break;
      case 'Q':
      case 'R':
        Choices(*shape == 'Q', word);
        break;
      case '.':
        SkipRest();
        while (*shape) ++shape;
        return;
      case '[': {
        ++shape;
        const char* group = shape;
        // A group in brackets is optional and is read only when a comma follows in the script, so
        // each group has to begin with a comma. Otherwise only the shape moves on.
        if (Peek() != ',') {
          SkipShapeGroup(shape);
        } else {
          WalkShape(shape, word);
        }
        // `]*` means that the group may repeat. With the shape `N[,N]*`, the statement's `1,2,3`
        // takes 1 by the N and `,2` by the group, and this loop takes `,3`. Each round works on a
        // copy of the group's start, so shape itself stays on the star.
        if (shape[1] == '*') {
          ++shape;
          while (Peek() == ',') {
            const char* again = group;
            WalkShape(again, word);
          }
        }
        // The group ended early and shape stands on its NUL. Returning here keeps the loop from
        // stepping past the end of the string.
        if (!*shape) return;
        break;
      }
      default:
        break;
    }
  }
}

void Checker::Variable(char kind, std::string_view word) {
  if (Peek() != static_cast<unsigned char>(kind)) {
    throw ShapeMismatch{Quoted(word) + " needs a " +
                        (kind == '%' ? "numeric variable (%n)" : "string variable ($n)") + " here"};
  }
  // The sign has been checked and is passed here, so that ReadVariableNumber starts at what
  // follows it.
  ++Position();
  ReadVariableNumber(engine_);
}

// A number with a range: a literal outside it is the handler's box.
void Checker::RangedNumber(int32_t limit, const std::string& message, std::string (*box)(int32_t)) {
  Peek();
  const int32_t start = Position();
  const int32_t n = ReadNumber(engine_);
  // Only numbers written out are judged. The minus is left out of the test so that -1 counts as
  // one; `%1` or `1+2` is let through. With a limit of 1000, 999 passes while 1000 and -1 are
  // refused.
  if (!IsPlainNumber(s_, s_[start] == '-' ? start + 1 : start, Position())) return;
  if (n >= 0 && n < limit) return;
  throw ShapeMismatch{message + ", not " + std::to_string(n) + "; " +
                      Box(text_sjis::kTitleError, box(n))};
}

// The value of a string argument at [start, end) when the text alone makes it certain: a
// literal, or a string alias defined with one.
std::optional<std::string> Checker::KnownString(int32_t start, int32_t end) const {
  if (std::optional<std::string> literal = LiteralOnly(s_, start, end)) return literal;
  while (start < end && IsBlank(static_cast<unsigned char>(s_[start]))) ++start;
  while (end > start && IsBlank(static_cast<unsigned char>(s_[end - 1]))) --end;
  std::string name;
  for (int32_t p = start; p < end; ++p) {
    const unsigned char c = static_cast<unsigned char>(s_[p]);
    // The argument must be a single name: letters and underscores, with digits after the first
    // character. `$1` and `a+b` fail here and count as built at run time.
    if (!IsWordLetter(c) && !(IsDigit(c) && p > start)) return std::nullopt;
    // Lowered to match the names under which the aliases were kept, so an alias written in
    // capitals is found too.
    name += ToAsciiLower(static_cast<char>(c));
  }
  const auto it = literalStrAliases_.find(name);
  if (it == literalStrAliases_.end()) return std::nullopt;
  return it->second;
}

// Reads a string argument from start: its value when the text makes it certain, or nothing
// when it is built at run time (counted for the note).
std::optional<std::string> Checker::KnownArgument(int32_t& start) {
  // Handed back to the caller, whose reports point to where the argument begins and not to where
  // reading stopped.
  start = Position();
  std::string value;
  // Read only to move the cursor and to meet the reader's errors. The value may come from
  // variables that no played game has filled, so it is dropped and the text decides.
  ReadStringInto(engine_, value);
  std::optional<std::string> known = KnownString(start, Position());
  if (!known) ++runtimeNames_;
  return known;
}

// A choice's or menu item's text, which the string renderer lays out two half-width
// characters to a cell: Latin text that loses letters or blanks there.
void Checker::ChoiceText(int32_t start, std::string_view word) {
  // The caller has already read the argument, so it lies between start and the cursor.
  const std::optional<std::string> text = KnownString(start, Position());
  if (!text || std::none_of(text->begin(), text->end(),
                            [](char c) { return IsAsciiLetter(static_cast<unsigned char>(c)); })) {
    return;
  }
  // Blanks at the two ends are not part of what the text is meant to show, so losing a leading one
  // is no reason for a warning.
  const size_t first = text->find_first_not_of(" \t");
  const size_t last = text->find_last_not_of(" \t");
  const std::string_view meant = first == std::string::npos
                                     ? std::string_view()
                                     : std::string_view(*text).substr(first, last - first + 1);
  const std::string shown = DrawnCells(*text);
  if (shown == meant) return;
  // A single half-width letter before a two-byte character shifts the pairs: the letter takes the
  // first half with it and the second half is left over. What is shown may then be no readable
  // text.
  const std::string reads = shown.empty()           ? std::string("nothing")
                            : IsShiftJisText(shown) ? "\"" + SjisToUtf8(shown) + "\""
                                                    : std::string("broken characters");
  Report(start, Severity::Warning,
         "Latin text in a choice: half-width characters go two to a cell and a blank that "
         "begins a cell is dropped, so \"" +
             SjisToUtf8(*text) + "\" shows as " + reads +
             "; write it in full-width letters, or with an even number of characters whose "
             "blanks each follow an odd number of them",
         word);
}

Checker::StringKind Checker::StringArgument(bool picture, std::string_view word) {
  int32_t start = 0;
  const std::optional<std::string> literal = KnownArgument(start);
  if (!literal) return StringKind::Computed;
  if (picture && literal->starts_with("*")) return StringKind::LayerTag;
  CheckFile(start, *literal, picture, word);
  return StringKind::Literal;
}

bool Checker::FileExists(const std::string& name) {
  if (files_.Exists(name)) return true;
  if (engine_.storage.archiveMode) {
    // The index has to be there before an entry can be looked up. Outside archive mode only the
    // game folder counts.
    BuildArchiveIndex(engine_);
    if (LocateArchiveEntry(engine_, name)) return true;
  }
  return false;
}

void Checker::CheckFile(int32_t at, std::string name, bool picture, std::string_view word,
                        std::string_view missingBox) {
  // The first pass is still learning the settings and the written files that decide below whether
  // a missing name matters.
  if (!reporting_ || pluginArchives_) return;
  std::vector<std::string> names;
  if (picture) {
    if (!name.empty() && name[0] == '#') return;  // a colour
    ImageTag tag;
    ImageTagError error;
    if (!ParseImageTag(name, 0, tag, error)) {
      Report(at, Severity::Error,
             "a picture tag the engine cannot read; " + Box(error.title, error.message), word);
      return;
    }
    // Such a sprite is drawn by a layer or from a string, so there is no file to look for.
    if (tag.layerSprite || tag.stringSprite) return;
    names.push_back(tag.fileName);
    if (tag.hasMask) names.push_back(tag.maskFile);
  } else {
    // Cuts the loop point off: "(1000)song.ogg" is looked up as "song.ogg". Without the closing
    // bracket no name can be made out and nothing is checked.
    if (!name.empty() && name[0] == '(') {  // a loop point before the music's name
      const size_t close = name.find(')');
      if (close == std::string::npos) return;
      name.erase(0, close + 1);
    }
    if (!name.empty() && name[0] == '*') return;  // a CD track
    names.push_back(name);
  }
  const DefineSettings& settings = engine_.settings;
  for (const std::string& file : names) {
    if (file.empty() || FileExists(file)) continue;
    // In jpegmode a picture missing under its own name is accepted when the file that
    // JpegFallbackTag makes of the name is there.
    if (picture && settings.jpegmode && FileExists(JpegFallbackTag(file))) continue;
    std::string lower = file;
    for (char& c : lower) c = ToAsciiLower(c);
    if (writtenNames_.count(lower)) continue;  // the script makes it
    // Each of these settings makes the missing file a warning instead of an error: noloaderror for
    // any file, jpegmode for pictures and nodv for the commands that begin with dwave.
    const bool tolerated = settings.noloaderror != 0 || (picture && settings.jpegmode != 0) ||
                           (word.starts_with("dwave") && settings.nodv != 0);
    std::string message =
        Quoted(SjisToUtf8(file)) + " is in neither the game folder nor its archives";
    // One ending is chosen. The two reasons that soften the report come first, then the box the
    // caller gave, then the loader's own. A softened report therefore never claims that the engine
    // stops.
    if (tolerated) {
      message += " (the definition block tells the engine to go on without it)";
    } else if (pictureTools_) {
      message += " (unless the script's picture tools make it)";
    } else if (!missingBox.empty()) {
      message += "; " + std::string(missingBox);
    } else if (picture && engine_.storage.archiveMode) {
      // The picture loader's box when the archives are searched.
      message += "; the engine stops with エラー \"TKAアーカイブからファイル" + SjisToUtf8(file) +
                 "がみつかりません\"";
    } else {
      message += "; " + Box(text_sjis::kTitleLoad, FormatText(audio_sjis::kFmtCannotOpen, {file}));
    }
    Report(at, tolerated || pictureTools_ ? Severity::Warning : Severity::Error, message, word);
  }
}

// A plug-in argument: the shared object the engine loads for the DLL name must be in the game
// folder. Only exec_dll stops the engine without it; the others go on without the plug-in.
void Checker::PluginArgument(std::string_view word, PluginNaming naming) {
  int32_t start = 0;
  const std::optional<std::string> literal = KnownArgument(start);
  if (!literal) return;
  // Registrations are kept in lower case, and looked up so.
  std::string dll = naming == PluginNaming::Registration ? LowerSjisLetters(*literal) : *literal;
  if (naming == PluginNaming::Registration) {
    const size_t bar = dll.find(kRegistrationSeparator);
    if (bar == std::string::npos) return;  // the engine never looks such an entry up
    dll.erase(bar);
  } else if (naming != PluginNaming::Whole) {
    // Cuts the parameters off: "name.dll/a,b" leaves "name.dll". Without a slash find gives npos,
    // and substr then keeps the whole name.
    dll = dll.substr(0, dll.find(kPluginSeparator));
  }
  if (naming == PluginNaming::ExecDll) {
    CheckPlugin(start, dll, Severity::Error,
                "; " + Box(text_sjis::kTitleError, text_sjis::kMsgBadExecDll), word);
  } else {
    CheckPlugin(start, dll, Severity::Warning, ", so the engine goes on without it", word);
  }
}

void Checker::CheckPlugin(int32_t at, const std::string& dll, Severity severity,
                          const std::string& tail, std::string_view word) {
  // An empty candidate list means that no shared object fits the DLL's name. An empty name is not
  // reported.
  if (!reporting_ || dll.empty() || !PluginCandidates(files_, dll).empty()) return;
  Report(at, severity,
         "no plug-in for " + Quoted(SjisToUtf8(dll)) +
             " in the game folder (the engine loads NAME.so or libNAME.so for NAME.dll)" + tail,
         word);
}

// mousecursor's pointer file, or the word off for the system pointer.
void Checker::PointerFile(std::string_view word) {
  const unsigned char c = Peek();
  if (c != '"' && c != '$') {
    const int32_t at = Position();
    if (ReadWord(engine_) != kPointerOff) {
      // CommandStatement reports a mismatch at the cursor, so it goes back to the word that was
      // refused.
      Position() = at;
      throw ShapeMismatch{Quoted(word) + " takes a pointer file or the word off; " +
                          Box(text_sjis::kTitleError, menu_sjis::kMsgMousecursorParameter)};
    }
    return;
  }
  int32_t start = 0;
  const std::optional<std::string> literal = KnownArgument(start);
  if (!literal) return;
  CheckFile(start, *literal, false, word,
            Box(text_sjis::kTitleError, menu_sjis::kMsgCursorFileMissing));
}

void Checker::VoiceShortcut(int32_t start, std::string_view word) {
  // Drops the one letter of `v` or the two of `dv` and `mv`: v01 becomes voice\01.wav, dv5
  // voice\5.wav and mv01 voice\01.mp3.
  const size_t skip = word[0] == 'v' ? 1 : 2;
  const std::string name =
      "voice\\" + std::string(word.substr(skip)) + (word.starts_with("mv") ? ".mp3" : ".wav");
  if (!reporting_ || pluginArchives_ || FileExists(name)) return;
  // With either setting a missing voice gets no report at all, unlike in CheckFile, where it
  // becomes a warning.
  if (engine_.settings.noloaderror || engine_.settings.nodv) return;
  Report(start, Severity::Error,
         Quoted(std::string(word)) + " is no command" + DidYouMean(word) +
             ", so the engine plays it as the voice " + Quoted(name) +
             ", which the game does not hold; " +
             Box(text_sjis::kTitleLoad, FormatText(audio_sjis::kFmtCannotOpen, {name})));
}

// " (did you mean "mov"?)" for the nearest word of the vocabulary and the script's own
// commands, or nothing when none is near.
std::string Checker::DidYouMean(std::string_view word) const {
  // Two edits (a swap of two letters) at most, a third of the word's letters for long words,
  // and never the whole word.
  std::string best;
  // One more than the distance allowed, since a candidate has to be strictly nearer. A word of 2
  // letters may differ by 1, one of 3 by 2 and one of 12 by 4.
  size_t bestDistance = std::min(std::max<size_t>(2, word.size() / 3), word.size() - 1) + 1;
  auto consider = [&](std::string_view candidate) {
    const size_t d = Distance(word, candidate);
    if (d < bestDistance) bestDistance = d, best = candidate;
  };
  // The engine's vocabulary goes first. Among equally near words the first one stays, so it wins
  // over a user command.
  for (const VocabularyWord& w : Vocabulary()) consider(w.word);
  for (const std::string& w : userCommands_) consider(w);
  return best.empty() ? std::string() : " (did you mean " + Quoted(best) + "?)";
}

void Checker::AddReference(int32_t label) {
  // block_ is -1 before the first label, so the shift by one gives the code up there index 0,
  // where CheckReachability takes it as a starting point.
  references_[static_cast<size_t>(block_ + 1)].push_back(label);
}

void Checker::MissingLabel(int32_t at, std::string_view name, std::string_view word) {
  Report(at, Severity::Error,
         "no label *" + std::string(name) + "; " +
             Box(text_sjis::kTitleLabel, FormatText(text_sjis::kFmtNoSuchLabel, {name})),
         word);
}

void Checker::LabelArgument(std::string_view word) {
  const unsigned char c = Peek();
  const int32_t at = Position();
  if (c == '*') {
    const std::string name(ReadLabelView(engine_));
    const int32_t label = FindLabelIndex(in_.script, name);
    if (label < 0) {
      MissingLabel(at, name, word);
    } else {
      AddReference(label);
    }
    return;
  }
  const int32_t start = Position();
  ReadLabelView(engine_);
  std::optional<std::string> literal = LiteralOnly(s_, start, Position());
  // The literal has to hold the star and at least one letter: "*top" is looked up as "top".
  // Anything shorter, and any computed string, falls through to the count of jumps to unknown
  // places.
  if (literal && literal->size() > 1) {
    const std::string name = literal->substr(1);
    const int32_t label = FindLabelIndex(in_.script, name);
    if (label < 0) {
      MissingLabel(start, name, word);
    } else {
      AddReference(label);
    }
    return;
  }
  ++dynamicJumps_;
}

void Checker::EffectTail(int32_t type, bool literalType, std::string_view word) {
  // The duration and what follows it are both optional, so each missing comma ends the tail
  // without a complaint.
  if (Peek() != ',') return;
  ReadComma(engine_);
  ReadNumber(engine_);
  if (Peek() != ',') return;
  ReadComma(engine_);
  // The mask effects name a picture; the plug-in effect names its plug-in.
  if (literalType && (type == kMaskWipeType || type == kSoftMaskFadeType)) {
    StringArgument(true, word);
  } else if (literalType && type == kPluginEffectType) {
    const int32_t start = Position();
    std::string text;
    ReadStringInto(engine_, text);
    const std::optional<std::string> known = KnownString(start, Position());
    if (!known) return;
    // A definition stops the engine only when an effect runs it.
    const bool runs = word != "effect";
    CheckPlugin(start, known->substr(0, known->find(kPluginSeparator)),
                runs ? Severity::Error : Severity::Warning,
                std::string(runs ? "; " : "; when the effect runs, ") +
                    Box(text_sjis::kTitleError, text_sjis::kMsgBadEffectDll),
                word);
  } else {
    std::string text;
    ReadStringInto(engine_, text);
  }
}

void Checker::Effect(std::string_view word) {
  const int32_t start = Position();
  const int32_t n = ReadNumber(engine_);
  const bool literal = IsPlainNumber(s_, start, Position());
  // With further numbers behind it, n is a type given on the spot. Alone it is the number of a
  // definition.
  if (Peek() == ',') {
    EffectTail(n, literal, word);
    return;
  }
  // Definitions come from the whole script, so one below this statement counts too. A lone 7 is
  // reported only if no `effect 7` was found and no definition has a computed number.
  if (!literal || n < kBuiltInEffects || effectsComputed_ || definedEffects_.count(n)) return;
  Report(start, Severity::Error,
         "effect " + std::to_string(n) + " is never defined (effect " + std::to_string(n) +
             ",type,duration in the definition block); " +
             Box(text_sjis::kTitleError, text_sjis::kMsgUndefinedEffect),
         "effect");
}

// setwindow's background; false when a computed string leaves it open whether a colour (and
// its rectangle) or a picture (and its place) follows, and the rest was passed over.
bool Checker::WindowBackground(std::string_view word) {
  bool colour = Peek() == '#';
  if (colour) {
    ReadColor(engine_);
  } else {
    const int32_t start = Position();
    std::string value;
    ReadStringInto(engine_, value);
    const std::optional<std::string> literal = KnownString(start, Position());
    if (!literal) {
      ++runtimeNames_;
      SkipRest();
      return false;
    }
    // A colour may also come as a string, so "#ffffff" in quotes is followed by a rectangle and
    // not looked up as a file.
    colour = literal->starts_with("#");
    if (!colour) CheckFile(start, *literal, true, word);
  }
  // A colour is followed by the four numbers of its rectangle, a picture by the two of its place.
  // Reading the wrong count would put every later argument out of step.
  for (int i = 0; i < (colour ? 4 : 2); ++i) {
    ReadComma(engine_);
    ReadNumber(engine_);
  }
  return true;
}

void Checker::MovTarget(std::string_view word, bool withValue) {
  const unsigned char c = Peek();
  if (c != '%' && c != '$' && c != '?') {
    throw ShapeMismatch{Quoted(word) + " needs a variable (%n, $n or ?n[...]) first"};
  }
  ++Position();
  if (c == '?') {
    ReadArrayReference(engine_, ArrayMode::Element);
  } else {
    ReadVariableNumber(engine_);
  }
  if (!withValue) return;
  ReadComma(engine_);
  // The value has the kind of its target: a string for `$n`, a number for `%n` and for an array
  // element.
  if (c == '$') {
    std::string text;
    ReadStringInto(engine_, text);
  } else {
    ReadNumber(engine_);
  }
}

void Checker::BgPicture(std::string_view word) {
  const unsigned char c = Peek();
  if (c == '#') {
    ReadColor(engine_);
    return;
  }
  if (IsAsciiLetter(c)) {
    const int32_t start = Position();
    const std::string_view colour = ReadWord(engine_);
    if (colour == "black" || colour == "white") return;
    // The word is neither of the two colours and may be a string alias for a picture, so the
    // string reader gets it from its start.
    Position() = start;
  }
  StringArgument(true, word);
}

void Checker::Choices(bool labels, std::string_view word) {
  int32_t& pos = Position();
  auto listBlanks = [&] {
    while (s_[pos] == ' ' || s_[pos] == '\t' || s_[pos] == '\n' || s_[pos] == '\r') ++pos;
  };
  for (;;) {
    listBlanks();
    const int32_t at = pos;
    std::string text;
    ReadStringInto(engine_, text);
    ChoiceText(at, word);
    if (labels) {
      ReadComma(engine_);
      LabelArgument(word);
    }
    // Remembers the end of the last item. The blanks passed in search of a comma may include line
    // feeds; if the list ends here, the cursor goes back so that Walk sees the line's end and
    // drops the condition on the line.
    const int32_t before = pos;
    listBlanks();
    if (s_[pos] != ',') {
      pos = before;
      return;
    }
    ++pos;
  }
}

// The statement's unread rest, up to its line's end or a colon outside quotes. Labels named in
// it count as reached.
void Checker::SkipRest() {
  int32_t& pos = Position();
  bool quoted = false;
  for (;;) {
    const unsigned char c = static_cast<unsigned char>(s_[pos]);
    // Stops in front of the end mark without taking it, so Walk handles the line feed or colon
    // itself.
    if (c == '\0' || c == '\n' || (c == ':' && !quoted)) return;
    if (c == '"') quoted = !quoted;
    // Steps over a two-byte character whole. Its second byte can look like a first one, and a scan
    // out of step would then swallow the quote or line feed behind the character.
    if (IsSjisLead(c) && s_[pos + 1] != '\0') {
      pos += 2;
      continue;
    }
    // Tested inside quotes as well as outside. A digit behind the star, as in `%1*2`, makes it no
    // label, since IsWordLetter refuses digits. A name taken by mistake can only keep a label from
    // being reported as unreached.
    if (c == '*' && IsWordLetter(static_cast<unsigned char>(s_[pos + 1]))) {
      int32_t end = pos + 1;
      std::string name;
      while (IsWordLetter(static_cast<unsigned char>(s_[end])) ||
             IsDigit(static_cast<unsigned char>(s_[end]))) {
        name += ToAsciiLower(s_[end++]);
      }
      const int32_t label = FindLabelIndex(in_.script, name);
      if (label >= 0) rootLabels_[label] = 1;
      pos = end;
      continue;
    }
    ++pos;
  }
}

void Checker::DisplayText() {
  int32_t& pos = Position();
  const int32_t start = pos;
  const TextModes& modes = in_.modes;
  afterTransfer_ = false;
  const unsigned char first = static_cast<unsigned char>(s_[pos]);
  const bool lineStart = pos == 0 || s_[pos - 1] == '\n';
  // Once pretextgosub is set, a line in the definition block may begin with display text without a
  // report.
  if (InStraightDefine(start) && !(modes.pretextgosub && lineStart)) {
    Report(start, Severity::Error,
           "display text in the definition block; " +
               Box(text_sjis::kTitleDefineBlock, text_sjis::kMsgTextInDefine),
           "game");
  }
  if (modes.english && (first == '>' || first == '[')) {
    while (s_[pos] != '\n' && s_[pos] != '\0') ++pos;
    return;
  }
  // Takes only the tag up to its bracket. What follows on the line goes back to Walk as a
  // statement of its own.
  if (modes.pretextgosub && first == '[') {
    while (s_[pos] != ']' && s_[pos] != '\n' && s_[pos] != '\0') ++pos;
    if (s_[pos] == ']') ++pos;
    return;
  }
  if (!modes.english) LatinText(start);
  if (reporting_ && windowKnown_) CheckFitsWindow(start);
  bool braces = false;
  try {
    for (;;) {
      const unsigned char c = static_cast<unsigned char>(s_[pos]);
      // Only the line's end closes display text. A colon is one of its characters here and does
      // not separate statements.
      if (c == '\0' || c == '\n') return;
      if (IsSjisLead(c)) {
        pos += s_[pos + 1] != '\0' ? 2 : 1;
        continue;
      }
      if (c == '{' || c == '}') {
        braces = c == '{';
        ++pos;
        continue;
      }
      // Signs between braces are plain characters, and so is a `%` or `?` two bytes behind a `!`,
      // as in `!w%1`. Any other sign starts a variable, which the engine's reader has to be able
      // to read.
      if (!braces && (c == '$' || c == '%' || c == '?') &&
          !(c != '$' && pos >= 2 && s_[pos - 2] == '!')) {
        if (c == '$') {
          std::string text;
          ReadStringInto(engine_, text);
        } else {
          ReadNumericOperand(engine_);
        }
        continue;
      }
      ++pos;
    }
  } catch (const FatalError&) {
    // The rest of the line is passed over by hand, because SkipRest would stop at a colon, which
    // is still text here.
    BoxProblem(start, {});
    while (s_[pos] != '\n' && s_[pos] != '\0') ++pos;
  }
}

// Latin words with spaces between them in a display-text line outside English mode, where
// the writer drops every half-width space.
void Checker::LatinText(int32_t start) {
  for (int32_t p = start; s_[p] != '\n' && s_[p] != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(s_[p]);
    if (IsSjisLead(c) && s_[p + 1] != '\0') {
      ++p;
      continue;
    }
    // Two letters before the blank and one after it are needed. `ok go` is reported as "ok g"
    // showing as "okg", while `a b` at a line's start is let pass. The first find ends the search,
    // so a text gets one such report.
    if (c != ' ' || p < 2 || !IsAsciiLetter(static_cast<unsigned char>(s_[p - 1])) ||
        !IsAsciiLetter(static_cast<unsigned char>(s_[p - 2]))) {
      continue;
    }
    int32_t next = p;
    while (s_[next] == ' ') ++next;
    if (!IsAsciiLetter(static_cast<unsigned char>(s_[next]))) continue;
    Report(p, Severity::Warning,
           "Latin text outside English mode: the engine drops its half-width spaces, so \"" +
               std::string(s_ + p - 2, s_ + next + 1) + "\" shows as \"" +
               std::string(s_ + p - 2, s_ + p) + s_[next] +
               "\"; write such lines after > with english in the definition block",
           "english");
    return;
  }
}

void Checker::BoxProblem(int32_t start, std::string_view word) {
  const RunOutcome& out = engine_.outcome;
  // The cursor stands where the reader gave up, which is nearer to the mistake than the
  // statement's start. The start is used when the cursor lies before it.
  const int32_t at = std::max(start, Position());
  std::string message = EnglishOfBox(out.errorMessage);
  const std::string_view last(engine_.word, engine_.wordLength);
  // With the tables holding only the aliases defined so far, a later one reads as a missing number
  // or string. If the last word read is an alias in the full tables, the order of definition is
  // the real cause and is named instead.
  if (inOrder_ && ((out.errorMessage == text_sjis::kMsgNoNumber && allNumAliases_.Find(last)) ||
                   (out.errorMessage == text_sjis::kMsgNoString && allStrAliases_.Find(last)))) {
    message = "the alias " + std::string(last) + " is used before its definition further down";
  }
  if (!word.empty()) {
    message += message.empty() ? "" : " ";
    message += "in " + Quoted(word);
  }
  Report(at, Severity::Error,
         (message.empty() ? std::string() : message + "; ") + Box(out.errorTitle, out.errorMessage),
         word);
}

// --- Afterwards ---

void Checker::CheckStructure() {
  const Script& script = in_.script;
  reporting_ = true;
  for (const Label& twice : script.duplicateLabels) {
    Report(twice.position - 1, Severity::Error,
           "label *" + twice.name + " is defined twice; " +
               Box(text_sjis::kTitleError, FormatText(text_sjis::kFmtLabelTwice, {twice.name})));
  }
  if (FindLabelIndex(script, kDefineLabel) < 0) {
    ReportFileWide(
        {}, 0, Severity::Error,
        "no label *define, where the definition block begins; " +
            Box(text_sjis::kTitleLabel, FormatText(text_sjis::kFmtNoSuchLabel, {kDefineLabel})));
  } else if (!anyGame_) {
    Report(defineStart_, Severity::Error,
           "the definition block has no game command, so it never ends: the engine runs on into "
           "the game's text and stops at the first display text with " +
               SjisToUtf8(text_sjis::kTitleDefineBlock),
           "game");
  }
  // *start matters only once a `game` command exists to go there. Without one the missing `game`
  // is the problem to report.
  if (anyGame_ && FindLabelIndex(script, kStartLabel) < 0) {
    ReportFileWide(
        {}, 0, Severity::Error,
        "no label *start, where the game begins after the definition block; " +
            Box(text_sjis::kTitleLabel, FormatText(text_sjis::kFmtNoSuchLabel, {kStartLabel})));
  }
  // Loops are paired as the game runs and not by place, so a single `for` anywhere in the script
  // is enough to leave each `next` unreported.
  if (!anyFor_) {
    for (int32_t at : nextPositions_) {
      Report(at, Severity::Error,
             "next without any for in the script; " +
                 Box(text_sjis::kTitleStack, text_sjis::kMsgNextUnmatched),
             "next");
    }
  }
  for (int32_t at : forPositions_) {
    if (std::none_of(nextPositions_.begin(), nextPositions_.end(),
                     [&](int32_t next) { return next > at; })) {
      Report(at, Severity::Warning, "for without a next after it: the loop never repeats", "for");
    }
  }
  // A user command's routine also ends with `return`, so its existence silences this check as a
  // call does.
  if (!anyCall_ && userCommands_.empty()) {
    for (int32_t at : returnPositions_) {
      Report(at, Severity::Error,
             "return, but nothing in the script calls a subroutine; " +
                 Box(text_sjis::kTitleStack, text_sjis::kMsgReturnUnmatched),
             "return");
    }
  }
}

void Checker::CheckReachability() {
  const std::vector<Label>& labels = in_.script.labels;
  std::vector<uint8_t> reached(labels.size(), 0);
  std::vector<int32_t> todo;
  // A label is marked when it is put on the list, so it goes there once and jumps in a circle come
  // to an end. A negative index, from a name that is not in the script, is ignored.
  auto reach = [&](int32_t label) {
    if (label >= 0 && !reached[label]) {
      reached[label] = 1;
      todo.push_back(label);
    }
  };
  for (std::string_view root : {kDefineLabel, kStartLabel, kCustomSelectionLabel}) {
    reach(FindLabelIndex(in_.script, root));
  }
  // A user command's routine counts as reached even when no statement uses the command.
  for (const std::string& name : userCommands_) reach(FindLabelIndex(in_.script, name));
  for (size_t i = 0; i < labels.size(); ++i) {
    if (rootLabels_[i]) reach(static_cast<int32_t>(i));
  }
  for (int32_t label : references_[0]) reach(label);  // code before the first label
  while (!todo.empty()) {
    const int32_t label = todo.back();
    todo.pop_back();
    // Follows the jumps and then the fall into the next label. If *a does `goto *c` and *b stands
    // between them, a's references hold c and fallsInto_ of b is 0, so b stays unreached. Falling
    // counts only from a label that is itself reached.
    for (int32_t target : references_[static_cast<size_t>(label) + 1]) reach(target);
    if (static_cast<size_t>(label) + 1 < labels.size() && fallsInto_[label + 1]) reach(label + 1);
  }
  const Severity severity = dynamicJumps_ ? Severity::Note : Severity::Warning;
  for (size_t i = 0; i < labels.size(); ++i) {
    if (reached[i]) continue;
    // The walk may not have met the star at the start of a line; the table's own position is used
    // then.
    const int32_t at = labelAt_[i] >= 0 ? labelAt_[i] : labels[i].position;
    Report(at, severity,
           "label *" + labels[i].name + " is never reached: nothing jumps or calls to it" +
               (dynamicJumps_ ? " by name, though the script jumps to computed places" : ""));
  }
}

CheckResult Checker::Run() {
  if (!Load()) return std::move(result_);
  Script& script = in_.script;
  // Must come before the walks: they look labels up by index, and the arrays kept by label take
  // their size from this table.
  BuildLabelTable(engine_);
  const size_t labelCount = script.labels.size();
  rootLabels_.assign(labelCount, 0);
  labelAt_.assign(labelCount, -1);
  // Labels named by string literals ("*name") may be jumped to through a variable.
  for (const char* p = s_;
       (p = static_cast<const char*>(std::memchr(p, '"', s_ + script.length - p)));) {
    ++p;
    // Each quote is tried, opening or closing. A star behind a closing one does no harm, since a
    // match only spares a label the report.
    if (*p != '*') continue;
    std::string name;
    for (const char* q = p + 1;
         IsWordLetter(static_cast<unsigned char>(*q)) || IsDigit(static_cast<unsigned char>(*q));
         ++q) {
      name += ToAsciiLower(*q);
    }
    const int32_t label = FindLabelIndex(script, name);
    if (label >= 0) rootLabels_[label] = 1;
  }
  const int32_t define = FindLabelIndex(script, kDefineLabel);
  if (define >= 0) {
    // Without *define the three bounds stay at -1, and no statement counts as part of the
    // definition block.
    defineStart_ = script.labels[define].position;
    straightEnd_ = static_cast<size_t>(define) + 1 < labelCount ? script.labels[define + 1].position
                                                                : script.length;
    // Until the first pass meets its game, the definition block runs to the end.
    defineEnd_ = script.length;
  }
  Walk(false);
  // When `game` comes before the next label, the code between them already belongs to the game and
  // must not be judged by the rules of the definition block.
  straightEnd_ = std::min(straightEnd_, defineEnd_);
  windowKnown_ = setwindows_ == 1 && !windowUnknowable_ && windowAt_ >= 0;
  // Copied before the second walk, because SyncAliases clears the engine's own tables and needs
  // these to restore them.
  allNumAliases_ = engine_.vars.numAliases;
  allStrAliases_ = engine_.vars.strAliases;
  // The order of definitions says something only when the block runs straight through. A jump or
  // call in it could define an alias before statements further up.
  aliasesInOrder_ = defineStart_ >= 0 && !defineLeaves_;
  // Holds the commands of every defsub the first walk ran. From here on a use above its defsub is
  // recognised too, and DidYouMean can suggest these names.
  for (const std::string& name : in_.userCommands) userCommands_.insert(name);
  // The second pass reports.
  reporting_ = true;
  // Reports through Report, which the first walk has left silent, so the flag must be set before
  // this call.
  CheckCharacters();
  Walk(true);
  CheckStructure();
  CheckReachability();
  if (runtimeNames_ > 0) {
    ReportFileWide(
        {}, 0, Severity::Note,
        std::to_string(runtimeNames_) +
            (runtimeNames_ == 1 ? " file name is built at run time and was not checked"
                                : " file names are built at run time and were not checked"));
  }
  // Sorted by place because the walk, the structure check and the reachability check each add
  // reports in an order of their own. The stable sort keeps reports on the same place in the order
  // they were made.
  std::stable_sort(scriptProblems_.begin(), scriptProblems_.end(),
                   [](const Problem& a, const Problem& b) {
                     return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
                   });
  for (Problem& p : scriptProblems_) result_.problems.push_back(std::move(p));
  return std::move(result_);
}

}  // namespace

// Builds a new Checker for each call, so nothing learnt from one game reaches the next. The
// Checker keeps a reference to files and is gone when the call returns.
CheckResult CheckGame(Files& files) {
  Checker checker(files);
  return checker.Run();
}

}  // namespace mavelt
