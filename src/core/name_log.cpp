#include "core/name_log.h"

#include "core/limits.h"

namespace mavelt {

namespace {

constexpr char Fold(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c == '/' ? '\\' : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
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
