/*
 * Decides how many upcoming characters must stay on the line with the next one. ScanAhead turns
 * raw Shift-JIS text into a list of double-byte characters, and CharactersKeptTogether walks that
 * list against the two tables through TableHolds.
 */
#include "text/writer_kinsoku.h"

#include "platform/encoding.h"

namespace mavelt {

bool TableHolds(std::string_view table, CharPair c) {
  // An odd last byte is ignored, and a table shorter than two bytes holds nothing.
  for (size_t i = 0; i + 1 < table.size(); i += 2) {
    if (MakePair(static_cast<unsigned char>(table[i]), static_cast<unsigned char>(table[i + 1])) ==
        c)
      return true;
  }
  return false;
}

Lookahead ScanAhead(std::string_view text, size_t from, bool english, std::string_view noLineEnd) {
  Lookahead ahead;
  bool inBase = false;
  bool inReading = false;
  // A ruby base character stands in as a character that may not end a line.
  CharPair baseStandIn = 0;
  bool haveStandIn = noLineEnd.size() >= 2;
  if (haveStandIn) {
    baseStandIn = MakePair(static_cast<unsigned char>(noLineEnd[0]),
                           static_cast<unsigned char>(noLineEnd[1]));
  }
  size_t p = from;
  for (int step = 0; step < kLookaheadSteps && p < text.size() && text[p] != '\0'; ++step) {
    unsigned char c = static_cast<unsigned char>(text[p]);
    if (IsSjisLead(c) && p + 1 < text.size() && text[p + 1] != '\0') {
      CharPair pair = MakePair(c, static_cast<unsigned char>(text[p + 1]));
      p += 2;
      if (inReading) continue;
      // Each step adds at most one entry, so count cannot pass the array's kLookaheadSteps.
      ahead.chars[ahead.count++] = inBase && haveStandIn ? baseStandIn : pair;
      continue;
    }
    ++p;
    if (!english) {
      if (c == '(') {
        inBase = true;
        inReading = false;
      } else if (c == '/' && inBase) {
        inBase = false;
        inReading = true;
      } else if (c == ')') {
        inBase = inReading = false;
      }
    }
    // Single bytes are not counted, so `a@` sets this too.
    if ((c == '@' || c == '\\') && ahead.count == 0) ahead.waitFollows = true;
  }
  return ahead;
}

int CharactersKeptTogether(const Lookahead& ahead, std::string_view noLineStart,
                           std::string_view noLineEnd, bool kinsokuOff) {
  int k = 0;
  if (kinsokuOff) return k;
  // With A, B, C where A may not end a line and C may not begin one, k goes 0, 1, 2 and stops at
  // the last character; fewer than two characters give 0.
  while (k + 1 < ahead.count) {
    if (TableHolds(noLineEnd, ahead.chars[k])) {
      ++k;
    } else if (!noLineStart.empty() && TableHolds(noLineStart, ahead.chars[k + 1])) {
      ++k;
    } else {
      break;
    }
  }
  return k;
}

}  // namespace mavelt
