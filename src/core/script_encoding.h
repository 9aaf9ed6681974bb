#pragma once

// The encoding of a script file. Scripts are Shift-JIS; a file saved by a modern editor in
// UTF-8 is recognised so that it can be converted at load instead of running as garbage.

#include <string_view>

namespace mavelt {

// Three bytes that some editors put in front of a UTF-8 file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The encodings a script file can be found in. Only Shift-JIS and UTF-8 can be read; the others
// are recognised so that the engine can name them instead of running the bytes as text.
enum class ScriptEncoding { ShiftJis, Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be, EucJp };

// The encoding's usual name ("UTF-16LE", ...).
const char* ScriptEncodingName(ScriptEncoding encoding);

// UTF-16 or UTF-32 when the bytes begin with their byte-order mark, or when NUL bytes (which
// no Shift-JIS or UTF-8 text holds) stand at every other or every fourth place, as ASCII
// characters leave them in those encodings. EUC-JP when the bytes are neither Shift-JIS nor
// UTF-8 but pair up as EUC-JP. Otherwise
// UTF-8 when the bytes begin with the byte-order mark, or when they are valid UTF-8 holding
// multi-byte characters and either are no valid Shift-JIS text or hold only characters that
// Japanese text is written in (kana, kanji, full-width forms, punctuation and symbols). The
// second test catches the UTF-8 Japanese text whose bytes happen to pair up as Shift-JIS;
// Shift-JIS text itself almost never forms such UTF-8, since the lead bytes of its common
// characters (0x81-0x9F) cannot begin a UTF-8 character.
ScriptEncoding DetectScriptEncoding(std::string_view bytes);

// Every byte part of a character that code page 932 assigns: single bytes 0x00-0x7F and
// 0xA1-0xDF, lead bytes 0x81-0x9F and 0xE0-0xFC each followed by a trail byte that makes an
// assigned character.
bool IsShiftJisText(std::string_view bytes);

}  // namespace mavelt
