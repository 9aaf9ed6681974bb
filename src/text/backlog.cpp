#include "text/backlog.h"

namespace mavelt {

void RecordText(Engine&, std::string_view) {}

void CommitPage(Engine&) {}

bool ShowBacklog(Engine&) {
  return false;
}

}  // namespace mavelt
