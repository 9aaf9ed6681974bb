#pragma once

// The headless back end: a virtual clock that moves only when the engine sleeps or waits,
// input from a timed script, answers to message boxes, frames kept in memory.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_audio_out.h"
#include "platform/headless/input_script.h"
#include "platform/platform.h"

namespace mavelt {

struct HeadlessOptions {
  std::vector<InputEvent> events;
  std::optional<uint32_t> untilMs;
  // Snapshots: virtual time and PNG path; a time of nullopt means "at exit".
  std::vector<std::pair<std::optional<uint32_t>, std::string>> snapshots;
  // Keep the sound mix in memory (for --audio-out and tests).
  bool recordAudio = false;
};

// A message box or input dialog that was shown, for tests (texts in Shift-JIS).
struct ShownBox {
  std::string title;
  std::string text;
  MessageBoxButtons buttons;
  MessageBoxResult result;
};

class HeadlessPlatform : public Clock, public Host, public Display, public Chrome {
 public:
  HeadlessPlatform(Files& files, HeadlessOptions options);
  Platform& platform() { return platform_; }

  // Clock
  uint32_t NowMs() override { return now_; }
  void SleepMs(int ms) override;
  // Host
  void Post(const Message& message) override;
  bool Peek(Message& out, bool remove, Msg first, Msg last) override;
  void WaitMessage(int timeout_ms, bool displayOnly = false) override;
  bool KeyDown(int virtual_key) override;
  void CursorPos(int& x, int& y) override {
    x = cursorX_;
    y = cursorY_;
  }
  void SetCursorPos(int x, int y) override {
    cursorX_ = x;
    cursorY_ = y;
  }
  void SetCaption(std::string_view caption_sjis) override { caption_ = caption_sjis; }
  void SetClientSize(int width, int height) override {}
  bool SetFullScreen(bool on) override {
    fullScreen_ = on;
    return true;
  }
  void CenterWindow() override { ++centred_; }
  void ShowWindow() override { shown_ = true; }
  void Minimize() override {}
  void StartTimer(uint32_t id, int period_ms) override;
  void StopTimer(uint32_t id) override;
  void DestroyWindow() override { destroyed_ = true; }
  void DesktopSize(int& width, int& height) override {
    width = 1920;
    height = 1080;
  }
  // Display
  void Present(const uint8_t* pixels, int width, int height, int stride) override;
  // Chrome
  MessageBoxResult MessageBox(std::string_view text_sjis, std::string_view title_sjis,
                              MessageBoxButtons buttons, MessageBoxIcon icon) override;
  std::optional<std::string> InputText(std::string_view prompt_sjis, std::string_view title_sjis,
                                       std::string_view initial_sjis) override;
  void SetMenu(const MenuModel* menu) override { menu_ = menu; }

  // Writes the snapshots still due (all of them at exit).
  void FinishSnapshots();
  const std::vector<ShownBox>& shownBoxes() const { return boxes_; }
  const std::string& caption() const { return caption_; }
  bool fullScreen() const { return fullScreen_; }
  // How often the window was centred.
  int centred() const { return centred_; }
  const MenuModel* menu() const { return menu_; }
  HeadlessAudioOut& audio() { return audio_; }
  // The last presented frame (bottom-up BGR).
  const std::vector<uint8_t>& frame() const { return frame_; }
  int frameWidth() const { return frameWidth_; }
  int frameHeight() const { return frameHeight_; }
  int frameStride() const { return frameStride_; }

 private:
  // Moves the clock to t, writing the snapshots passed on the way and posting timer ticks and
  // input that became due; stops the run at the time limit.
  void AdvanceTo(uint64_t t);
  void DeliverDue();
  void DeliverEvent(const InputEvent& e);
  bool InputLeft() const;
  std::optional<InputEvent> TakeAnswer();
  void WriteSnapshot(const std::string& path);

  Platform platform_;
  std::unique_ptr<Fonts> fonts_ = CreateSystemFonts();
  HeadlessOptions options_;
  HeadlessAudioOut audio_;
  size_t nextEvent_ = 0;
  uint64_t now_ = 0;
  std::deque<Message> queue_;
  bool keys_[vk::kCount] = {};
  // Releases of `key` events, due a little after their press.
  std::vector<std::pair<uint64_t, int>> pendingKeyUps_;
  int cursorX_ = 0;
  int cursorY_ = 0;
  std::string caption_;
  bool fullScreen_ = false;
  int centred_ = 0;
  bool shown_ = false;
  bool destroyed_ = false;
  bool timerOn_ = false;
  int timerPeriod_ = 0;
  uint64_t nextTick_ = 0;
  const MenuModel* menu_ = nullptr;
  std::vector<uint8_t> frame_;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  int frameStride_ = 0;
  std::vector<bool> snapshotDone_;
  std::vector<ShownBox> boxes_;
};

}  // namespace mavelt
