#pragma once

// The headless window and its message queue: input from the timed script delivered at its
// virtual times, the main timer's ticks, and the window's state kept for tests to look at.

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_clock.h"
#include "platform/headless/input_script.h"
#include "platform/platform.h"

namespace mavelt {

class HeadlessEvents final : public Host {
 public:
  HeadlessEvents(HeadlessClock& clock, std::vector<InputEvent> events);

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
  void Minimize() override { ++minimized_; }
  void SetCursorImage(const CursorImage* image) override {
    cursor_ = image ? std::optional<CursorImage>(*image) : std::nullopt;
  }
  void StartTimer(uint32_t id, int period_ms) override;
  void StopTimer(uint32_t id) override;
  void DestroyWindow() override { destroyed_ = true; }
  void DesktopSize(int& width, int& height) override;

  // The clock moved on to t: timer ticks and input that became due are queued.
  void AdvanceTo(uint64_t t);
  // The next answer for a message box or input dialog; the clock moves to its time first (a box
  // stays up until its answer comes). Nullopt when none is left. Answers are a queue of their
  // own: one that waits for a box never holds back the other input.
  std::optional<InputEvent> TakeAnswer();
  // The answers that no box took (yet).
  std::span<const InputEvent> unusedAnswers() const {
    return std::span<const InputEvent>(answers_).subspan(nextAnswer_);
  }

  const std::string& caption() const { return caption_; }
  bool fullScreen() const { return fullScreen_; }
  // How often the window was centred.
  int centred() const { return centred_; }
  // How often the window was minimised.
  int minimized() const { return minimized_; }
  // The pointer's picture, or nullopt for the standard arrow.
  const std::optional<CursorImage>& cursor() const { return cursor_; }

 private:
  void DeliverDue();
  void DeliverEvent(const InputEvent& e);
  bool InputLeft() const;

  HeadlessClock& clock_;
  std::vector<InputEvent> events_;  // every event but the answers
  size_t nextEvent_ = 0;
  std::vector<InputEvent> answers_;
  size_t nextAnswer_ = 0;
  std::deque<Message> queue_;
  bool keys_[vk::kCount] = {};
  // Releases of `key` events, due a little after their press.
  std::vector<std::pair<uint64_t, int>> pendingKeyUps_;
  int cursorX_ = 0;
  int cursorY_ = 0;
  std::string caption_;
  bool fullScreen_ = false;
  int centred_ = 0;
  int minimized_ = 0;
  std::optional<CursorImage> cursor_;
  bool shown_ = false;
  bool destroyed_ = false;
  bool timerOn_ = false;
  int timerPeriod_ = 0;
  uint64_t nextTick_ = 0;
};

}  // namespace mavelt
