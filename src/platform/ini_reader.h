#pragma once

// Reading one value of an INI text as the classic private-profile reader does: sections in
// brackets, `key=value` lines, names compared without regard to the case of single-byte
// letters, blanks around names and values dropped, one pair of matching quotes around a value
// removed. The text is Shift-JIS (two-byte characters are never split or case-folded).

#include <cstddef>
#include <string>
#include <string_view>

namespace mavelt {

// The value of `key` in the first section named `section`, at most max_bytes bytes (cut before
// a character that would not fit); empty when the section or the key is missing.
std::string ReadProfileString(std::string_view ini, std::string_view section, std::string_view key,
                              size_t max_bytes);

}  // namespace mavelt
