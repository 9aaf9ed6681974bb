/*
 * Interprets a command string in one left-to-right pass: Run reads a letter and the handler for it
 * takes its own arguments from the shared cursor at_. Each handler acts on the engine's sprite
 * table or sound channels as soon as its arguments are read, so the commands ahead of a malformed
 * one have already taken effect when the error is reported.
 */
#include "graphics/sprite_string.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "audio/players.h"
#include "base/chars.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/interpreter_messages.h"
#include "core/messages.h"
#include "graphics/compose.h"
#include "graphics/sprite_messages.h"
#include "graphics/sprites.h"

namespace mavelt {

namespace {

// Longest run of digits accepted, leading zeros included; a twentieth digit is an error even
// though the value would merely saturate.
constexpr size_t kMaxDigits = 19;

class SpriteStringRunner {
 public:
  SpriteStringRunner(Engine& engine, std::string_view program)
      : engine_(engine), program_(program) {}

  void Run() {
    for (SkipBlanks(); at_ < program_.size(); SkipBlanks()) {
      const char command = ToAsciiUpper(static_cast<char>(Next()));
      switch (command) {
        case 'C':
          Hide();
          break;
        case 'P':
          ShowCell();
          break;
        case 'M':
          Move();
          break;
        case 'S':
          Sound();
          break;
        default:
          Bad();
      }
    }
  }

 private:
  [[noreturn]] void Bad() {
    ReportFatalError(engine_, text_sjis::kTitleError,
                     FormatText(text_sjis::kFmtBadSpriteString, {program_}));
  }

  // Reads as '\0' at the end, so Take and Expect fail there without a bounds check of their own.
  unsigned char Peek() const {
    return at_ < program_.size() ? static_cast<unsigned char>(program_[at_]) : '\0';
  }
  unsigned char Next() {
    return at_ < program_.size() ? static_cast<unsigned char>(program_[at_++]) : '\0';
  }
  void SkipBlanks() {
    while (Peek() == ' ' || Peek() == '\t') ++at_;
  }
  bool Take(char c) {
    if (Peek() != static_cast<unsigned char>(c)) return false;
    ++at_;
    return true;
  }
  void Expect(char c) {
    if (!Take(c)) Bad();
  }

  // Decimal digits; none reads as 0. The value saturates at the int32 range.
  int32_t Number() {
    const size_t start = at_;
    const int32_t value = ReadDecimalDigits(program_, at_, Overflow::Saturate);
    if (at_ - start > kMaxDigits) {
      ReportFatalError(engine_, text_sjis::kTitleSyntax,
                       FormatText(text_sjis::kFmtNumberTooLong, {program_}));
    }
    return value;
  }

  void Hide() {
    // A missing first number reads as 0, so "C-5" hides sprites 0 to 5.
    const int32_t first = Number();
    if (!Take('-')) {
      Sprite& sp = CheckedSprite(engine_, first);
      if (!sp.tag.empty() && sp.visible) SetSpriteVisible(engine_, first, 0);
      return;
    }
    // A range is cut to the sprite table.
    const int32_t last = std::min(Number(), kSpriteCount - 1);
    // "C990-2000" stops at the last sprite instead of raising the error a single number would;
    // "C5-2" does nothing.
    for (int32_t n = std::max(first, 0); n <= last; ++n) {
      engine_.graphics.layers.sprites[static_cast<size_t>(n)].visible = 0;
      DirtySprite(engine_, n);
    }
  }

  void ShowCell() {
    const int32_t n = Number();
    const int32_t cell = Take(',') ? Number() : 0;
    Sprite& sp = CheckedSprite(engine_, n);
    if (sp.tag.empty()) return;
    // A repeat of the cell already on show causes no redraw. Unlike SetSpriteCell, this path
    // leaves animStart alone.
    if (sp.visible && sp.surface.cell == cell) return;
    sp.surface.cell = cell;
    sp.visible = 1;
    DirtySprite(engine_, n);
  }

  void Move() {
    const int32_t n = Number();
    Expect(',');
    const int32_t x = Number();
    Expect(',');
    const int32_t y = Number();
    // Looked up only after the whole command has parsed, so a malformed M changes no sprite.
    Sprite& sp = CheckedSprite(engine_, n);
    if (sp.tag.empty()) return;
    // Must come before x and y change, or the old image would stay on the screen.
    if (sp.visible) DirtySprite(engine_, n);
    sp.x = x;
    sp.y = y;
    sp.visible = 1;
    DirtySprite(engine_, n);
  }

  void Sound() {
    const int32_t channel = Number();
    Expect(',');
    Expect('(');
    // The name ends at the first ')' and so cannot contain one. In Shift-JIS text a byte search is
    // enough, as ')' is never a trail byte.
    const size_t close = program_.find(')', at_);
    if (close == std::string_view::npos) Bad();
    const std::string name(program_.substr(at_, close - at_));
    at_ = close + 1;
    if (name.empty()) {
      StopChannel(engine_, channel);
    } else {
      PlayChannelFile(engine_, channel, name, false);
    }
  }

  Engine& engine_;
  // A view, not a copy: the caller's text must outlive the run.
  std::string_view program_;
  size_t at_ = 0;
};

}  // namespace

void RunSpriteString(Engine& engine, std::string_view program) {
  SpriteStringRunner(engine, program).Run();
}

}  // namespace mavelt
