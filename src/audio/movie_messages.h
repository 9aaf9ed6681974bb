#pragma once

// The movie commands' texts in Shift-JIS, each with the readable text beside it.

#include <string_view>

namespace mavelt::movie_sjis {

inline constexpr std::string_view kMsgMpegplay2Variable =
    "mpegplay2\x82\xcc\x91\xe6\x88\xea\x88\xf8\x90\x94\x82\xcd\x90\x94\x8e\x9a\x95\xcf\x90\x94\x82"
    "\xc5\x82\xb7\x81"
    "B";  // mpegplay2の第一引数は数字変数です。
inline constexpr std::string_view kMsgMovieWord =
    "movie\x96\xbd\x97\xdf\x82\xd6\x82\xcc\x8ew\x92\xe8\x82\xaa\x8a\xd4\x88\xe1\x82\xc1\x82\xc4\x82"
    "\xa2\x82\xdc\x82\xb7\x81"
    "B";  // movie命令への指定が間違っています。
inline constexpr std::string_view kMsgMovieParameter =
    "movie\x96\xbd\x97\xdf\x82\xc9\x97^\x82\xa6\x82\xe9\x83p\x83\x89\x83\x81\x81[\x83^\x82\xaa\x8a"
    "\xd4\x88\xe1\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81"
    "B";  // movie命令に与えるパラメータが間違っています。
// The title of the box for an `avi` movie that cannot be opened.
inline constexpr std::string_view kTitleAviOpen = "AVI Error 1";

}  // namespace mavelt::movie_sjis
