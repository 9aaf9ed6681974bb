#pragma once

// The headless back end, put together from its services: a virtual clock that moves only when
// the engine sleeps or waits, input from a timed script, answers to message boxes, frames kept
// in memory. A new service is one member here and one line in the constructor.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_audio_out.h"
#include "platform/headless/headless_chrome.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_events.h"
#include "platform/headless/headless_programs.h"
#include "platform/headless/input_script.h"
#include "platform/platform.h"
#include "platform/posix/user_registry_file.h"

namespace mavelt {

struct HeadlessOptions {
  std::vector<InputEvent> events;
  std::optional<uint32_t> untilMs;
  // Snapshots: virtual time and PNG path; a time of nullopt means "at exit".
  Snapshots snapshots;
  // Keep the sound mix in memory (for --audio-out and tests).
  bool recordAudio = false;
  // The per-user value file; empty: the one MAVELT_REGISTRY names (none when it is unset), so
  // that a check of a game does not depend on the machine's user.
  std::string registryPath;
};

class HeadlessPlatform {
 public:
  HeadlessPlatform(Files& files, HeadlessOptions options);
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  Platform& platform() { return platform_; }
  HeadlessClock& clock() { return clock_; }
  HeadlessEvents& events() { return events_; }
  HeadlessDisplay& display() { return display_; }
  HeadlessChrome& chrome() { return chrome_; }
  HeadlessAudioOut& audio() { return audio_; }
  HeadlessPrograms& programs() { return programs_; }

  // Shortcuts for tests and the runner.
  uint32_t NowMs() { return clock_.NowMs(); }
  void Post(const Message& message) { events_.Post(message); }
  bool SetFullScreen(bool on) { return events_.SetFullScreen(on); }
  void FinishSnapshots() { display_.FinishSnapshots(); }
  const std::vector<ShownBox>& shownBoxes() const { return chrome_.shownBoxes(); }
  const std::string& caption() const { return events_.caption(); }
  bool fullScreen() const { return events_.fullScreen(); }
  int centred() const { return events_.centred(); }
  const MenuModel* menu() const { return chrome_.menu(); }
  const std::vector<uint8_t>& frame() const { return display_.frame(); }
  int frameWidth() const { return display_.frameWidth(); }
  int frameHeight() const { return display_.frameHeight(); }
  int frameStride() const { return display_.frameStride(); }

 private:
  HeadlessClock clock_;
  HeadlessEvents events_;
  HeadlessDisplay display_;
  HeadlessChrome chrome_;
  HeadlessAudioOut audio_;
  HeadlessPrograms programs_;
  UserRegistryFile registry_;
  std::unique_ptr<Fonts> fonts_ = CreateSystemFonts();
  Platform platform_;
};

}  // namespace mavelt
