#pragma once

// The line-breaking look-ahead of the display-text writer: which characters follow the one just
// drawn, and how many of them must stay on the line with it.

#include <array>
#include <cstdint>
#include <string_view>

#include "text/writer_state.h"

namespace mavelt {

// A two-byte character as lead byte * 256 + trail byte.
using CharPair = uint16_t;

inline CharPair MakePair(unsigned char lead, unsigned char trail) {
  return static_cast<CharPair>(lead << 8 | trail);
}

// True when the table, read as two-byte pairs, holds the character.
bool TableHolds(std::string_view table, CharPair c);

struct Lookahead {
  // The double-byte characters that follow, in order; single bytes are passed over.
  std::array<CharPair, kLookaheadSteps> chars{};
  int count = 0;
  // `@` or `\` came before any character: a wait follows directly.
  bool waitFollows = false;
};

// Scans the text from `from` for at most kLookaheadSteps steps (a single byte or a double-byte
// character each), stopping at the end. Outside English mode a ruby base counts as characters
// that may not end a line (so it is never split) and a ruby reading is passed over.
Lookahead ScanAhead(std::string_view text, size_t from, bool english, std::string_view noLineEnd);

// How many of the following characters must go on the same line as the next one: a character
// that may not end a line pulls the next one along, one that may not begin a line is pulled
// along by the character before it.
int CharactersKeptTogether(const Lookahead& ahead, std::string_view noLineStart,
                           std::string_view noLineEnd, bool kinsokuOff);

}  // namespace mavelt
