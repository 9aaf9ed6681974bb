#include "core/name_log.h"

#include "base/chars.h"
#include "core/limits.h"
#include "platform/encoding.h"

namespace mavelt {

namespace {

constexpr char Fold(char c) {
  return c == '/' ? '\\' : ToAsciiLower(c);
}

// Single-byte letters compare without regard to case and the slashes as one; the second byte
// of a two-byte character is compared as it is (it may fall in the letter range).
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (IsSjisLead(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

}  // namespace

bool NameLogContains(const std::vector<std::string>& log, std::string_view name) {
  for (const std::string& entry : log) {
    if (SameName(entry, name)) return true;
  }
  return false;
}

void NameLogAdd(std::vector<std::string>& log, std::string_view name) {
  if (log.size() >= static_cast<size_t>(kMaxLoggedNames) || NameLogContains(log, name)) return;
  log.emplace_back(name);
}

}  // namespace mavelt
