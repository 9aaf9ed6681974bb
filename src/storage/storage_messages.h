#pragma once

// The storage code's own texts in Shift-JIS (tools/sjis_literal.py makes new ones).

#include <string_view>

namespace mavelt::text_sjis {

inline constexpr std::string_view kFmtCannotOpenResource =
    "%s\x82\xaa\x8aJ\x82\xaf\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
    "B";  // %sが開けませんでした。
inline constexpr std::string_view kMsgTooManySpi =
    "SPI\x90\xdd\x92\xe8\x82\xaa\x91\xbd\x82\xb7\x82\xac\x82\xdc\x82\xb7\x81"
    "B";  // SPI設定が多すぎます。

}  // namespace mavelt::text_sjis
