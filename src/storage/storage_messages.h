#pragma once

// The storage code's own texts in Shift-JIS (tools/sjis_literal.py makes new ones).

#include <string_view>

#include "core/messages.h"  // kMsgTooManySpi, shared with `spi`

namespace mavelt::text_sjis {

inline constexpr std::string_view kFmtCannotOpenResource =
    "%s\x82\xaa\x8aJ\x82\xaf\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
    "B";  // %sが開けませんでした。
}  // namespace mavelt::text_sjis
