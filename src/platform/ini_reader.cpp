/*
 * Looks up one value in an INI text held in memory, in a single pass and without building a table.
 * ReadProfileString takes the lines in order, tracks whether it is inside the wanted section, and
 * returns at the first key that matches. Names are compared and closing brackets sought with an
 * eye on lead bytes, since the second byte of a two-byte character can have the code of an ASCII
 * letter or bracket.
 */
#include "platform/ini_reader.h"

#include "base/chars.h"

namespace mavelt {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsIniBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsIniBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsIniBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Equal but for the case of single-byte letters; the second byte of a two-byte character is
// compared as it is.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(a[i]);
    // For example 0x83 0x41 and 0x83 0x61 are different characters, though their second bytes are
    // 'A' and 'a'. The equal sizes keep b[i + 1] in range.
    if (IsSjisLead(c) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (ToAsciiLower(a[i]) != ToAsciiLower(b[i])) {
      return false;
    }
  }
  return true;
}

// Where the first `]` that is not the second byte of a two-byte character stands, or npos.
size_t FindClosingBracket(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsSjisLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
      ++i;
    } else if (s[i] == ']') {
      return i;
    }
  }
  return std::string_view::npos;
}

std::string_view Unquote(std::string_view value) {
  // The size check keeps a lone quote from being taken as its own partner.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value.remove_prefix(1);
    value.remove_suffix(1);
  }
  return value;
}

}  // namespace

std::string ReadProfileString(std::string_view ini, std::string_view section, std::string_view key,
                              size_t max_bytes) {
  // A mark left in place would hide a section header on the first line.
  if (ini.substr(0, kUtf8Bom.size()) == kUtf8Bom) ini.remove_prefix(kUtf8Bom.size());
  section = Trim(section);
  key = Trim(key);
  bool inSection = false;
  bool sectionSeen = false;
  size_t start = 0;
  while (start < ini.size()) {
    size_t end = ini.find('\n', start);
    if (end == std::string_view::npos) end = ini.size();
    const std::string_view line = Trim(ini.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // Only the first section of a name is read.
      if (inSection) break;
      std::string_view name = line.substr(1);
      const size_t close = FindClosingBracket(name);
      if (close != std::string_view::npos) name = name.substr(0, close);
      inSection = !sectionSeen && SameName(Trim(name), section);
      sectionSeen = sectionSeen || inSection;
      continue;
    }
    if (!inSection) continue;
    // The first '=' splits the line, so a value may hold more of them.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (!SameName(Trim(line.substr(0, equals)), key)) continue;
    // Blanks are dropped before the quotes, so those inside the quotes stay; max_bytes counts the
    // text without its quotes.
    return std::string(SjisPrefix(Unquote(Trim(line.substr(equals + 1))), max_bytes));
  }
  return {};
}

}  // namespace mavelt
