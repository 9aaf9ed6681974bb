/*
 * Decides whether a script's bytes are Shift-JIS or UTF-8. DetectScriptEncoding goes by a byte
 * order mark first, then by a strict UTF-8 scan, and calls on IsShiftJisText when the bytes pass
 * that scan with multi-byte characters in them. Plain ASCII counts as Shift-JIS, which spares it a
 * conversion.
 */
#include "core/script_encoding.h"

#include <cstdint>

#include "base/chars.h"
#include "platform/encoding.h"

namespace mavelt {

namespace {

// The counts cover the whole text only while valid is true; the scan stops at the first bad byte.
struct Utf8Scan {
  bool valid = true;
  size_t multiByte = 0;  // characters of two or more bytes
  size_t japanese = 0;   // of those, the ones Japanese text is written in
};

bool IsJapaneseCodePoint(uint32_t cp) {
  return (cp >= 0x2000 && cp <= 0x27BF) ||  // punctuation, arrows, shapes, symbols
         (cp >= 0x3000 && cp <= 0x9FFF) ||  // CJK punctuation, kana, kanji
         (cp >= 0xF900 && cp <= 0xFAFF) ||  // compatibility kanji
         (cp >= 0xFF00 && cp <= 0xFFEF);    // full-width and half-width forms
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
Utf8Scan ScanUtf8(std::string_view bytes) {
  Utf8Scan scan;
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    uint32_t cp = 0;
    uint32_t least = 0;
    // C0 and C1 could only begin overlong forms, so the range starts at C2.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2, cp = c & 0x1F, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3, cp = c & 0x0F, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4, cp = c & 0x07, least = 0x10000;
    } else {
      scan.valid = false;
      return scan;
    }
    if (i + length > bytes.size()) {
      scan.valid = false;
      return scan;
    }
    for (size_t k = 1; k < length; ++k) {
      const unsigned char t = static_cast<unsigned char>(bytes[i + k]);
      if ((t & 0xC0) != 0x80) {
        scan.valid = false;
        return scan;
      }
      cp = cp << 6 | (t & 0x3F);
    }
    // E0 81 81 decodes to 0x41, below the 0x800 that three bytes must reach, and F4 90 80 80 to
    // 0x110000; both are refused.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      scan.valid = false;
      return scan;
    }
    ++scan.multiByte;
    if (IsJapaneseCodePoint(cp)) ++scan.japanese;
    i += length;
  }
  return scan;
}

bool IsSjisTrail(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

}  // namespace

bool IsShiftJisText(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) continue;
    if (!IsSjisLead(c) || i + 1 >= bytes.size() ||
        !IsSjisTrail(static_cast<unsigned char>(bytes[i + 1]))) {
      return false;
    }
    // Steps over the trail byte, which may look like ASCII or like another lead byte.
    ++i;
  }
  return IsCp932Text(bytes);
}

ScriptEncoding DetectScriptEncoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf8ByteOrderMark)) return ScriptEncoding::Utf8;
  const Utf8Scan scan = ScanUtf8(bytes);
  if (!scan.valid || scan.multiByte == 0) return ScriptEncoding::ShiftJis;
  // Bytes valid in both encodings are UTF-8 only if each multi-byte character is of the Japanese
  // ranges. C3 A9 would be one accented Latin letter in UTF-8 but two half-width katakana in
  // Shift-JIS, so it stays Shift-JIS.
  if (!IsShiftJisText(bytes) || scan.japanese == scan.multiByte) return ScriptEncoding::Utf8;
  return ScriptEncoding::ShiftJis;
}

}  // namespace mavelt
