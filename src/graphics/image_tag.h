#pragma once

// Image tags: the string with which every command names a picture. A tag carries, besides the
// file name, the transparency rule, the animation cells, a colour filter, a mask file, or the
// text of a string sprite. Parsing is pure: it needs no engine and reports its error as data.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mavelt {

// Cell animation values that mean "no animation".
constexpr int32_t kNoAnimationInterval = 0xFFFFFF;
constexpr int32_t kAnimModeStill = 3;
// `animInterval` when every cell has its own duration.
constexpr int32_t kPerCellDurations = -1;
// Colours a string sprite may list; a further `#` belongs to the text.
constexpr int kMaxStringSpriteColors = 11;

// A `:s` tag: text rendered as a picture, one cell per colour.
struct StringSpriteTag {
  bool hasSize = false;  // the `/` width, height, spacing part was given
  int32_t width = 0;
  int32_t height = 0;
  int32_t spacing = 0;
  std::optional<int32_t> fontType;  // none: the `mojitype` setting
  std::vector<uint32_t> colors;     // 0xRRGGBB
  // The text: the rest of the tag, or (textVariable >= 0) the current text of that string
  // variable, filled in by the loader.
  std::string text;
  int32_t textVariable = -1;
};

struct ImageTag {
  // `*n`: a layer-plug-in sprite; nothing else is parsed.
  bool layerSprite = false;
  int32_t layerNumber = 0;

  // Filter prefix `<...>`.
  std::optional<int32_t> brightness;
  bool hasColorMultipliers = false;
  int32_t redMultiplier = 0;
  int32_t greenMultiplier = 0;
  int32_t blueMultiplier = 0;

  // Options part `:x...;`.
  int32_t transMode = 0;  // the default transparency unless an option sets it
  int32_t keyRed = 0;
  int32_t keyGreen = 0;
  int32_t keyBlue = 0;
  int32_t keyIndex = 0;
  std::string maskFile;  // `m` option; empty when not given
  bool hasMask = false;
  bool stringSprite = false;
  StringSpriteTag stringTag;
  int32_t premultiplied = 0;  // 1 for string sprites: their colour half carries its coverage

  // Cell part: cell count, timing and animation mode.
  int32_t cellCount = 1;
  int32_t animInterval = 0;
  std::vector<int32_t> cellDurations;
  int32_t animMode = 0;

  std::string fileName;
};

// Why a tag could not be parsed: the error box's title and text (Shift-JIS).
struct ImageTagError {
  std::string_view title;
  std::string_view message;
};

// Parses tag with the given default transparency. On failure returns false with error set;
// out is then partly filled and must not be used.
bool ParseImageTag(std::string_view tag, int32_t defaultTransMode, ImageTag& out,
                   ImageTagError& error);

namespace text_sjis {
// タグの指定がおかしいです。
inline constexpr std::string_view kMsgBadTag =
    "\x83^\x83O\x82\xcc\x8ew\x92\xe8\x82\xaa\x82\xa8\x82\xa9\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x81"
    "B";
// カラー指定が間違っています。HTMLと同じ形式（例：#75fe1b）で指定してください。
inline constexpr std::string_view kMsgBadColor =
    "\x83J\x83\x89\x81[\x8ew\x92\xe8\x82\xaa\x8a\xd4\x88\xe1\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82"
    "\xb7\x81"
    "BHTML\x82\xc6\x93\xaf\x82\xb6\x8c`\x8e\xae\x81i\x97\xe1\x81"
    "F#75fe1b\x81j\x82\xc5\x8ew\x92\xe8\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81"
    "B";
// 画像タグ:sの次は色指定#rrggbbです。
inline constexpr std::string_view kMsgStringSpriteNoColor =
    "\x89\xe6\x91\x9c\x83^\x83O:s\x82\xcc\x8e\x9f\x82\xcd\x90"
    "F\x8ew\x92\xe8#rrggbb\x82\xc5\x82\xb7\x81"
    "B";
}  // namespace text_sjis

}  // namespace mavelt
