#include "graphics/image_tag.h"

#include <iterator>

#include "base/chars.h"
#include "core/messages.h"
#include "graphics/surface.h"

namespace mavelt {

namespace {

constexpr int kKeyHexDigits = 6;

// Reads a tag left to right. Every read checks the end first: the tag is not NUL-terminated.
class TagCursor {
 public:
  explicit TagCursor(std::string_view tag) : tag_(tag) {}

  bool AtEnd() const { return pos_ >= tag_.size(); }
  char Peek() const { return AtEnd() ? '\0' : tag_[pos_]; }
  void Advance() {
    if (!AtEnd()) ++pos_;
  }
  std::string_view Rest() const { return tag_.substr(AtEnd() ? tag_.size() : pos_); }

  void SkipBlanks() {
    while (Peek() == ' ' || Peek() == '\t') Advance();
  }
  // A decimal number with an optional sign, like atoi: no digits reads as 0. Wraps around.
  int32_t Number() {
    SkipBlanks();
    return ReadSignedDecimal(tag_, pos_, Overflow::Wrap);
  }
  // Skips characters up to c and past it; false when the end comes first.
  bool SkipPast(char c) {
    while (!AtEnd()) {
      if (Peek() == c) {
        Advance();
        return true;
      }
      Advance();
    }
    return false;
  }
  // Exactly six hexadecimal digits as 0xRRGGBB.
  bool HexColor(uint32_t& out) {
    if (!ReadHexDigits(Rest(), kKeyHexDigits, out)) return false;
    pos_ += kKeyHexDigits;
    return true;
  }
  // Case-insensitive match of an ASCII word at the cursor; consumed when it matches.
  bool Word(std::string_view word) {
    if (tag_.size() - pos_ < word.size() || AtEnd()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
      if (ToAsciiLower(tag_[pos_ + i]) != word[i]) return false;
    }
    pos_ += word.size();
    return true;
  }

 private:
  std::string_view tag_;
  size_t pos_ = 0;
};

class TagParser {
 public:
  TagParser(std::string_view tag, ImageTag& out, ImageTagError& error)
      : in_(tag), out_(out), error_(error) {}

  bool Parse() {
    if (in_.Peek() == '*') {
      in_.Advance();
      out_.layerSprite = true;
      out_.layerNumber = in_.Number();
      return true;
    }
    if (in_.Peek() == '<' && !FilterPrefix()) return false;
    if (in_.Peek() != ':') {
      out_.fileName = std::string(in_.Rest());
      return true;
    }
    in_.Advance();
    return Options();
  }

 private:
  bool TagFault() {
    error_ = {text_sjis::kTitleTag, text_sjis::kMsgBadTag};
    return false;
  }
  bool ColorFault() {
    error_ = {text_sjis::kTitleSyntax, text_sjis::kMsgBadColor};
    return false;
  }

  void SkipItemSeparators() {
    while (in_.Peek() == ' ' || in_.Peek() == ',') in_.Advance();
  }

  // `<` items `>`: brightness `b`n, colour multipliers `rgb`r,g,b.
  bool FilterPrefix() {
    in_.Advance();
    for (;;) {
      SkipItemSeparators();
      if (in_.AtEnd()) return TagFault();
      char c = in_.Peek();
      if (c == '>') {
        in_.Advance();
        return true;
      }
      if (c == 'b' || c == 'B') {
        in_.Advance();
        out_.brightness = in_.Number();
      } else if (in_.Word("rgb")) {
        int32_t* channels[] = {&out_.redMultiplier, &out_.greenMultiplier, &out_.blueMultiplier};
        for (size_t i = 0; i < std::size(channels); ++i) {
          if (i > 0) {
            in_.SkipBlanks();
            if (in_.Peek() != ',') return TagFault();
            in_.Advance();
          }
          *channels[i] = in_.Number();
        }
        out_.hasColorMultipliers = true;
      } else {
        return TagFault();
      }
    }
  }

  bool Options() {
    in_.SkipBlanks();
    switch (in_.Peek()) {
      case 'a':
        out_.transMode = kTransAlpha;
        in_.Advance();
        break;
      case 'c':
        out_.transMode = kTransCopy;
        in_.Advance();
        break;
      case 'l':
        out_.transMode = kTransLeftUp;
        in_.Advance();
        break;
      case 'r':
        out_.transMode = kTransRightUp;
        in_.Advance();
        break;
      case '#': {
        in_.Advance();
        uint32_t key = 0;
        if (!in_.HexColor(key)) return ColorFault();
        out_.transMode = kTransColorKey;
        out_.keyRed = static_cast<int32_t>(key >> 16 & 0xFF);
        out_.keyGreen = static_cast<int32_t>(key >> 8 & 0xFF);
        out_.keyBlue = static_cast<int32_t>(key & 0xFF);
        break;
      }
      case '!':
        in_.Advance();
        out_.transMode = kTransColorKey;
        out_.keyIndex = in_.Number();
        break;
      case 'm':
        in_.Advance();
        out_.transMode = kTransCopy;
        out_.hasMask = true;
        while (!in_.AtEnd() && in_.Peek() != '/' && in_.Peek() != ';') {
          out_.maskFile += in_.Peek();
          in_.Advance();
        }
        break;
      case 's':
        in_.Advance();
        return StringSprite();
      default:
        break;  // no option: the default transparency stays
    }
    // Up to `;`, with a cell part on the way.
    for (;;) {
      if (in_.AtEnd()) return TagFault();
      char c = in_.Peek();
      in_.Advance();
      if (c == ';') break;
      if (c == '/' && !CellPart()) return false;
    }
    out_.fileName = std::string(in_.Rest());
    return true;
  }

  // cellCount, then an interval or `<` per-cell durations `>`, then the animation mode.
  bool CellPart() {
    // A later cell part replaces an earlier one whole: durations never outlive their cells.
    out_.cellDurations.clear();
    out_.cellCount = in_.Number();
    // A picture of no cells has no cell width; refuse it here rather than divide by it later.
    if (out_.cellCount < 1) return TagFault();
    if (!in_.SkipPast(',')) return TagFault();
    in_.SkipBlanks();
    if (in_.Peek() == '<') {
      in_.Advance();
      for (int32_t i = 0; i < out_.cellCount; ++i) {
        if (in_.AtEnd()) return TagFault();
        out_.cellDurations.push_back(in_.Number());
        if (in_.AtEnd()) return TagFault();
        in_.Advance();  // the separator, or `>` after the last
      }
      out_.animInterval = kPerCellDurations;
    } else {
      out_.animInterval = in_.Number();
    }
    if (!in_.SkipPast(',')) return TagFault();
    out_.animMode = in_.Number();
    if (out_.animMode == kAnimModeStill) out_.animInterval = kNoAnimationInterval;
    return true;
  }

  bool StringSprite() {
    out_.stringSprite = true;
    StringSpriteTag& s = out_.stringTag;
    // `:s;#rrggbb...`: an empty size part, read as none.
    if (in_.Peek() == ';') in_.Advance();
    if (in_.Peek() == '/') {
      in_.Advance();
      s.hasSize = true;
      s.width = in_.Number();
      if (!in_.SkipPast(',')) return TagFault();
      s.height = in_.Number();
      if (!in_.SkipPast(',')) return TagFault();
      s.spacing = in_.Number();
      if (in_.Peek() == ',') {
        in_.Advance();
        s.fontType = in_.Number();
      }
      if (!in_.SkipPast(';')) return TagFault();
    }
    while (in_.Peek() == '#' && static_cast<int>(s.colors.size()) < kMaxStringSpriteColors) {
      in_.Advance();
      uint32_t color = 0;
      if (!in_.HexColor(color)) return ColorFault();
      s.colors.push_back(color);
    }
    if (s.colors.empty()) {
      error_ = {text_sjis::kTitleError, text_sjis::kMsgStringSpriteNoColor};
      return false;
    }
    if (in_.Peek() == '$') {
      in_.Advance();
      s.textVariable = in_.Number();
    } else {
      s.text = std::string(in_.Rest());
    }
    out_.transMode = kTransAlpha;
    out_.premultiplied = 1;
    out_.cellCount = static_cast<int32_t>(s.colors.size());
    out_.animInterval = kNoAnimationInterval;
    out_.animMode = kAnimModeStill;
    return true;
  }

  TagCursor in_;
  ImageTag& out_;
  ImageTagError& error_;
};

}  // namespace

bool ParseImageTag(std::string_view tag, int32_t defaultTransMode, ImageTag& out,
                   ImageTagError& error) {
  out = ImageTag{};
  out.transMode = defaultTransMode;
  return TagParser(tag, out, error).Parse();
}

}  // namespace mavelt
