#include "platform/sdl/sdl_events.h"

#include <algorithm>
#include <string>

#include "platform/encoding.h"
#include "platform/sdl/sdl_chrome.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_keys.h"

namespace mavelt {

namespace {

// Windows' wheel step.
constexpr int kWheelDelta = 120;
// WM_SIZE kinds.
constexpr uint32_t kSizeRestored = 0;
constexpr uint32_t kSizeMinimized = 1;
constexpr uint32_t kSizeMaximized = 2;
// Mouse buttons by index: left, right, middle.
constexpr int kRightButton = 1;
constexpr Msg kButtonDown[] = {Msg::LButtonDown, Msg::RButtonDown, Msg::MButtonDown};
constexpr Msg kButtonUp[] = {Msg::LButtonUp, Msg::RButtonUp, Msg::MButtonUp};
constexpr int kButtonKey[] = {vk::kLButton, vk::kRButton, vk::kMButton};

// The index of an SDL mouse button, or -1 for the others.
int ButtonIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return kRightButton;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// Null at both ends means no filter. Otherwise both ends are included, so equal ends select a
// single kind.
bool InRange(const Message& m, Msg first, Msg last) {
  if (first == Msg::Null && last == Msg::Null) return true;
  return m.msg >= first && m.msg <= last;
}

}  // namespace

SdlEvents::~SdlEvents() {
  // OnTimer holds a pointer to this object, so the timer must stop before the object goes.
  if (timer_) SDL_RemoveTimer(timer_);
  if (cursor_) SDL_FreeCursor(cursor_);
}

void SdlEvents::Open() {
  timerEvent_ = SDL_RegisterEvents(1);
}

void SdlEvents::Post(const Message& message) {
  // Messages are dropped once the window is destroyed, so the queue that DestroyWindow cleared
  // stays empty.
  if (!window_.destroyed) queue_.push_back(message);
}

bool SdlEvents::Peek(Message& out, bool remove, Msg first, Msg last) {
  Collect();
  // Finds the oldest match and leaves messages outside the range in their order. Without remove
  // the same message is found again next time; out is untouched when nothing matches.
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (!InRange(*it, first, last)) continue;
    out = *it;
    if (remove) queue_.erase(it);
    return true;
  }
  return false;
}

void SdlEvents::WaitMessage(int timeout_ms, bool displayOnly) {
  Collect();
  // Messages may already be waiting, and SDL's wait knows nothing of this queue, so it would sleep
  // over them.
  if (!queue_.empty()) return;
  int timeout = timeout_ms;
  // Pending settle frames shorten the wait so that Collect can draw them: -1 or 500 becomes 16,
  // while 5 stays 5. The call can therefore return early with an empty queue.
  if (settleFrames_ > 0) {
    timeout =
        timeout < 0 ? SdlChrome::kSettleFrameMs : std::min(timeout, SdlChrome::kSettleFrameMs);
  }
  SDL_Event e;
  int got = timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout);
  // The wait has taken this event off SDL's queue, so it must be handled here; Collect fetches the
  // rest.
  if (got) Handle(e);
  Collect();
}

bool SdlEvents::KeyDown(int virtual_key) {
  Collect();
  if (virtual_key >= 0 && virtual_key < vk::kCount && heldByChrome_[virtual_key]) return false;
  SDL_Window* w = window_.window;
  if (SDL_GetKeyboardFocus() != w && SDL_GetMouseFocus() != w) return false;
  if (virtual_key == vk::kLButton || virtual_key == vk::kRButton || virtual_key == vk::kMButton) {
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    Uint32 mask = virtual_key == vk::kLButton   ? SDL_BUTTON_LMASK
                  : virtual_key == vk::kRButton ? SDL_BUTTON_RMASK
                                                : SDL_BUTTON_MMASK;
    return (buttons & mask) != 0;
  }
  if (SDL_GetKeyboardFocus() != w) return false;
  return VirtualKeyHeld(virtual_key);
}

void SdlEvents::CursorPos(int& x, int& y) {
  int wx = 0, wy = 0;
  SDL_GetMouseState(&wx, &wy);
  ToGame(wx, wy, x, y);
}

void SdlEvents::SetCursorPos(int x, int y) {
  PictureRect p = window_.Picture(chrome_.MenuHeight());
  int wx = 0, wy = 0;
  GameToWindow(p, window_.gameWidth, window_.gameHeight, x, y, wx, wy);
  SDL_WarpMouseInWindow(window_.window, wx, wy);
}

void SdlEvents::SetCaption(std::string_view caption_sjis) {
  SDL_SetWindowTitle(window_.window, SjisToUtf8(caption_sjis).c_str());
}

void SdlEvents::SetClientSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  window_.gameWidth = width;
  window_.gameHeight = height;
  // The order matters: the scale comes from the new game size, the font is prepared for that
  // scale, and only then is the menu height read for the window size.
  window_.ChooseScale();
  chrome_.PrepareFont();
  window_.ApplySize(chrome_.MenuHeight());
}

bool SdlEvents::SetFullScreen(bool on) {
  if (on && !window_.fullScreen) {
    SDL_GetWindowPosition(window_.window, &window_.windowedX, &window_.windowedY);
    window_.windowedPlaceKnown = true;
  }
  if (SDL_SetWindowFullscreen(window_.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    return false;
  }
  window_.fullScreen = on;
  if (!on) {
    // Back where and as large as it was.
    window_.ApplySize(chrome_.MenuHeight());
    if (window_.windowedPlaceKnown) {
      SDL_SetWindowPosition(window_.window, window_.windowedX, window_.windowedY);
    }
  }
  window_.needRender = true;
  Collect();
  return true;
}

void SdlEvents::CenterWindow() {
  if (window_.fullScreen) return;
  // SDL reports failure as a negative index; display 0 then stands in.
  int display = std::max(0, SDL_GetWindowDisplayIndex(window_.window));
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(display, &bounds) != 0) return;
  int left = 0, top = 0;
  CentredClient(bounds.w, bounds.h, window_.gameWidth * window_.scale,
                window_.gameHeight * window_.scale, left, top);
  // The game picture is centred; the menu bar sits above it.
  top = std::max(0, top - chrome_.MenuHeight());
  // The bounds move the result to this display's place on the desktop: with bounds.x 1920 and left
  // 320 the window starts at 2240.
  SDL_SetWindowPosition(window_.window, bounds.x + left, bounds.y + top);
}

void SdlEvents::ShowWindow() {
  SDL_ShowWindow(window_.window);
  window_.needRender = true;
  Collect();
}

void SdlEvents::Minimize() {
  SDL_MinimizeWindow(window_.window);
}

void SdlEvents::SetCursorImage(const CursorImage* image) {
  SDL_Cursor* next = nullptr;
  if (image) {
    // The surface borrows the image's pixels, four bytes each, and is needed only until the cursor
    // has been made from it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image->pixels.data()),
                                                        image->width, image->height, 32,
                                                        image->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (s) {
      next = SDL_CreateColorCursor(s, image->hotX, image->hotY);
      SDL_FreeSurface(s);
    }
  }
  // The replacement is set before the old cursor is freed, so the one in use is never freed. With
  // no image, or after a failure, SDL's default is shown and cursor_ stays null.
  SDL_SetCursor(next ? next : SDL_GetDefaultCursor());
  if (cursor_) SDL_FreeCursor(cursor_);
  cursor_ = next;
}

void SdlEvents::StartTimer(uint32_t id, int period_ms) {
  if (id != kMainTimerId || period_ms <= 0) return;
  // Stopping first keeps at most one SDL timer alive; a foreign id or a period of 0 or less has
  // already returned and leaves a running timer alone.
  StopTimer(id);
  timerPeriod_ = period_ms;
  timer_ = SDL_AddTimer(static_cast<Uint32>(period_ms), &SdlEvents::OnTimer, this);
}

void SdlEvents::StopTimer(uint32_t id) {
  if (id != kMainTimerId || !timer_) return;
  SDL_RemoveTimer(timer_);
  timer_ = 0;
}

void SdlEvents::DestroyWindow() {
  // Set first, so that Post and Render do nothing from here on. The SDL window is only hidden,
  // which keeps its handle valid.
  window_.destroyed = true;
  queue_.clear();
  StopTimer(kMainTimerId);
  if (window_.fullScreen) SDL_SetWindowFullscreen(window_.window, 0);
  SDL_HideWindow(window_.window);
}

void SdlEvents::DesktopSize(int& width, int& height) {
  SDL_DisplayMode mode;
  int display = std::max(0, SDL_GetWindowDisplayIndex(window_.window));
  if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
    width = mode.w;
    height = mode.h;
  } else {
    // Without a readable display mode the game's own size is reported, so both outputs are set
    // either way.
    width = window_.gameWidth;
    height = window_.gameHeight;
  }
}

bool SdlEvents::HandleInModal(const SDL_Event& e) {
  if (e.type == timerEvent_) {
    timerPending_ = false;
    bool queued = std::any_of(queue_.begin(), queue_.end(),
                              [](const Message& m) { return m.msg == Msg::Timer; });
    if (!queued) Post({Msg::Timer, kMainTimerId, 0});
    return false;
  }
  chrome_.ProcessEvent(e);
  // What is pressed in the dialog stays the dialog's: the Escape or the click that closes it
  // does not reach the game afterwards.
  if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
    if (int key = VirtualKeyOfEvent(e.key.keysym)) heldByChrome_[key] = e.type == SDL_KEYDOWN;
  } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
    if (int index = ButtonIndex(e.button.button); index >= 0) {
      heldByChrome_[kButtonKey[index]] = e.type == SDL_MOUSEBUTTONDOWN;
      buttonToGame_[index] = false;
    }
  }
  if (e.type == SDL_QUIT) {
    Post({Msg::Destroy, 0, 0});
    return true;
  }
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
    Post({Msg::Close, 0, 0});
    return true;
  }
  return false;
}

Uint32 SdlEvents::OnTimer(Uint32 interval, void* self) {
  // Runs on SDL's timer thread: only an event crosses over, and at most one waits at a time,
  // as timer messages coalesce.
  auto* me = static_cast<SdlEvents*>(self);
  // exchange returns the former value: the first tick finds false and pushes, later ones find true
  // and push nothing until the event is handled.
  if (!me->timerPending_.exchange(true)) {
    SDL_Event e{};
    e.type = me->timerEvent_;
    SDL_PushEvent(&e);
  }
  // Returning the interval keeps the SDL timer repeating; 0 would end it.
  return interval;
}

bool SdlEvents::ToGame(int wx, int wy, int& gx, int& gy) {
  return WindowToGame(window_.Picture(chrome_.MenuHeight()), window_.gameWidth, window_.gameHeight,
                      wx, wy, gx, gy);
}

void SdlEvents::PostPointer(Msg msg, int wx, int wy, uint32_t wParam) {
  int gx = 0, gy = 0;
  ToGame(wx, wy, gx, gy);
  Post({msg, wParam, PackPoint(gx, gy)});
}

// Takes what SDL delivered into the queue, then draws if something changed.
// Asking the display server for events is a few system calls that mostly find nothing; the
// engine looks at the queue several times per wake-up, so the server is asked at most once a
// millisecond and the queue drained without asking again.
void SdlEvents::Collect() {
  Uint32 now = SDL_GetTicks();
  if (!pumpedOnce_ || now != lastPumpMs_) {
    SDL_PumpEvents();
    lastPumpMs_ = now;
    pumpedOnce_ = true;
  }
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(e);
  if (chrome_.Changed()) window_.needRender = true;
  // Each pass uses up one settle frame: an event handled above sets 3, this pass draws and leaves
  // 2, and two more passes draw.
  if (settleFrames_ > 0) {
    --settleFrames_;
    window_.needRender = true;
  }
  if (window_.needRender) display_.Render();
}

// While a drop-down of the menu bar is open, the keyboard and every press belong to it, as in
// a system menu: Escape and a right click close it, a left click outside closes it (ImGui does
// that), and none of them reaches the game, neither as a message nor as a held key.
bool SdlEvents::TakenByChrome(const SDL_Event& e, bool menuHasMouse) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int key = VirtualKeyOfEvent(e.key.keysym);
      if (e.type == SDL_KEYUP || (key && heldByChrome_[key])) {
        const bool taken = key && heldByChrome_[key];
        if (e.type == SDL_KEYUP && key) heldByChrome_[key] = false;
        return taken;
      }
      if (!chrome_.MenuOpen()) return false;
      if (key) heldByChrome_[key] = true;
      if (key == vk::kEscape) chrome_.CloseMenu();
      return true;
    }
    case SDL_TEXTINPUT:
      return chrome_.MenuOpen();
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int index = ButtonIndex(e.button.button);
      if (index < 0) return false;
      if (e.type == SDL_MOUSEBUTTONUP) {
        heldByChrome_[kButtonKey[index]] = false;
        return !buttonToGame_[index];
      }
      // A press on the menu bar or an open drop-down belongs to the menu, and so does its
      // release.
      buttonToGame_[index] = !menuHasMouse;
      heldByChrome_[kButtonKey[index]] = menuHasMouse;
      if (menuHasMouse && index == kRightButton) chrome_.CloseMenu();
      return menuHasMouse;
    }
    default:
      return false;
  }
}

void SdlEvents::Handle(const SDL_Event& e) {
  if (e.type == timerEvent_) {
    timerPending_ = false;
    Post({Msg::Timer, kMainTimerId, 0});
    return;
  }
  chrome_.ProcessEvent(e);
  const bool menuHasMouse = chrome_.MenuHasPointer(e);
  if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
    settleFrames_ = SdlChrome::kSettleFrames;
  }
  if (TakenByChrome(e, menuHasMouse)) return;
  switch (e.type) {
    case SDL_QUIT:
      // A signal asked the program to end: shut down without asking.
      Post({Msg::Destroy, 0, 0});
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      int key = VirtualKeyOfEvent(e.key.keysym);
      if (!key) break;
      bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      bool system = alt || key == vk::kMenu || key == vk::kF10;
      if (e.type == SDL_KEYUP) {
        Post({system ? Msg::SysKeyUp : Msg::KeyUp, static_cast<uint32_t>(key), 0});
        break;
      }
      Post({system ? Msg::SysKeyDown : Msg::KeyDown, static_cast<uint32_t>(key), 0});
      // Keys that type a character without text input: Enter, Backspace, Tab, Escape.
      int ch = ControlCharacterOfKey(key);
      bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
      if (ch && !alt && !ctrl) Post({Msg::Char, static_cast<uint32_t>(ch), 0});
      break;
    }
    case SDL_TEXTINPUT: {
      // Text arrives as UTF-8; the engine gets its Shift-JIS bytes one character message each.
      std::string sjis = Utf8ToSjis(e.text.text);
      for (unsigned char c : sjis) Post({Msg::Char, c, 0});
      break;
    }
    case SDL_MOUSEMOTION:
      if (!menuHasMouse) PostPointer(Msg::MouseMove, e.motion.x, e.motion.y);
      if (chrome_.HasMenu()) settleFrames_ = SdlChrome::kSettleFrames;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int index = ButtonIndex(e.button.button);
      if (index < 0) break;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        PostPointer(kButtonDown[index], e.button.x, e.button.y);
      } else {
        buttonToGame_[index] = false;
        PostPointer(kButtonUp[index], e.button.x, e.button.y);
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (menuHasMouse) break;
      int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      int x = 0, y = 0;
      CursorPos(x, y);
      auto delta = static_cast<uint16_t>(static_cast<int16_t>(steps * kWheelDelta));
      Post({Msg::MouseWheel, static_cast<uint32_t>(delta) << 16, PackPoint(x, y)});
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          Post({Msg::Close, 0, 0});
          break;
        case SDL_WINDOWEVENT_RESTORED:
          // Only the way back from the task bar counts as restored.
          if (minimized_) Post({Msg::Size, kSizeRestored, 0});
          minimized_ = false;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimized_ = true;
          Post({Msg::Size, kSizeMinimized, 0});
          break;
        case SDL_WINDOWEVENT_MAXIMIZED:
          Post({Msg::Size, kSizeMaximized, 0});
          break;
        default:
          break;
      }
      window_.needRender = true;
      break;
    case SDL_DISPLAYEVENT: {
      int w = 0, h = 0;
      DesktopSize(w, h);
      Post({Msg::DisplayChange, 0, PackPoint(w, h)});
      break;
    }
    default:
      break;
  }
}

}  // namespace mavelt
