#pragma once

// Conversions between the engine's Shift-JIS (code page 932) and the host's UTF-8. Used only at
// the platform's edge: captions, message boxes, names on disk, glyph rasterizing, dumps.

#include <string>
#include <string_view>

#include "base/chars.h"  // IsSjisLead, LowerSjisLetters

namespace mavelt {

// Bytes that do not convert become U+FFFD (never fails, never throws).
std::string SjisToUtf8(std::string_view sjis);
// Characters without a code-page-932 form become '?'.
std::string Utf8ToSjis(std::string_view utf8);

}  // namespace mavelt
