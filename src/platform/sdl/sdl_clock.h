#pragma once

// The real clock: SDL's millisecond ticks and plain sleeps.

#include "platform/platform.h"

namespace mavelt {

class SdlClock final : public Clock {
 public:
  uint32_t NowMs() override;
  void SleepMs(int ms) override;
};

}  // namespace mavelt
