#pragma once

// Conversions between the engine's Shift-JIS (code page 932) and the host's UTF-8. Used only at
// the platform's edge: captions, message boxes, names on disk, glyph rasterizing, dumps.

#include <string>
#include <string_view>

namespace mavelt {

// Bytes that do not convert become U+FFFD (never fails, never throws).
std::string SjisToUtf8(std::string_view sjis);
// Characters without a code-page-932 form become '?'.
std::string Utf8ToSjis(std::string_view utf8);

// Lower case for single-byte letters; two-byte characters stay as they are (their second byte
// may fall in the letter range), so names still match the files they name.
std::string LowerSjisLetters(std::string text);

// True for the first byte of a two-byte Shift-JIS character.
constexpr bool IsSjisLead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace mavelt
