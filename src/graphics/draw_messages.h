#pragma once

// Shift-JIS texts of the drawing and picture commands, as escaped literals beside their
// readable form (tools/sjis_literal.py makes new ones).

#include <string_view>

namespace mavelt::text_sjis {

inline constexpr std::string_view kMsgGetTimerArgument =
    "gettimer\x82\xcc\x88\xf8\x90\x94\x82\xcd\x90\x94\x8e\x9a\x95\xcf\x90\x94\x82\xc5\x82\xb7\x81"
    "B";  // gettimerの引数は数字変数です。
inline constexpr std::string_view kMsgMonocroArgument =
    "monocro\x96\xbd\x97\xdf\x82\xcc\x8e\x9f\x82\xcd#rrggbb\x82\xc5\x90"
    "F\x8ew\x92\xe8\x81"
    "A\x82\xe0\x82\xb5\x82\xad\x82\xcd\x81"
    "Aoff\x82\xc5\x83\x82\x83m\x83N\x83\x8d\x8ew\x92\xe8\x82\xf0\x89\xf0\x8f\x9c\x81"
    "A\x82\xc5\x82\xb7\x81"
    "B";  // monocro命令の次は#rrggbbで色指定、もしくは、offでモノクロ指定を解除、です。
// The face of the number displays.
inline constexpr std::string_view kNumberFace =
    "\x82l\x82r \x83S\x83V\x83"
    "b\x83N";  // ＭＳ ゴシック

}  // namespace mavelt::text_sjis
