/*
 * Supplies the messages that commands storing a result in a script variable pass to
 * ReadNumericVariable or ReadStringVariable.
 */
#pragma once

// Shift-JIS texts of the selection commands and the text-cursor queries, as escaped literals
// beside their readable form (tools/sjis_literal.py makes new ones).

#include <string_view>

namespace mavelt::text_sjis {

// A hex escape swallows every hex digit after it, so \x81 followed directly by B would be read as
// one number. Closing the literal and reopening it keeps them two bytes; joining the pieces would
// break the text.
inline constexpr std::string_view kMsgGetcselnumArgument =
    "getcselnum\x82\xcc\x91\xe6\x88\xea\x88\xf8\x90\x94\x82\xcd\x90\x94\x8e\x9a\x95\xcf\x90\x94\x82"
    "\xc5\x82\xb7\x81"
    "B";  // getcselnumの第一引数は数字変数です。
// Goes with ReadStringVariable; the other messages here go with ReadNumericVariable.
inline constexpr std::string_view kMsgGetcselstrArgument =
    "getcselstr\x82\xcc\x91\xe6\x88\xea\x88\xf8\x90\x94\x82\xcd\x95\xb6\x8e\x9a\x95\xcf\x90\x94\x82"
    "\xc5\x82\xb7\x81"
    "B";  // getcselstrの第一引数は文字変数です。
// CmdNextcsel pairs this with kTitleError, unlike the other commands here, which pass
// kTitleSyntax.
inline constexpr std::string_view kMsgNextcselArgument =
    "nextcsel\x96\xbd\x97\xdf\x82\xcc\x91\xe6\x88\xea\x83p\x83\x89\x83\x81\x81[\x83^"
    "\x82\xcd\x90\x94\x8e\x9a\x95\xcf\x90\x94\x82\xc5\x82\xb7\x81"
    "B";  // nextcsel命令の第一パラメータは数字変数です。
inline constexpr std::string_view kMsgSelectbtnwaitArgument =
    "selectbtnwait\x82\xcc\x91\xe6\x88\xea\x88\xf8\x90\x94\x82\xcd\x90\x94\x8e\x9a\x95\xcf\x90\x94"
    "\x82\xc5\x82\xb7\x81"
    "B";  // selectbtnwaitの第一引数は数字変数です。
inline constexpr std::string_view kMsgTbtnwaitArgument =
    "tbtnwait\x82\xcc\x91\xe6\x88\xea\x88\xf8\x90\x94\x82\xcd\x90\x94\x8e\x9a\x95\xcf\x90\x94\x82"
    "\xc5\x82\xb7\x81"
    "B";  // tbtnwaitの第一引数は数字変数です。
// One text serves both arguments, so CmdGetcursorpos passes it twice.
inline constexpr std::string_view kMsgGetcurposArguments =
    "getcurpos\x82\xcc\x91\xe6\x82P\x81"
    "C\x82Q\x88\xf8\x90\x94\x82\xcd\x90\x94\x8e\x9a\x95\xcf\x90\x94\x82\xc5\x82\xb7\x81"
    "B";  // getcurposの第１，２引数は数字変数です。
inline constexpr std::string_view kMsgGetcurpos2Arguments =
    "getcurpos2\x82\xcc\x91\xe6\x82P\x81"
    "C\x82Q\x88\xf8\x90\x94\x82\xcd\x90\x94\x8e\x9a\x95\xcf\x90\x94\x82\xc5\x82\xb7\x81"
    "B";  // getcurpos2の第１，２引数は数字変数です。

}  // namespace mavelt::text_sjis
