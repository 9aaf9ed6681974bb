#pragma once

// The SDL window and its message queue: SDL events translated to engine messages (input in game
// pixels, the menu's input kept from the game), the main timer's ticks, and window control.

#include <SDL.h>

#include <atomic>
#include <bitset>
#include <deque>

#include "platform/platform.h"
#include "platform/sdl/sdl_window.h"

namespace mavelt {

class SdlChrome;
class SdlDisplay;

class SdlEvents final : public Host {
 public:
  SdlEvents(SdlWindow& window, SdlChrome& chrome, SdlDisplay& display)
      : window_(window), chrome_(chrome), display_(display) {}
  SdlEvents(const SdlEvents&) = delete;
  SdlEvents& operator=(const SdlEvents&) = delete;
  ~SdlEvents() override;

  // Registers the timer's event (after SDL is started).
  void Open();

  void Post(const Message& message) override;
  bool Peek(Message& out, bool remove, Msg first, Msg last) override;
  void WaitMessage(int timeout_ms, bool displayOnly) override;
  bool KeyDown(int virtual_key) override;
  void CursorPos(int& x, int& y) override;
  void SetCursorPos(int x, int y) override;
  void SetCaption(std::string_view caption_sjis) override;
  void SetClientSize(int width, int height) override;
  bool SetFullScreen(bool on) override;
  void CenterWindow() override;
  void ShowWindow() override;
  void Minimize() override;
  void SetCursorImage(const CursorImage* image) override;
  void StartTimer(uint32_t id, int period_ms) override;
  void StopTimer(uint32_t id) override;
  void DestroyWindow() override;
  void DesktopSize(int& width, int& height) override;

  // An event that arrived while a modal dialog runs: the timer's tick is queued once (ticks
  // coalesce), the rest goes to ImGui, and a close request is queued for the game. True when
  // the dialog must end.
  bool HandleInModal(const SDL_Event& e);

 private:
  static Uint32 OnTimer(Uint32 interval, void* self);
  bool ToGame(int wx, int wy, int& gx, int& gy);
  // Keys and buttons that the furniture takes: true when the event must not reach the game.
  bool TakenByChrome(const SDL_Event& e, bool menuHasMouse);
  void PostPointer(Msg msg, int wx, int wy, uint32_t wParam = 0);
  void Collect();
  void Handle(const SDL_Event& e);

  SdlWindow& window_;
  SdlChrome& chrome_;
  SdlDisplay& display_;
  std::deque<Message> queue_;
  Uint32 timerEvent_ = 0;
  SDL_TimerID timer_ = 0;
  int timerPeriod_ = 0;
  std::atomic<bool> timerPending_{false};
  bool minimized_ = false;
  // The pointer picture of `mousecursor` (null: the system's arrow).
  SDL_Cursor* cursor_ = nullptr;
  int settleFrames_ = 0;
  Uint32 lastPumpMs_ = 0;
  bool pumpedOnce_ = false;
  // Per mouse button (left, right, middle): its press went to the game, so its release does.
  bool buttonToGame_[3] = {};
  // Virtual keys (and mouse buttons) pressed while the menu or a dialog had them: the game
  // reads them as up and gets neither their repeats nor their release.
  std::bitset<vk::kCount> heldByChrome_;
};

}  // namespace mavelt
