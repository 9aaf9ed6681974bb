#include "platform/sdl/sdl_chrome.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "platform/encoding.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_message_box.h"

namespace mavelt {

namespace {

// Room for the text typed into the input dialog.
constexpr size_t kInputBufferBytes = 1024;
constexpr const char* kButtonOkUtf8 = "OK";
constexpr const char* kButtonCancelUtf8 =
    "\xe3\x82\xad\xe3\x83\xa3\xe3\x83\xb3\xe3\x82\xbb\xe3\x83\xab";  // キャンセル

}  // namespace

SdlChrome::~SdlChrome() {
  if (!imgui_) return;
  imguiRenderer_.reset();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(imgui_);
}

void SdlChrome::Open() {
  imgui_ = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  ImGui_ImplSDL2_InitForSDLRenderer(window_.window);
  imguiRenderer_ = std::make_unique<ImGuiSdlRenderer>(window_.renderer);
}

MessageBoxResult SdlChrome::MessageBox(std::string_view text_sjis, std::string_view title_sjis,
                                       MessageBoxButtons buttons, MessageBoxIcon icon) {
  bool shown = (SDL_GetWindowFlags(window_.window) & SDL_WINDOW_SHOWN) != 0;
  MessageBoxResult r =
      ShowSdlMessageBox(shown ? window_.window : nullptr, text_sjis, title_sjis, buttons, icon);
  window_.needRender = true;
  return r;
}

// A modal one-line input drawn with ImGui over the window. Like a modal dialog it runs its own
// loop: the game gets no input meanwhile; a close request or the timer waits in the queue.
std::optional<std::string> SdlChrome::InputText(std::string_view prompt_sjis,
                                                std::string_view title_sjis,
                                                std::string_view initial_sjis) {
  if (window_.destroyed) return std::nullopt;
  InputDialog dialog;
  dialog.title = SjisToUtf8(title_sjis);
  dialog.prompt = SjisToUtf8(prompt_sjis);
  std::string initial = SjisToUtf8(initial_sjis);
  dialog.buffer.assign(kInputBufferBytes, '\0');
  std::memcpy(dialog.buffer.data(), initial.data(),
              std::min(initial.size(), kInputBufferBytes - 1));
  menuBar_.RequireText(dialog.title + dialog.prompt + initial + kButtonOkUtf8 + kButtonCancelUtf8);
  menuBar_.RequireJapanese();
  dialog_ = &dialog;
  SDL_ShowWindow(window_.window);
  while (!dialog.done && !window_.destroyed) {
    display_->Render();
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, kSettleFrameMs)) {
      do {
        if (events_->HandleInModal(e)) dialog.done = true;
      } while (SDL_PollEvent(&e));
    }
  }
  dialog_ = nullptr;
  window_.needRender = true;
  if (!dialog.accepted) return std::nullopt;
  return Utf8ToSjis(dialog.buffer.data());
}

void SdlChrome::SetMenu(const MenuModel* menu) {
  int before = MenuHeight();
  menuBar_.SetMenu(menu);
  PrepareFont();
  // In window mode the bar takes its own rows above the picture.
  if (!window_.fullScreen && MenuHeight() != before) window_.ApplySize(MenuHeight());
  window_.needRender = true;
}

// Decided by position too, since ImGui's own answer dates from the last frame drawn.
bool SdlChrome::MenuHasPointer(const SDL_Event& e) const {
  if (!HasMenu() && !debugWindow_.shown()) return false;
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

void SdlChrome::ProcessEvent(const SDL_Event& e) {
  ImGui_ImplSDL2_ProcessEvent(&e);
}

void SdlChrome::PrepareFont() {
  if (menuBar_.PrepareFont(window_.chromeScale)) imguiRenderer_->UploadFontAtlas();
}

void SdlChrome::Draw() {
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  menuBar_.Draw([this](int id) { events_->Post({Msg::Command, static_cast<uint32_t>(id), 0}); });
  debugWindow_.Draw();
  if (dialog_) DrawInputDialog(*dialog_);
  ImGui::Render();
  imguiRenderer_->Draw(ImGui::GetDrawData());
}

void SdlChrome::DebugWindowChanged(const std::string& freshText) {
  if (!freshText.empty()) {
    menuBar_.RequireText(freshText);
    menuBar_.RequireJapanese();
    PrepareFont();
  }
  window_.needRender = true;
}

void SdlChrome::DrawInputDialog(InputDialog& dialog) {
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
  bool cancel =
      ImGui::Button(kButtonCancelUtf8) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
  if (enter || ok || cancel) {
    dialog.done = true;
    dialog.accepted = !cancel;
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace mavelt
