/*
 * Maps the spellings of the Windows Japanese face names to four IPA families. A name is decoded to
 * code points and normalised, then its prefixes are cut off in order, and what is left must equal
 * a listed spelling.
 */
#include "platform/fonts.h"

#include "platform/encoding.h"

namespace mavelt {

namespace {

constexpr char32_t kFullWidthFirst = 0xFF01;  // full-width '!'
constexpr char32_t kFullWidthLast = 0xFF5E;   // full-width '~'
constexpr char32_t kFullWidthOffset = 0xFEE0;
constexpr char32_t kIdeographicSpace = 0x3000;

// Decodes UTF-8 (the converter's output is well formed).
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // The mask keeps the lead byte's payload bits: for E3 81 82, E3 & 0F gives 3, and the two
    // following bytes make it 0x3042.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    ++i;
    for (int k = 0; k < extra && i < s.size(); ++k, ++i) {
      cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    out += cp;
  }
  return out;
}

// Full-width letters to ASCII, ASCII lowered, blanks dropped.
std::u32string Normalised(std::string_view face_sjis) {
  std::u32string out;
  for (char32_t c : DecodeUtf8(SjisToUtf8(face_sjis))) {
    // Done before the case step, so that full-width M, 0xFF2D, becomes 0x4D and is then lowered
    // like the ASCII letter.
    if (c >= kFullWidthFirst && c <= kFullWidthLast) c -= kFullWidthOffset;
    if (c == ' ' || c == '\t' || c == kIdeographicSpace) continue;
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    out += c;
  }
  return out;
}

bool StartsWith(std::u32string_view s, std::u32string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string WindowsFaceFamily(std::string_view face_sjis) {
  std::u32string name = Normalised(face_sjis);
  if (StartsWith(name, U"@")) name.erase(0, 1);
  if (!StartsWith(name, U"ms")) return {};
  name.erase(0, 2);
  bool proportional = false;
  // The UI face counts as proportional, so "MS UI Gothic" gives the same family as "MS PGothic".
  if (StartsWith(name, U"ui")) {
    name.erase(0, 2);
    proportional = true;
  } else if (StartsWith(name, U"p")) {
    name.erase(0, 1);
    proportional = true;
  }
  // Full-width and half-width katakana spellings, and the romanised ones.
  static constexpr std::u32string_view kGothic[] = {U"ゴシック", U"ｺﾞｼｯｸ", U"gothic"};
  static constexpr std::u32string_view kMincho[] = {U"明朝", U"ﾐﾝﾁｮｳ", U"mincho"};
  // The comparison is with the whole remainder, so a name with anything after the style word
  // matches nothing. Half-width katakana pass through Normalised unchanged, hence their own
  // entries.
  for (auto g : kGothic) {
    if (name == g) return proportional ? "IPAPGothic" : "IPAGothic";
  }
  for (auto m : kMincho) {
    if (name == m) return proportional ? "IPAPMincho" : "IPAMincho";
  }
  return {};
}

}  // namespace mavelt
