#pragma once

// The wall clock of the machine, in local time.

#include "platform/platform.h"

namespace mavelt {

class SystemWallClock final : public WallClock {
 public:
  CivilTime Now() override;
};

}  // namespace mavelt
