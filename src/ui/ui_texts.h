#pragma once

// Texts of the window and its menu commands (Shift-JIS), beside the readable form.

#include <string_view>

namespace mavelt::ui_sjis {

inline constexpr std::string_view kTitleVersion =
    "\x83o\x81[\x83W\x83\x87\x83\x93\x8f\xee\x95\xf1";  // バージョン情報
inline constexpr std::string_view kDefaultVersionLine = "Mavelt Version 2.90";
inline constexpr std::string_view kDefaultVersionSecondLine = "A player for visual novel scripts";
// "%s\n%s": the version line, a line break, the second line.
inline constexpr std::string_view kFmtVersionBox = "%s\n%s";
// English dialogs (`englishdialog`) for the two confirmations.
inline constexpr std::string_view kEnglishQuitQuestion = "quit?";
inline constexpr std::string_view kEnglishQuitTitle = "quit";
inline constexpr std::string_view kEnglishResetQuestion = "return to main menu?";
inline constexpr std::string_view kEnglishResetTitle = "reset";
// A caption that begins with this turns Alt+Enter off.
inline constexpr std::string_view kCaptionNoToggle = "ZEN4";

}  // namespace mavelt::ui_sjis
