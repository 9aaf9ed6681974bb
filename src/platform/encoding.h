#pragma once

// Conversions between the engine's Shift-JIS (code page 932) and the host's UTF-8. Used only at
// the platform's edge: captions, message boxes, names on disk, glyph rasterizing, dumps, and
// scripts saved in UTF-8. Each thread keeps its converters open (see encoding.cpp).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/chars.h"  // IsSjisLead, LowerSjisLetters

namespace mavelt {

// Bytes that do not convert become U+FFFD (never fails, never throws).
std::string SjisToUtf8(std::string_view sjis);
// Characters without a code-page-932 form become '?'.
std::string Utf8ToSjis(std::string_view utf8);
// The code-page-932 form of the whole text, or nothing when some character has none or the
// text is no valid UTF-8; *bad_offset (when given) is then the offset of that character.
std::optional<std::string> Utf8ToSjisExactly(std::string_view utf8, size_t* bad_offset);
// True when every character of the text is one that code page 932 assigns.
bool IsCp932Text(std::string_view sjis);

}  // namespace mavelt
