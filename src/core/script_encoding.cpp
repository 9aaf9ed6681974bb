#include "core/script_encoding.h"

#include <algorithm>
#include <array>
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

bool IsEucJpStructure(std::string_view bytes);

// The bytes looked at for the NUL pattern of UTF-16 and UTF-32 without a byte-order mark.
constexpr size_t kNulSampleBytes = 4096;

// UTF-16 or UTF-32 by byte-order mark or by where the NUL bytes of ASCII characters stand;
// Shift-JIS when the bytes show neither.
ScriptEncoding WideEncoding(std::string_view bytes) {
  if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4))) return ScriptEncoding::Utf32Le;
  if (bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) return ScriptEncoding::Utf32Be;
  if (bytes.starts_with("\xFF\xFE")) return ScriptEncoding::Utf16Le;
  if (bytes.starts_with("\xFE\xFF")) return ScriptEncoding::Utf16Be;
  const size_t n = std::min(bytes.size(), kNulSampleBytes);
  std::array<size_t, 4> nuls{};  // by place modulo 4
  for (size_t i = 0; i < n; ++i) nuls[i % 4] += bytes[i] == '\0';
  const size_t total = nuls[0] + nuls[1] + nuls[2] + nuls[3];
  // A stray NUL is no encoding. ASCII characters in UTF-16 leave a NUL in every other place,
  // in UTF-32 in three places of four; Japanese text in UTF-16 holds NULs only where its
  // commands and line ends stand, so a sixteenth of the bytes is enough.
  if (total < 2 || total * 16 < n) return ScriptEncoding::ShiftJis;
  if (total * 8 >= n * 5)
    return nuls[3] >= nuls[0] ? ScriptEncoding::Utf32Le : ScriptEncoding::Utf32Be;
  const size_t even = nuls[0] + nuls[2];
  const size_t odd = nuls[1] + nuls[3];
  // Nine in ten on one side.
  if (std::max(even, odd) * 10 < total * 9) return ScriptEncoding::ShiftJis;
  return odd >= even ? ScriptEncoding::Utf16Le : ScriptEncoding::Utf16Be;
}

// EUC-JP: two-byte characters (0xA1-0xFE pairs, 0x8E with a half-width kana) and its three-byte
// 0x8F form, at least one of them. Such bytes can also read as Shift-JIS (half-width kana and
// the lead bytes from 0xE0 up); EUC-JP is taken then only when no byte stands in 0x80-0xA0,
// where the common Shift-JIS characters (punctuation, kana, most kanji) begin, and some byte
// lies from 0xE0 up, where half-width kana alone never reach.
bool IsEucJpText(std::string_view bytes) {
  bool shiftJisLeads = false;
  bool high = false;
  for (unsigned char c : bytes) {
    shiftJisLeads |= c >= 0x80 && c <= 0xA0;
    high |= c >= 0xE0;
  }
  if (!IsShiftJisText(bytes)) return IsEucJpStructure(bytes);
  return !shiftJisLeads && high && IsEucJpStructure(bytes);
}

bool IsEucJpStructure(std::string_view bytes) {
  size_t pairs = 0;
  auto high = [](unsigned char c) { return c >= 0xA1 && c <= 0xFE; };
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) continue;
    auto at = [&](size_t k) {
      return i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0;
    };
    if (high(c) && high(at(1))) {
      i += 1;
    } else if (c == 0x8E && at(1) >= 0xA1 && at(1) <= 0xDF) {
      i += 1;
    } else if (c == 0x8F && high(at(1)) && high(at(2))) {
      i += 2;
    } else {
      return false;
    }
    ++pairs;
  }
  return pairs > 0;
}

}  // namespace

const char* ScriptEncodingName(ScriptEncoding encoding) {
  switch (encoding) {
    case ScriptEncoding::ShiftJis:
      return "Shift-JIS";
    case ScriptEncoding::Utf8:
      return "UTF-8";
    case ScriptEncoding::Utf16Le:
      return "UTF-16LE";
    case ScriptEncoding::Utf16Be:
      return "UTF-16BE";
    case ScriptEncoding::Utf32Le:
      return "UTF-32LE";
    case ScriptEncoding::Utf32Be:
      return "UTF-32BE";
    case ScriptEncoding::EucJp:
      return "EUC-JP";
  }
  return "";
}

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
  const ScriptEncoding wide = WideEncoding(bytes);
  if (wide != ScriptEncoding::ShiftJis) return wide;
  const Utf8Scan scan = ScanUtf8(bytes);
  if (!scan.valid) {
    return IsEucJpText(bytes) ? ScriptEncoding::EucJp : ScriptEncoding::ShiftJis;
  }
  if (scan.multiByte == 0) return ScriptEncoding::ShiftJis;
  if (!IsShiftJisText(bytes) || scan.japanese == scan.multiByte) return ScriptEncoding::Utf8;
  return ScriptEncoding::ShiftJis;
}

}  // namespace mavelt
