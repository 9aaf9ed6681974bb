// The command table of the image loader.

#include "core/dispatcher.h"

namespace mavelt {

std::span<const CommandEntry> ImageCommands() {
  return {};
}

}  // namespace mavelt
