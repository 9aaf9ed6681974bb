/*
 * Turns a message shown by the engine into a short English explanation, by looking for a table
 * entry whose text the message begins with. Formatted messages are keyed by the fixed text before
 * their first value, so the values filled in don't matter.
 */
#include "check/engine_messages.h"

#include "core/interpreter_messages.h"
#include "core/messages.h"

namespace mavelt {

namespace {

struct Explanation {
  std::string_view message;  // a message, or the part of a format before its first `%`
  const char* english;
};

// With no `%`, find returns npos and substr keeps the whole text; "ab %d c" gives "ab ". The
// result points into `format`, which must outlive it.
std::string_view BeforeFormat(std::string_view format) {
  return format.substr(0, format.find('%'));
}

}  // namespace

std::string EnglishOfBox(std::string_view message) {
  using namespace text_sjis;
  // Order matters: the first match wins, so a key that begins another key must come after it.
  const Explanation kExplanations[] = {
      {kMsgNeedComma, "a comma is missing"},
      {kMsgNoNumber, "a number is expected here"},
      {kMsgNoString, "a string is expected here (a word that is no string alias)"},
      {kMsgNoLabel, "a label (*name) is expected here"},
      {kMsgNewlineInString, "a string without its closing quote"},
      {BeforeFormat(kFmtStringTooLong), "a string longer than 2046 bytes"},
      {BeforeFormat(kFmtNumberTooLong), "a number of more than 18 digits"},
      {kMsgBadColour, "a colour must be #rrggbb"},
      {kMsgBadNumberNotation, "a [ expression without its ]"},
      {kMsgLabelNotStar, "a label given as a string must begin with *"},
      {kMsgFileCondition, "a file condition must read (\"file\")"},
      {kMsgBadArrayNotation, "an array subscript without its ]"},
      {kMsgBadExpression, "an expression the engine cannot read"},
      {kMsgBadParentheses, "unbalanced parentheses"},
      {kMsgBadFor, "for must read: for %n=start to end (step n)"},
      {kMsgBadCondition, "a condition the engine cannot read"},
      {BeforeFormat(kFmtTokenTooLong), "a word of 255 characters or more"},
      {BeforeFormat(kFmtVariableRange), "variables run from 0 to 4095"},
      {BeforeFormat(kFmtNumAliasTwice), "a numeric alias defined twice"},
      {BeforeFormat(kFmtStrAliasTwice), "a string alias defined twice"},
      {kMsgFchkInDefine, "fchk cannot be used in the definition block"},
      {kMsgLchkInDefine, "lchk cannot be used in the definition block"},
  };
  // An empty key, as from a format starting with `%`, would match every message, so it is skipped.
  for (const Explanation& e : kExplanations) {
    if (!e.message.empty() && message.starts_with(e.message)) return e.english;
  }
  // An empty result means no entry matched.
  return {};
}

}  // namespace mavelt
