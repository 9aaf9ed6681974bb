#pragma once

// The reference page of each command word (docs/reference/PAGE.md#word), from the entry
// headings of the reference; the table is generated at build time.

#include <string>
#include <string_view>

namespace mavelt {

// The page's file name ("text.md"), or empty when the reference has no entry for the word.
std::string_view ReferencePage(std::string_view word);

// "docs/reference/PAGE.md#word", or the reference's index for a word without an entry.
inline std::string ReferenceLink(std::string_view word) {
  const std::string_view page = ReferencePage(word);
  if (page.empty()) return "docs/reference/index.md";
  return "docs/reference/" + std::string(page) + "#" + std::string(word);
}

}  // namespace mavelt
