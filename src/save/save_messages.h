#pragma once

// Texts of the save games (Shift-JIS).

#include <string_view>

namespace mavelt::text_sjis {

inline constexpr std::string_view kMsgSaveDamaged =
    "\x83Z\x81[\x83u\x83"
    "f\x81[\x83^\x82\xaa\x89\xf3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81"
    "B";  // セーブデータが壊れています。
inline constexpr std::string_view kMsgScreenshotSize =
    "getscreenshot\x82\xcc\x91\xe5\x82\xab\x82\xb3\x82\xaa\x90\xb3\x82\xb5\x82\xad\x82\xa0\x82"
    "\xe8\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";  // getscreenshotの大きさが正しくありません。

}  // namespace mavelt::text_sjis
