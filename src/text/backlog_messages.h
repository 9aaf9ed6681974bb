/*
 * Supplies the messages that the backlog and getnextline commands pass to the variable readers
 * along with the syntax title, each naming its command and the kind of variable it takes. They are
 * views of string literals, so they stay valid for the whole run.
 */
#pragma once

// Shift-JIS texts of the backlog commands, as escaped literals beside their readable form
// (tools/sjis_literal.py makes new ones).

#include <string_view>

namespace mavelt::text_sjis {

// The literal is split before `B` because a hex escape takes in every hex digit that follows:
// `\x81B` would be read as one number.
inline constexpr std::string_view kMsgGetlogArgument =
    "getlog\x82\xcc\x88\xf8\x90\x94\x82\xcd\x95\xb6\x8e\x9a\x95\xcf\x90\x94\x82\xc5\x82\xb7\x81"
    "B";  // getlogの引数は文字変数です。
inline constexpr std::string_view kMsgGetlogtextArgument =
    "getlogtext\x82\xcc\x88\xf8\x90\x94\x82\xcd\x95\xb6\x8e\x9a\x95\xcf\x90\x94\x82\xc5\x82\xb7\x81"
    "B";  // getlogtextの引数は文字変数です。
inline constexpr std::string_view kMsgGettaglogArgument =
    "gettaglog\x82\xcc\x88\xf8\x90\x94\x82\xcd\x95\xb6\x8e\x9a\x95\xcf\x90\x94\x82\xc5\x82\xb7\x81"
    "B";  // gettaglogの引数は文字変数です。
inline constexpr std::string_view kMsgGettextArgument =
    "gettext\x82\xcc\x88\xf8\x90\x94\x82\xcd\x95\xb6\x8e\x9a\x95\xcf\x90\x94\x82\xc5\x82\xb7\x81"
    "B";  // gettextの引数は文字変数です。
inline constexpr std::string_view kMsgCheckpageArgument =
    "checkpage\x82\xcc\x91\xe6\x88\xea\x88\xf8\x90\x94\x82\xcd\x90\x94\x8e\x9a\x95\xcf\x90\x94\x82"
    "\xc5\x82\xb7\x81"
    "B";  // checkpageの第一引数は数字変数です。
// `P` and `Q` are not hex digits and may follow an escape directly; `C` is one, hence the extra
// split.
inline constexpr std::string_view kMsgGetnextlineArguments =
    "getnextline\x82\xcc\x91\xe6\x82P\x81"
    "C\x82Q\x88\xf8\x90\x94\x82\xcd\x90\x94\x8e\x9a\x95\xcf\x90\x94\x82\xc5\x82\xb7\x81"
    "B";  // getnextlineの第１，２引数は数字変数です。

}  // namespace mavelt::text_sjis
