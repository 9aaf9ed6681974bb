#pragma once

// Shift-JIS texts of the graphics commands, as escaped literals beside their readable form
// (tools/sjis_literal.py makes new ones).

#include <string_view>

namespace mavelt::text_sjis {

inline constexpr std::string_view kMsgUndefinedEffect =
    "\x96\xa2\x92\xe8\x8b`\x82\xcc\x83G\x83t\x83"
    "F\x83N\x83g\x82\xf0\x8eg\x82\xa2\x82\xdc\x82\xb5\x82\xbd";  // 未定義のエフェクトを使いました
inline constexpr std::string_view kMsgHumanzOutOfRange =
    "humanz\x8ew\x92\xe8\x82\xaa\x94\xcd\x88\xcd\x8aO\x82\xc5\x82\xb7\x81"
    "B";  // humanz指定が範囲外です。

}  // namespace mavelt::text_sjis
