#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/encoding.h"
#include "platform/posix/wall_clock.h"
#include "platform/sdl/imgui_sdl_renderer.h"
#include "platform/sdl/sdl_audio_out.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_menu_bar.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/window_geometry.h"

namespace mavelt {

namespace {

constexpr int kDefaultGameWidth = 640;
constexpr int kDefaultGameHeight = 480;
constexpr int kBytesPerPixel = 3;
// Windows' wheel step.
constexpr int kWheelDelta = 120;
// The density that counts as scale 1.
constexpr float kBaseDpi = 96.0f;
// While ImGui settles after input (hover, opening popups), frames are drawn this often.
constexpr int kSettleFrames = 3;
constexpr int kSettleFrameMs = 16;
// Room for the text typed into the input dialog.
constexpr size_t kInputBufferBytes = 1024;
constexpr const char* kButtonOkUtf8 = "OK";
constexpr const char* kButtonCancelUtf8 =
    "\xe3\x82\xad\xe3\x83\xa3\xe3\x83\xb3\xe3\x82\xbb\xe3\x83\xab";  // キャンセル
// WM_SIZE kinds.
constexpr uint32_t kSizeRestored = 0;
constexpr uint32_t kSizeMinimized = 1;
constexpr uint32_t kSizeMaximized = 2;

bool InRange(const Message& m, Msg first, Msg last) {
  if (first == Msg::Null && last == Msg::Null) return true;
  return m.msg >= first && m.msg <= last;
}

class SdlPlatformImpl final : public SdlPlatform,
                              public Clock,
                              public Host,
                              public Display,
                              public Chrome {
 public:
  explicit SdlPlatformImpl(Files& files) {
    platform_.clock = this;
    platform_.host = this;
    platform_.display = this;
    platform_.chrome = this;
    platform_.files = &files;
    platform_.wallClock = &wallClock_;
    platform_.fonts = fonts_.get();
  }

  ~SdlPlatformImpl() override {
    // Sound goes first: its thread and device belong to SDL.
    platform_.audio = nullptr;
    audio_.reset();
    if (timer_) SDL_RemoveTimer(timer_);
    if (imgui_) {
      imguiRenderer_.reset();
      ImGui_ImplSDL2_Shutdown();
      ImGui::DestroyContext(imgui_);
    }
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (initialised_) SDL_Quit();
  }

  bool Open(std::string& error) {
    // Closing the window asks the engine first; SDL must not turn it into a quit by itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
      error = SDL_GetError();
      return false;
    }
    initialised_ = true;
    audio_ = CreateSdlAudioOut();
    platform_.audio = audio_.get();
    timerEvent_ = SDL_RegisterEvents(1);
    window_ =
        SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultGameWidth,
                         kDefaultGameHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window_) {
      error = SDL_GetError();
      return false;
    }
    // Exact pixels under a virtual X server: the SDL_RENDER_DRIVER hint ("software") is honoured.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
      error = SDL_GetError();
      return false;
    }
    imgui_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ImGui_ImplSDL2_InitForSDLRenderer(window_);
    imguiRenderer_ = std::make_unique<ImGuiSdlRenderer>(renderer_);
    ChooseScale();
    SDL_StartTextInput();
    return true;
  }

  Platform& platform() override { return platform_; }

  // Clock
  uint32_t NowMs() override { return SDL_GetTicks(); }
  void SleepMs(int ms) override { SDL_Delay(static_cast<Uint32>(std::max(ms, 0))); }

  // Host
  void Post(const Message& message) override {
    if (!destroyed_) queue_.push_back(message);
  }

  bool Peek(Message& out, bool remove, Msg first, Msg last) override {
    Collect();
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
      if (!InRange(*it, first, last)) continue;
      out = *it;
      if (remove) queue_.erase(it);
      return true;
    }
    return false;
  }

  void WaitMessage(int timeout_ms, bool displayOnly) override {
    Collect();
    if (!queue_.empty()) return;
    int timeout = timeout_ms;
    if (settleFrames_ > 0)
      timeout = timeout < 0 ? kSettleFrameMs : std::min(timeout, kSettleFrameMs);
    SDL_Event e;
    int got = timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout);
    if (got) Handle(e);
    Collect();
  }

  bool KeyDown(int virtual_key) override {
    Collect();
    if (SDL_GetKeyboardFocus() != window_ && SDL_GetMouseFocus() != window_) return false;
    if (virtual_key == vk::kLButton || virtual_key == vk::kRButton || virtual_key == vk::kMButton) {
      Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
      Uint32 mask = virtual_key == vk::kLButton   ? SDL_BUTTON_LMASK
                    : virtual_key == vk::kRButton ? SDL_BUTTON_RMASK
                                                  : SDL_BUTTON_MMASK;
      return (buttons & mask) != 0;
    }
    if (SDL_GetKeyboardFocus() != window_) return false;
    return VirtualKeyHeld(virtual_key);
  }

  void CursorPos(int& x, int& y) override {
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    ToGame(wx, wy, x, y);
  }

  void SetCursorPos(int x, int y) override {
    PictureRect p = Picture();
    int wx = 0, wy = 0;
    GameToWindow(p, gameWidth_, gameHeight_, x, y, wx, wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
  }

  void SetCaption(std::string_view caption_sjis) override {
    SDL_SetWindowTitle(window_, SjisToUtf8(caption_sjis).c_str());
  }

  void SetClientSize(int width, int height) override {
    if (width <= 0 || height <= 0) return;
    gameWidth_ = width;
    gameHeight_ = height;
    ChooseScale();
    ApplyWindowSize();
  }

  bool SetFullScreen(bool on) override {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    fullScreen_ = on;
    if (!on) ApplyWindowSize();
    needRender_ = true;
    Collect();
    return true;
  }

  void CenterWindow() override {
    if (fullScreen_) return;
    int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) != 0) return;
    int left = 0, top = 0;
    CentredClient(bounds.w, bounds.h, gameWidth_ * scale_, gameHeight_ * scale_, left, top);
    // The game picture is centred; the menu bar sits above it.
    top = std::max(0, top - MenuHeight());
    SDL_SetWindowPosition(window_, bounds.x + left, bounds.y + top);
  }

  void ShowWindow() override {
    SDL_ShowWindow(window_);
    needRender_ = true;
    Collect();
  }

  void Minimize() override { SDL_MinimizeWindow(window_); }

  void StartTimer(uint32_t id, int period_ms) override {
    if (id != kMainTimerId || period_ms <= 0) return;
    StopTimer(id);
    timerPeriod_ = period_ms;
    timer_ = SDL_AddTimer(static_cast<Uint32>(period_ms), &SdlPlatformImpl::OnTimer, this);
  }

  void StopTimer(uint32_t id) override {
    if (id != kMainTimerId || !timer_) return;
    SDL_RemoveTimer(timer_);
    timer_ = 0;
  }

  void DestroyWindow() override {
    destroyed_ = true;
    queue_.clear();
    StopTimer(kMainTimerId);
    if (fullScreen_) SDL_SetWindowFullscreen(window_, 0);
    SDL_HideWindow(window_);
  }

  void DesktopSize(int& width, int& height) override {
    SDL_DisplayMode mode;
    int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
      width = mode.w;
      height = mode.h;
    } else {
      width = gameWidth_;
      height = gameHeight_;
    }
  }

  // Display
  void Present(const uint8_t* pixels, int width, int height, int stride) override {
    if (!pixels || width <= 0 || height <= 0 || stride < width * kBytesPerPixel) return;
    if (!texture_ || textureWidth_ != width || textureHeight_ != height) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING,
                                   width, height);
      if (!texture_) return;
      textureWidth_ = width;
      textureHeight_ = height;
    }
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &target, &pitch) != 0) return;
    // The surface is bottom-up; the texture is top-down.
    auto* out = static_cast<uint8_t*>(target);
    size_t rowBytes = static_cast<size_t>(width) * kBytesPerPixel;
    for (int y = 0; y < height; ++y) {
      std::memcpy(out + static_cast<size_t>(y) * pitch,
                  pixels + static_cast<size_t>(height - 1 - y) * stride, rowBytes);
    }
    SDL_UnlockTexture(texture_);
    Render();
  }

  // Chrome
  MessageBoxResult MessageBox(std::string_view text_sjis, std::string_view title_sjis,
                              MessageBoxButtons buttons, MessageBoxIcon icon) override {
    bool shown = (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0;
    MessageBoxResult r =
        ShowSdlMessageBox(shown ? window_ : nullptr, text_sjis, title_sjis, buttons, icon);
    needRender_ = true;
    return r;
  }

  // A modal one-line input drawn with ImGui over the window. Like a modal dialog it runs its own
  // loop: the game gets no input meanwhile; a close request or the timer waits in the queue.
  std::optional<std::string> InputText(std::string_view prompt_sjis, std::string_view title_sjis,
                                       std::string_view initial_sjis) override {
    if (destroyed_) return std::nullopt;
    InputDialog dialog;
    dialog.title = SjisToUtf8(title_sjis);
    dialog.prompt = SjisToUtf8(prompt_sjis);
    std::string initial = SjisToUtf8(initial_sjis);
    dialog.buffer.assign(kInputBufferBytes, '\0');
    std::memcpy(dialog.buffer.data(), initial.data(),
                std::min(initial.size(), kInputBufferBytes - 1));
    menuBar_.RequireText(dialog.title + dialog.prompt + initial + kButtonOkUtf8 +
                         kButtonCancelUtf8);
    menuBar_.RequireJapanese();
    dialog_ = &dialog;
    SDL_ShowWindow(window_);
    while (!dialog.done && !destroyed_) {
      Render();
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, kSettleFrameMs)) {
        do {
          HandleInDialog(e, dialog);
        } while (SDL_PollEvent(&e));
      }
    }
    dialog_ = nullptr;
    needRender_ = true;
    if (!dialog.accepted) return std::nullopt;
    return Utf8ToSjis(dialog.buffer.data());
  }

  void SetMenu(const MenuModel* menu) override {
    int before = MenuHeight();
    menuBar_.SetMenu(menu);
    if (menuBar_.PrepareFont(chromeScale_)) imguiRenderer_->UploadFontAtlas();
    // In window mode the bar takes its own rows above the picture.
    if (!fullScreen_ && MenuHeight() != before) ApplyWindowSize();
    needRender_ = true;
  }

 private:
  struct InputDialog {
    std::string title;
    std::string prompt;
    std::vector<char> buffer;
    bool opened = false;
    bool done = false;
    bool accepted = false;
  };

  void HandleInDialog(const SDL_Event& e, InputDialog& dialog) {
    if (e.type == timerEvent_) {
      timerPending_ = false;
      bool queued = std::any_of(queue_.begin(), queue_.end(),
                                [](const Message& m) { return m.msg == Msg::Timer; });
      if (!queued) Post({Msg::Timer, kMainTimerId, 0});
      return;
    }
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (e.type == SDL_QUIT) {
      dialog.done = true;
      Post({Msg::Destroy, 0, 0});
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
      dialog.done = true;
      Post({Msg::Close, 0, 0});
    }
  }

  void DrawInputDialog(InputDialog& dialog) {
    std::string id = dialog.title + "###mavelt-input";
    if (!dialog.opened) {
      ImGui::OpenPopup(id.c_str());
      ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always,
                              ImVec2(0.5f, 0.5f));
    }
    if (!ImGui::BeginPopupModal(id.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::TextUnformatted(dialog.prompt.c_str());
    if (!dialog.opened) ImGui::SetKeyboardFocusHere();
    dialog.opened = true;
    bool enter = ImGui::InputText("##text", dialog.buffer.data(), dialog.buffer.size(),
                                  ImGuiInputTextFlags_EnterReturnsTrue);
    bool ok = ImGui::Button(kButtonOkUtf8);
    ImGui::SameLine();
    bool cancel = ImGui::Button(kButtonCancelUtf8) ||
                  ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
    if (enter || ok || cancel) {
      dialog.done = true;
      dialog.accepted = !cancel;
      ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  }

  static Uint32 OnTimer(Uint32 interval, void* self) {
    // Runs on SDL's timer thread: only an event crosses over, and at most one waits at a time,
    // as timer messages coalesce.
    auto* me = static_cast<SdlPlatformImpl*>(self);
    if (!me->timerPending_.exchange(true)) {
      SDL_Event e{};
      e.type = me->timerEvent_;
      SDL_PushEvent(&e);
    }
    return interval;
  }

  // The pointer is over the menu bar or an open popup: its input belongs to the menu. Decided by
  // position too, since ImGui's own answer dates from the last frame drawn.
  bool MenuHasPointer(const SDL_Event& e) const {
    if (!menuBar_.menu()) return false;
    if (ImGui::GetIO().WantCaptureMouse || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) {
      return true;
    }
    int y = 0;
    if (e.type == SDL_MOUSEMOTION) {
      y = e.motion.y;
    } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
      y = e.button.y;
    } else {
      SDL_GetMouseState(nullptr, &y);
    }
    return y < MenuHeight();
  }

  int MenuHeight() const { return menuBar_.menu() ? menuBar_.Height() : 0; }

  // The picture's and the menu bar's whole scale factors for this display and game size;
  // loads the menu font again when its size changes.
  void ChooseScale() {
    int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect usable;
    scale_ = chromeScale_ = 1;
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0) {
      float hdpi = 0;
      int density = 1;
      if (SDL_GetDisplayDPI(display, nullptr, &hdpi, nullptr) == 0 && hdpi > 0) {
        density = static_cast<int>(std::lround(hdpi / kBaseDpi));
      }
      int menuAtOne = static_cast<int>(std::ceil(SdlMenuBar::kFontSize)) * 2;
      scale_ = WindowScale(usable.w, usable.h, gameWidth_, gameHeight_, menuAtOne, density);
      chromeScale_ = ChromeScale(usable.w, density);
    }
    if (menuBar_.PrepareFont(chromeScale_)) imguiRenderer_->UploadFontAtlas();
  }

  void ApplyWindowSize() {
    if (fullScreen_ || destroyed_) return;
    SDL_SetWindowSize(window_, gameWidth_ * scale_, gameHeight_ * scale_ + MenuHeight());
    needRender_ = true;
  }

  // The area of the window that shows the game picture.
  PictureRect Picture() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    int top = fullScreen_ ? 0 : MenuHeight();
    PictureRect p = FitPicture(w, h - top, gameWidth_, gameHeight_);
    p.y += top;
    return p;
  }

  bool ToGame(int wx, int wy, int& gx, int& gy) {
    return WindowToGame(Picture(), gameWidth_, gameHeight_, wx, wy, gx, gy);
  }

  void PostPointer(Msg msg, int wx, int wy, uint32_t wParam = 0) {
    int gx = 0, gy = 0;
    ToGame(wx, wy, gx, gy);
    Post({msg, wParam, PackPoint(gx, gy)});
  }

  // Takes what SDL delivered into the queue, then draws if something changed.
  // Asking the display server for events is a few system calls that mostly find nothing; the
  // engine looks at the queue several times per wake-up, so the server is asked at most once a
  // millisecond and the queue drained without asking again.
  void Collect() {
    Uint32 now = SDL_GetTicks();
    if (!pumpedOnce_ || now != lastPumpMs_) {
      SDL_PumpEvents();
      lastPumpMs_ = now;
      pumpedOnce_ = true;
    }
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(e);
    if (menuBar_.Changed()) needRender_ = true;
    if (settleFrames_ > 0) {
      --settleFrames_;
      needRender_ = true;
    }
    if (needRender_) Render();
  }

  void Handle(const SDL_Event& e) {
    if (e.type == timerEvent_) {
      timerPending_ = false;
      Post({Msg::Timer, kMainTimerId, 0});
      return;
    }
    ImGui_ImplSDL2_ProcessEvent(&e);
    bool menuHasMouse = MenuHasPointer(e);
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
        if (menuBar_.menu()) settleFrames_ = kSettleFrames;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int index = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
        settleFrames_ = kSettleFrames;
        if (index < 0) break;
        static constexpr Msg kDown[] = {Msg::LButtonDown, Msg::RButtonDown, Msg::MButtonDown};
        static constexpr Msg kUp[] = {Msg::LButtonUp, Msg::RButtonUp, Msg::MButtonUp};
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          // A press on the menu bar or an open popup belongs to the menu, and so does its release.
          buttonToGame_[index] = !menuHasMouse;
          if (buttonToGame_[index]) PostPointer(kDown[index], e.button.x, e.button.y);
        } else if (buttonToGame_[index]) {
          buttonToGame_[index] = false;
          PostPointer(kUp[index], e.button.x, e.button.y);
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
        needRender_ = true;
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

  // Draws the game picture letterboxed, then the menu bar.
  void Render() {
    needRender_ = false;
    if (destroyed_) return;
    if (menuBar_.PrepareFont(chromeScale_)) imguiRenderer_->UploadFontAtlas();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_);
    if (texture_) {
      PictureRect p = Picture();
      SDL_SetTextureScaleMode(texture_, p.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      SDL_Rect dest{p.x, p.y, p.width, p.height};
      SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    }
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    menuBar_.Draw([this](int id) { Post({Msg::Command, static_cast<uint32_t>(id), 0}); });
    if (dialog_) DrawInputDialog(*dialog_);
    ImGui::Render();
    imguiRenderer_->Draw(ImGui::GetDrawData());
    SDL_RenderPresent(renderer_);
  }

  Platform platform_;
  std::unique_ptr<AudioOut> audio_;
  SystemWallClock wallClock_;
  std::unique_ptr<Fonts> fonts_ = CreateSystemFonts();
  bool initialised_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  ImGuiContext* imgui_ = nullptr;
  std::unique_ptr<ImGuiSdlRenderer> imguiRenderer_;
  SdlMenuBar menuBar_;
  std::deque<Message> queue_;
  Uint32 timerEvent_ = 0;
  SDL_TimerID timer_ = 0;
  int timerPeriod_ = 0;
  std::atomic<bool> timerPending_{false};
  int gameWidth_ = kDefaultGameWidth;
  int gameHeight_ = kDefaultGameHeight;
  int scale_ = 1;
  int chromeScale_ = 1;
  bool fullScreen_ = false;
  bool destroyed_ = false;
  bool minimized_ = false;
  bool needRender_ = false;
  int settleFrames_ = 0;
  Uint32 lastPumpMs_ = 0;
  bool pumpedOnce_ = false;
  InputDialog* dialog_ = nullptr;
  bool buttonToGame_[3] = {};
};

}  // namespace

std::unique_ptr<SdlPlatform> CreateSdlPlatform(Files& files, std::string& error, bool* noDisplay) {
  auto p = std::make_unique<SdlPlatformImpl>(files);
  if (!p->Open(error)) return nullptr;
  // Without a display SDL falls back to a driver that shows nothing: a window nobody sees.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible =
      driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"));
  if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
    if (noDisplay) *noDisplay = true;
    error = "no display found";
    return nullptr;
  }
  return p;
}

}  // namespace mavelt

extern "C" __attribute__((visibility("default"))) mavelt::SdlPlatform* mavelt_create_sdl_platform(
    mavelt::Files& files, std::string& error, bool* noDisplay) {
  return mavelt::CreateSdlPlatform(files, error, noDisplay).release();
}
