#include "text/backlog.h"

#include <string>

#include "storage/serializer.h"

namespace mavelt {

void RecordText(Engine&, std::string_view) {}

void CommitPage(Engine&) {}

bool ShowBacklog(Engine&) {
  return false;
}

// No pages are stored yet: a save writes two empty lists, and a load reads and drops what a
// slot holds.
void SyncBacklogLists(Serializer& s, Engine&) {
  for (int list = 0; list < 2; ++list) {
    int32_t count = 0;
    s.Int(count);
    if (s.writing()) continue;
    for (int32_t i = 0; i < count && !s.truncated(); ++i) {
      std::string entry;
      s.String(entry);
    }
  }
}

}  // namespace mavelt
