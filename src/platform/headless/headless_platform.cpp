#include "platform/headless/headless_platform.h"

namespace mavelt {

HeadlessPlatform::HeadlessPlatform(Files& files, HeadlessOptions options)
    : clock_(options.untilMs),
      events_(clock_, std::move(options.events)),
      display_(std::move(options.snapshots)),
      chrome_(events_),
      audio_(options.recordAudio),
      registry_(options.registryPath.empty() ? RegistryPathFromEnvironment()
                                             : options.registryPath) {
  // When the clock moves, the frame on screen until then is snapshotted first, then the input
  // that became due is delivered.
  clock_.OnAdvance([this](uint64_t, uint64_t to) { display_.AdvanceTo(to); });
  clock_.OnAdvance([this](uint64_t, uint64_t to) { events_.AdvanceTo(to); });
  // Sound is mixed up to the new time, its sound steps run on the way.
  clock_.OnAdvance([this](uint64_t, uint64_t to) { audio_.AdvanceTo(to); });
  platform_.clock = &clock_;
  platform_.wallClock = &clock_;
  platform_.host = &events_;
  platform_.display = &display_;
  platform_.chrome = &chrome_;
  platform_.files = &files;
  platform_.fonts = fonts_.get();
  platform_.audio = &audio_;
  platform_.programs = &programs_;
  platform_.registry = &registry_;
}

}  // namespace mavelt
