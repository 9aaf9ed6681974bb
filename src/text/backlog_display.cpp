// The backlog display: one stored page at a time in the text window.

#include "core/engine.h"
#include "text/backlog.h"

namespace mavelt {

bool ShowBacklog(Engine&) {
  return false;
}

}  // namespace mavelt
