#include "save/save_position.h"

#include <algorithm>

namespace mavelt {

SavedStatement StatementOfPosition(std::string_view script, int32_t position) {
  const size_t end = std::min<size_t>(static_cast<size_t>(std::max(position, 0)), script.size());
  SavedStatement saved;
  size_t lineStart = 0;
  for (size_t i = 0; i < end; ++i) {
    if (script[i] == '\n') {
      ++saved.line;
      lineStart = i + 1;
    }
  }
  // The position's own byte counts: a save point on a `:` resumes behind it.
  const size_t last = std::min(end + 1, script.size());
  saved.statement =
      static_cast<int32_t>(std::count(script.begin() + lineStart, script.begin() + last, ':'));
  return saved;
}

std::optional<int32_t> PositionOfStatement(std::string_view script, SavedStatement saved) {
  if (saved.line < 0 || saved.statement < 0) return std::nullopt;
  size_t p = 0;
  for (int32_t line = 0; line < saved.line; ++line) {
    while (p < script.size() && script[p] != '\n' && script[p] != '\0') ++p;
    if (p >= script.size() || script[p] == '\0') return std::nullopt;
    ++p;
  }
  for (int32_t colon = 0; colon < saved.statement; ++colon) {
    while (p < script.size() && script[p] != ':' && script[p] != '\n' && script[p] != '\0') ++p;
    if (p >= script.size() || script[p] != ':') return std::nullopt;
    ++p;
  }
  // A record that resumes where only separators are left before the script's end (the blank
  // lines behind the last file included) would run into the end at once: it is damaged.
  const size_t next = script.find_first_not_of(std::string_view("\t\n :~"), p);
  if (next == std::string_view::npos || script[next] == '\0') return std::nullopt;
  return static_cast<int32_t>(p);
}

}  // namespace mavelt
