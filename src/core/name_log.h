#pragma once

// The file log and the label log: sets of names compared without regard to case, with `/` and
// `\` taken as equal. They keep their order for the persistent files.

#include <string>
#include <string_view>
#include <vector>

namespace mavelt {

bool NameLogContains(const std::vector<std::string>& log, std::string_view name);
// Adds the name unless it is there already; a full log (kMaxLoggedNames) takes no more.
void NameLogAdd(std::vector<std::string>& log, std::string_view name);

}  // namespace mavelt
