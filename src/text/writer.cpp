// The display-text writer: walks one statement byte by byte, interprets its inline controls,
// lays the cells out on the text window's grid at the text speed, breaks lines with the
// look-ahead, and waits at `@`, `\` and click-trigger characters (or calls the textgosub
// routine instead).

#include "text/writer.h"

#include <algorithm>

#include "base/chars.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/executor.h"
#include "core/messages.h"
#include "platform/encoding.h"
#include "text/backlog.h"
#include "text/click_wait.h"
#include "text/text_state.h"
#include "text/text_window.h"
#include "text/text_window_messages.h"
#include "text/writer_kinsoku.h"
#include "text/writer_messages.h"
#include "ui/wait.h"
#include "ui/window.h"

namespace mavelt {

namespace {

constexpr unsigned char kCharReturn = 13;
constexpr std::string_view kFullWidthSpace = "\x81\x40";  // 　
constexpr int kColorDigits = 6;
constexpr int32_t kDigitsCap = 100000000;  // digits beyond this are read but no longer counted

enum class Flow { Continue, End, Abandon };
enum class RubyPart { None, Base, Reading };

bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// The state of one statement being written.
struct Statement {
  explicit Statement(const std::string& t) : text(t) {}

  const std::string& text;
  size_t i = 0;
  bool ruby = false;        // ruby line spacing is in effect
  bool instant = false;     // the whole statement is written without delays
  bool fast = false;        // a click made the rest of the statement fast
  bool underscore = false;  // `_` came before this character
  bool unshown = false;     // cells were drawn that are not on the window yet
  bool clearedSinceCell = false;
  int32_t penX = 0;
  int32_t penY = 0;
  // Ruby being written: where its `(` stood, where the reading begins, the origin and the
  // extra width a reading wider than its base takes.
  RubyPart rubyPart = RubyPart::None;
  size_t rubyOpen = 0;
  size_t readingStart = 0;
  int32_t rubyX = 0;
  int32_t rubyY = 0;
  int32_t rubyExtra = 0;
  int32_t rubySpan = 0;
};

class Writer {
 public:
  Writer(Engine& engine, Statement& st)
      : engine_(engine), tw_(engine.textWindow), ws_(engine.text.writer), st_(st) {}

  void Run();

 private:
  bool English() const { return engine_.interp.modes.english != 0; }
  char At(size_t p) const { return p < st_.text.size() ? st_.text[p] : '\0'; }
  unsigned char UAt(size_t p) const { return static_cast<unsigned char>(At(p)); }
  int32_t ReadDigits();

  void PenFromCursor();
  void ShowUnshown();
  void LineBreak();
  Flow Cell();
  bool CellDelay(int32_t delay);
  Flow ClickTrigger(size_t after, unsigned char first, unsigned char second,
                    const Lookahead& ahead);
  Flow ClickWaitHere();
  Flow PageWaitHere();
  Flow CallTextgosub(int32_t kind);
  Flow Inline();
  void Color();
  void ColorFromTable();
  void RubyOpen();
  void RubySlash();
  void RubyClose();
  void LinkOpen();
  void LinkClose();
  void Braces();
  void EndOfStatement();

  Engine& engine_;
  TextWindow& tw_;
  WriterState& ws_;
  Statement& st_;
};

int32_t Writer::ReadDigits() {
  int32_t n = 0;
  while (IsDigit(UAt(st_.i))) {
    if (n < kDigitsCap) n = n * 10 + (UAt(st_.i) - '0');
    ++st_.i;
  }
  return n;
}

void Writer::PenFromCursor() {
  CellPoint p = CellPosition(engine_, tw_.cursorColumn, tw_.cursorLine, st_.ruby);
  st_.penX = p.x;
  st_.penY = p.y;
}

// Cells drawn without delay are shown together: at the end of the statement and before waits.
void Writer::ShowUnshown() {
  if (!st_.unshown) return;
  st_.unshown = false;
  ShowWindowRect(engine_);
}

// Automatic line break: the cursor goes to the next line (after the indent).
void Writer::LineBreak() {
  ++tw_.cursorLine;
  tw_.cursorColumn = 0;
  int32_t limit = tw_.vertical ? tw_.textColumns : tw_.textLines;
  if (tw_.cursorLine >= limit)
    ReportFatalError(engine_, text_sjis::kTitleError, writer_sjis::kMsgPageOverflow);
  if (ws_.indentColumns > 0) {
    std::string record = "\n";
    for (int32_t c = 0; c < ws_.indentColumns; ++c) record += kFullWidthSpace;
    RecordText(engine_, record);
    tw_.cursorColumn = ws_.indentColumns;
  }
  PenFromCursor();
}

// Waits the character delay; a click makes the rest of the statement fast (and, with
// clickskippage, the rest of the page). False when the wait was abandoned.
bool Writer::CellDelay(int32_t delay) {
  Window& w = engine_.window;
  const uint32_t start = engine_.platform.clock->NowMs();
  auto done = [&](const Message* handled) {
    if (w.skipMode) return true;
    // A click still pending from before (no wait took it yet) counts at once.
    bool enter = handled && handled->msg == Msg::Char && handled->wParam == kCharReturn;
    if (w.leftClicked || SkipKeyHeld(engine_) || enter) {
      st_.fast = true;
      if (engine_.settings.clickskippage) tw_.restOfPageInstant = 1;
      return true;
    }
    return false;
  };
  return Wait(engine_, {.deadline = start + static_cast<uint32_t>(delay), .done = done}) ==
         WaitResult::Completed;
}

Flow Writer::Cell() {
  const size_t at = st_.i;
  const unsigned char first = UAt(at);
  const unsigned char second = UAt(at + 1);
  if (st_.rubyPart == RubyPart::Reading) {
    // Reading characters go to the backlog only; the reading is drawn at `)`.
    RecordText(engine_, std::string_view(st_.text).substr(at, second ? 2 : 1));
    st_.i += second ? 2 : 1;
    return Flow::Continue;
  }
  if (!engine_.text.textMode)
    ReportFatalError(engine_, text_sjis::kTitleErrorBang, text_sjis::kMsgTextModeOff);
  // A single byte left over at the end is not drawn.
  if (second == 0) return Flow::End;
  const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
  RecordText(engine_, std::string_view(pair, 2));
  Window& w = engine_.window;
  int32_t delay = tw_.charDelay;
  if (delay == kMenuSpeed) delay = ws_.speedTable[std::clamp(w.textSpeed, 0, kSpeedCount - 1)];
  const bool noDelay = st_.instant || st_.fast || tw_.restOfPageInstant || w.skipMode || delay <= 0;
  DrawGlyph(engine_, first, second, st_.penX, st_.penY, noDelay);
  if (noDelay) st_.unshown = true;
  st_.clearedSinceCell = false;
  st_.i = at + 2;
  if (!noDelay && !CellDelay(delay)) return Flow::Abandon;
  // The window's numbers may be any a script or a save gave: the arithmetic wraps or is wide.
  if (tw_.vertical) {
    st_.penY = WrappingAdd(st_.penY, tw_.pitchY);
  } else {
    st_.penX = WrappingAdd(st_.penX, tw_.pitchX);
  }
  ++tw_.cursorColumn;
  const bool english = English();
  Lookahead ahead = ScanAhead(st_.text, st_.i, english, ws_.noLineEnd);
  int k = CharactersKeptTogether(ahead, ws_.noLineStart, ws_.noLineEnd, ws_.kinsokuOff != 0);
  auto wide = [](int32_t v) { return int64_t{v}; };
  bool full = tw_.vertical ? wide(tw_.textTop) + (wide(tw_.textLines) - 1) * tw_.pitchY <
                                 wide(st_.penY) + wide(k) * tw_.pitchY
                           : wide(tw_.textLeft) + (wide(tw_.textColumns) - 1) * tw_.pitchX <
                                 wide(st_.penX) + wide(k) * tw_.pitchX;
  if (full) LineBreak();
  Flow flow = ClickTrigger(st_.i, first, second, ahead);
  st_.underscore = false;
  return flow;
}

// A click-trigger character waits after itself, unless more of them or an explicit wait follow.
Flow Writer::ClickTrigger(size_t after, unsigned char first, unsigned char second,
                          const Lookahead& ahead) {
  if (ws_.clickChars.empty()) return Flow::Continue;
  if (ahead.waitFollows || (ahead.count > 0 && TableHolds(ws_.clickChars, ahead.chars[0])))
    return Flow::Continue;
  if (st_.underscore || !TableHolds(ws_.clickChars, MakePair(first, second))) return Flow::Continue;
  const bool page = tw_.cursorLine >= tw_.textLines - ws_.clickPageLines;
  const bool waits =
      engine_.text.textMode && (page || !(tw_.restOfPageInstant || engine_.window.pageMode));
  if (engine_.interp.modes.textgosub && waits) {
    // The rest of the line is read again as a new statement when the routine returns.
    int32_t back = static_cast<int32_t>(st_.text.size() - after);
    engine_.interp.position = std::max(0, engine_.interp.position - back);
  }
  return page ? PageWaitHere() : ClickWaitHere();
}

// The textgosub routine runs instead of the wait; the statement ends.
Flow Writer::CallTextgosub(int32_t kind) {
  Interpreter& in = engine_.interp;
  ws_.textgosubWaitKind = kind;
  ws_.textgosubPending = 1;
  if (in.callStack.full())
    ReportFatalError(engine_, text_sjis::kTitleStack, writer_sjis::kMsgTextgosubOverflow);
  in.callStack.Push(in.position);
  if (kind == 0) {
    const std::string& buf = in.script.buffer;
    ws_.waitAtLineEnd = in.position >= 0 && static_cast<size_t>(in.position) < buf.size() &&
                                buf[static_cast<size_t>(in.position)] == '\n'
                            ? 1
                            : 0;
  }
  engine_.text.savePointPending = 0;
  JumpToLabel(engine_, ws_.textgosubLabel);
  return Flow::End;
}

Flow Writer::ClickWaitHere() {
  if (tw_.restOfPageInstant || engine_.window.pageMode || !engine_.text.textMode)
    return Flow::Continue;
  ShowUnshown();
  if (engine_.interp.modes.textgosub) return CallTextgosub(0);
  ws_.waitPenX = st_.penX;
  ws_.waitPenY = st_.penY;
  tw_.cursorShown = 1;
  engine_.interp.waitKind = 0;
  return ClickWait(engine_) == WaitResult::Abandoned ? Flow::Abandon : Flow::Continue;
}

Flow Writer::PageWaitHere() {
  tw_.restOfPageInstant = 0;
  tw_.vertical = tw_.verticalNext;
  if (!engine_.text.textMode) return Flow::Continue;
  ShowUnshown();
  if (engine_.interp.modes.textgosub) return CallTextgosub(1);
  ws_.waitPenX = st_.penX;
  ws_.waitPenY = st_.penY;
  tw_.cursorShown = 2;
  engine_.interp.waitKind = 1;
  if (ClickWait(engine_) == WaitResult::Abandoned) return Flow::Abandon;
  CommitPage(engine_);
  ClearPage(engine_);
  st_.clearedSinceCell = true;
  PenFromCursor();
  return Flow::Continue;
}

// `!d`, `!w`, `!s` and `!sd`; a `!` before anything else is passed over.
Flow Writer::Inline() {
  ++st_.i;
  const unsigned char c = UAt(st_.i);
  if (c == 'd' || c == 'w') {
    ++st_.i;
    int32_t ms = ReadDigits();
    ShowUnshown();
    return TimedWait(engine_, ms, c == 'd') == WaitResult::Abandoned ? Flow::Abandon
                                                                     : Flow::Continue;
  }
  if (c == 's') {
    ++st_.i;
    if (UAt(st_.i) == 'd') {
      ++st_.i;
      tw_.charDelay = ws_.speedCustomised ? ws_.speedTable[kSpeedSlow] : kMenuSpeed;
    } else {
      tw_.charDelay = ReadDigits();
    }
  }
  return Flow::Continue;
}

// `#RRGGBB`: the text colour. Never reads past the end of the statement.
void Writer::Color() {
  ++st_.i;
  uint32_t rgb = 0;
  for (int d = 0; d < kColorDigits && At(st_.i) != '\0'; ++d, ++st_.i)
    rgb = rgb << 4 | static_cast<uint32_t>(HexValue(UAt(st_.i)));
  tw_.textRed = static_cast<int32_t>(rgb >> 16 & 0xFF);
  tw_.textGreen = static_cast<int32_t>(rgb >> 8 & 0xFF);
  tw_.textBlue = static_cast<int32_t>(rgb & 0xFF);
}

// `&n`: colour n of the colour table.
void Writer::ColorFromTable() {
  ++st_.i;
  int32_t n = ReadDigits();
  if (n >= kColorTableSize)
    ReportFatalError(engine_, text_sjis::kTitleError, text_sjis::kMsgSetcolorIndex);
  uint32_t rgb = tw_.colorTable[static_cast<size_t>(n)];
  tw_.textRed = static_cast<int32_t>(rgb >> 16 & 0xFF);
  tw_.textGreen = static_cast<int32_t>(rgb >> 8 & 0xFF);
  tw_.textBlue = static_cast<int32_t>(rgb & 0xFF);
}

// `(`: measures base and reading, breaks the line first when they do not fit, and centres a
// base under a reading wider than itself.
void Writer::RubyOpen() {
  const std::string& t = st_.text;
  size_t open = st_.i;
  size_t slash = open + 1;
  while (slash < t.size() && t[slash] != '\0' && t[slash] != '/' && t[slash] != ')')
    slash += IsSjisLead(UAt(slash)) && UAt(slash + 1) ? 2 : 1;
  size_t close = slash;
  while (close < t.size() && t[close] != '\0' && t[close] != ')')
    close += IsSjisLead(UAt(close)) && UAt(close + 1) ? 2 : 1;
  const int32_t base = static_cast<int32_t>((slash - open - 1) / 2);
  const int32_t reading =
      At(slash) == '/' ? static_cast<int32_t>((std::min(close, t.size()) - slash - 1) / 2) : 0;
  RecordText(engine_, "(");
  st_.rubyExtra = 0;
  if (tw_.vertical) {
    int32_t extra = reading * RubyCellHeight(tw_) - base * tw_.fontHeight;
    if (extra > 0) st_.rubyExtra = extra;
    st_.rubyX = st_.penX;
    st_.rubyY = st_.penY;
    st_.penY += st_.rubyExtra / 2;
  } else {
    const int32_t right = tw_.textLeft + tw_.textColumns * tw_.pitchX;
    const int32_t readingWidth = reading * RubyCellWidth(tw_);
    if (readingWidth <= base * tw_.pitchX) {
      if (right <= st_.penX + (base + 1) * tw_.pitchX) LineBreak();
    } else {
      st_.rubyExtra = readingWidth - base * tw_.fontWidth;
      if (right <= st_.penX + tw_.pitchX + readingWidth) LineBreak();
    }
    st_.rubyX = st_.penX;
    st_.rubyY = st_.penY;
    st_.penX += st_.rubyExtra / 2;
  }
  st_.rubyPart = RubyPart::Base;
  st_.rubyOpen = open;
  st_.rubySpan = 0;
  ++st_.i;
}

void Writer::RubySlash() {
  const int32_t pitch = tw_.vertical ? tw_.pitchY : tw_.pitchX;
  st_.rubySpan = static_cast<int32_t>(st_.i - st_.rubyOpen) * pitch / 2 + st_.rubyExtra;
  st_.rubyPart = RubyPart::Reading;
  st_.readingStart = st_.i + 1;
  RecordText(engine_, "/");
  ++st_.i;
}

// `)` (or the end of the statement): the reading is drawn over the base.
void Writer::RubyClose() {
  if (st_.rubyPart == RubyPart::Base) {
    const int32_t pitch = tw_.vertical ? tw_.pitchY : tw_.pitchX;
    st_.rubySpan = static_cast<int32_t>(st_.i - st_.rubyOpen) * pitch / 2 + st_.rubyExtra;
    st_.readingStart = st_.i;
  }
  size_t end = std::min(st_.i, st_.text.size());
  std::string_view reading(st_.text.data() + st_.readingStart,
                           end > st_.readingStart ? end - st_.readingStart : 0);
  if (reading.size() > kMaxRubyReading) reading = reading.substr(0, kMaxRubyReading);
  if (!reading.empty()) {
    DrawRuby(engine_, reading, st_.rubyX, st_.rubyY, st_.rubySpan);
    st_.clearedSinceCell = false;
  }
  const int32_t pitch = tw_.vertical ? tw_.pitchY : tw_.pitchX;
  if (pitch > 0) tw_.cursorColumn += st_.rubyExtra / pitch;
  if (tw_.vertical) {
    st_.penY += st_.rubyExtra / 2;
  } else {
    st_.penX += st_.rubyExtra / 2;
  }
  st_.rubyPart = RubyPart::None;
}

// `<`: a text button begins, numbered by the digits behind it or automatically.
void Writer::LinkOpen() {
  ++st_.i;
  int32_t number;
  if (IsDigit(UAt(st_.i))) {
    number = ReadDigits();
    tw_.nextLinkNumber = number;
  } else {
    if (tw_.nextLinkNumber == kNoLinkNumber) tw_.nextLinkNumber = tw_.linkStartNumber;
    number = tw_.nextLinkNumber++;
  }
  // The button's text is what is drawn until `>` (DrawGlyph adds each cell to it).
  BeginLink(engine_, number, st_.penX, st_.penY);
}

// `>`: the button ends at the pen, or at the line's right edge when it ended a line.
void Writer::LinkClose() {
  ++st_.i;
  int32_t endX = st_.penX - 1;
  if (endX < tw_.textLeft) endX = tw_.textLeft + tw_.pitchX * tw_.textColumns - 1;
  EndLink(engine_, endX);
}

// `{$n,text,%n,number}`: variable settings.
void Writer::Braces() {
  ++st_.i;
  auto bad = [&] { ReportFatalError(engine_, text_sjis::kTitleError, writer_sjis::kMsgBadBraces); };
  auto skipSpace = [&] {
    while (At(st_.i) == ' ' || At(st_.i) == '\t' || At(st_.i) == '\n') ++st_.i;
  };
  for (;;) {
    skipSpace();
    const char kind = At(st_.i);
    if (kind == '}') {
      ++st_.i;
      return;
    }
    if (kind == ',') {
      ++st_.i;
      continue;
    }
    if (kind != '$' && kind != '%') bad();
    ++st_.i;
    skipSpace();
    if (!IsDigit(UAt(st_.i))) bad();
    const int32_t v = ReadDigits();
    if (v >= kVariableCount) bad();
    skipSpace();
    if (At(st_.i) != ',') bad();
    ++st_.i;
    if (kind == '$') {
      size_t from = st_.i;
      while (At(st_.i) != '\0' && At(st_.i) != ',' && At(st_.i) != '}')
        st_.i += IsSjisLead(UAt(st_.i)) && UAt(st_.i + 1) ? 2 : 1;
      engine_.vars.strings[static_cast<size_t>(v)] = st_.text.substr(from, st_.i - from);
    } else {
      skipSpace();
      bool negative = At(st_.i) == '-';
      if (negative) ++st_.i;
      int64_t n = 0;
      while (IsDigit(UAt(st_.i))) {
        n = (n * 10 + (UAt(st_.i) - '0')) & 0xFFFFFFFF;
        ++st_.i;
      }
      uint32_t bits = static_cast<uint32_t>(n);
      if (negative) bits = 0u - bits;
      engine_.vars.numeric[static_cast<size_t>(v)] = static_cast<int32_t>(bits);
      engine_.vars.ApplyLimits();
    }
    if (At(st_.i) == '\0') bad();
  }
}

void Writer::EndOfStatement() {
  if (!st_.clearedSinceCell && tw_.cursorColumn != 0) EndOfLine(engine_);
}

void Writer::Run() {
  const bool english = English();
  for (;;) {
    const unsigned char c = UAt(st_.i);
    Flow flow = Flow::Continue;
    switch (c) {
      case '\0':
        if (st_.rubyPart != RubyPart::None) RubyClose();
        EndOfStatement();
        ShowUnshown();
        return;
      case '\t':
        ++st_.i;
        continue;
      case '@':
        ++st_.i;
        flow = ClickWaitHere();
        break;
      case '\\':
        ++st_.i;
        flow = PageWaitHere();
        break;
      case '_':
        st_.underscore = true;
        if (At(st_.i + 1) == '@' || At(st_.i + 1) == '\\') {
          if (english) {
            ++st_.i;  // the wait character is printed
            flow = Cell();
          } else {
            st_.i += 2;
          }
        } else if (english) {
          flow = Cell();
        } else {
          ++st_.i;
        }
        break;
      default:
        if (english) {
          flow = Cell();
          break;
        }
        switch (c) {
          case ' ':
            ++st_.i;
            break;
          case '!':
            flow = Inline();
            break;
          case '#':
            Color();
            break;
          case '&':
            ColorFromTable();
            break;
          case '(':
            if (st_.rubyPart == RubyPart::None) {
              RubyOpen();
            } else {
              flow = Cell();
            }
            break;
          case '/':
            if (st_.rubyPart == RubyPart::Base) {
              RubySlash();
            } else if (At(st_.i + 1) == '\0') {
              // The line end that follows is no line break.
              ShowUnshown();
              return;
            } else {
              ReportFatalError(engine_, text_sjis::kTitleError, writer_sjis::kMsgSlashNotLast);
            }
            break;
          case ')':
            RecordText(engine_, ")");
            if (st_.rubyPart != RubyPart::None) RubyClose();
            ++st_.i;
            break;
          case '<':
            LinkOpen();
            break;
          case '>':
            LinkClose();
            break;
          case '{':
            Braces();
            break;
          default:
            flow = Cell();
            break;
        }
        break;
    }
    if (flow == Flow::End || flow == Flow::Abandon) {
      ShowUnshown();
      return;
    }
  }
}

}  // namespace

void WriteText(Engine& engine, const std::string& text) {
  engine.text.dump.written.push_back(text);
  TextWindow& tw = engine.textWindow;
  Statement st(text);
  st.ruby = !engine.interp.modes.english &&
            (tw.rubyOn || (tw.rubyReserve && text.find('(') != std::string::npos));
  if (tw.cursorColumn == 0 && tw.cursorLine == 0) tw.vertical = tw.verticalNext;
  CellPoint pen = CellPosition(engine, tw.cursorColumn, tw.cursorLine, st.ruby);
  st.penX = pen.x;
  st.penY = pen.y;
  const int32_t speed =
      engine.text.writer.speedTable[std::clamp(engine.window.textSpeed, 0, kSpeedCount - 1)];
  st.instant = tw.charDelay == 0 || (tw.charDelay == kMenuSpeed && speed == 0);
  if (engine.text.textMode) ShowWindowIfHidden(engine);
  Writer(engine, st).Run();
}

void EndOfLine(Engine& engine) {
  TextWindow& tw = engine.textWindow;
  RecordText(engine, "\n");
  ++tw.cursorLine;
  tw.cursorColumn = 0;
  int32_t limit = tw.vertical ? tw.textColumns : tw.textLines;
  if (tw.cursorLine >= limit)
    ReportFatalError(engine, text_sjis::kTitleError, writer_sjis::kMsgPageOverflow);
}

void CompleteTextgosub(Engine& engine, bool deferPageClear) {
  WriterState& ws = engine.text.writer;
  if (!ws.textgosubPending) return;
  ws.textgosubPending = 0;
  TextWindow& tw = engine.textWindow;
  if (ws.textgosubWaitKind == 0) {
    if (ws.waitAtLineEnd && tw.cursorColumn != 0) EndOfLine(engine);
  } else if (deferPageClear) {
    engine.text.pageClearPending = 1;
  } else {
    tw.cursorColumn = tw.cursorLine = 0;
    CommitPage(engine);
    ClearPage(engine);
  }
}

void DeferredPageClear(Engine& engine) {
  engine.text.pageClearPending = 0;
  CommitPage(engine);
  ClearPage(engine);
}

void TextEngineStart(Engine& engine) {
  engine.text.pageClearPending = 0;
  WriterState& ws = engine.text.writer;
  ws = WriterState{};
  ws.noLineStart = writer_sjis::kDefaultNoLineStart;
  ws.noLineEnd = writer_sjis::kDefaultNoLineEnd;
}

void TextGameReset(Engine& engine) {
  TextState& t = engine.text;
  t.tagHandled = 0;
  t.savePointPending = 1;
  t.textMode = 1;
  t.writer.kinsokuOff = 0;
  t.writer.indentColumns = 0;
  t.writer.textgosubPending = 0;
  engine.window.clickTrapArmed = 0;
}

}  // namespace mavelt
