#pragma once

// The debug facilities' texts in Shift-JIS, each with the readable text beside it.

#include <string_view>

namespace mavelt::text_sjis {

inline constexpr std::string_view kFmtDebugHeader =
    "%d.txt line:%d \x96\xbd\x97\xdf:%s";  // %d.txt line:%d 命令:%s
inline constexpr std::string_view kMsgChkdbgArgument =
    "chkdbg\x82\xcc\x91\xe6\x88\xea\x88\xf8\x90\x94\x82\xcd\x90\x94\x8e\x9a\x95\xcf\x90\x94\x82\xc5"
    "\x82\xb7\x81"
    "B";  // chkdbgの第一引数は数字変数です。
inline constexpr std::string_view kPictureStatisticsHeading =
    "\x89\xf0\x90\xcd\x8c\x8b\x89\xca";  // 解析結果

}  // namespace mavelt::text_sjis
