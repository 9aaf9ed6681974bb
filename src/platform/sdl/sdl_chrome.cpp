#include "platform/sdl/sdl_chrome.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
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
    "\xe3\x82\xad\xe3\x83\xa3\xe3\x83\xb3\xe3\x82\xbb\xe3\x83\xab";    // キャンセル
constexpr const char* kButtonDecideUtf8 = "\xe6\xb1\xba\xe5\xae\x9a";  // 決定
// Dialog sizes in points become pixels at the desktop's usual 96 dots per inch.
constexpr float kPixelsPerPoint = 96.0f / 72.0f;
// The text field: its caret, and the room between its edge and its text.
constexpr const char* kCaretUtf8 = "_";
constexpr float kFieldPadding = 2.0f;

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
  // A system box would stop the window's drawing: the debug window beside it (the step box
  // above all) is to stay readable and its step box untickable while the box waits.
  if (debugWindow_.shown() && !window_.destroyed) {
    DrawnMessageBox box;
    box.title = SjisToUtf8(title_sjis);
    box.text = SjisToUtf8(text_sjis);
    box.buttons = buttons;
    return RunDrawnMessageBox(box);
  }
  bool shown = (SDL_GetWindowFlags(window_.window) & SDL_WINDOW_SHOWN) != 0;
  MessageBoxResult r =
      ShowSdlMessageBox(shown ? window_.window : nullptr, text_sjis, title_sjis, buttons, icon);
  window_.needRender = true;
  return r;
}

// A modal one-line input drawn with ImGui over the window. Like a modal dialog it runs its own
// loop: the game gets no input meanwhile; a close request or the timer waits in the queue.
void SdlChrome::RunModal(InputBox& box) {
  std::string initial = box.buffer.data();
  menuBar_.RequireText(box.title + box.prompt + initial + kButtonOkUtf8 + kButtonCancelUtf8 +
                       box.button);
  menuBar_.RequireJapanese();
  dialog_ = &box;
  RunUntil(box.done);
  dialog_ = nullptr;
}

void SdlChrome::RunUntil(bool& done) {
  SDL_ShowWindow(window_.window);
  while (!done && !window_.destroyed) {
    display_->Render();
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, kSettleFrameMs)) {
      do {
        if (events_->HandleInModal(e)) done = true;
      } while (SDL_PollEvent(&e));
    }
  }
  window_.needRender = true;
}

MessageBoxResult SdlChrome::RunDrawnMessageBox(DrawnMessageBox& box) {
  std::string labels;
  for (const MessageBoxChoice& choice : MessageBoxChoices(box.buttons)) labels += choice.text;
  menuBar_.RequireText(box.title + box.text + labels);
  menuBar_.RequireJapanese();
  // Closed without a button: the cautious answer.
  box.result = MessageBoxChoices(box.buttons).back().result;
  messageBox_ = &box;
  RunUntil(box.done);
  messageBox_ = nullptr;
  return box.result;
}

// Not modal for ImGui: the debug window under it keeps taking the pointer. Enter answers with
// the first button, Escape with the last, unless a text (the debug trace) has the keyboard.
void SdlChrome::DrawMessageBox(DrawnMessageBox& box) {
  if (!box.opened) {
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowFocus();
    box.opened = true;
  }
  const std::string id = box.title + "###mavelt-message-box";
  if (ImGui::Begin(id.c_str(), nullptr,
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                       ImGuiWindowFlags_NoSavedSettings)) {
    ImGui::TextUnformatted(box.text.c_str());
    const std::vector<MessageBoxChoice> choices = MessageBoxChoices(box.buttons);
    for (size_t i = 0; i < choices.size(); ++i) {
      if (i > 0) ImGui::SameLine();
      if (ImGui::Button(choices[i].text)) {
        box.result = choices[i].result;
        box.done = true;
      }
    }
    if (!box.done && !ImGui::GetIO().WantTextInput) {
      if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter))) {
        box.result = choices.front().result;
        box.done = true;
      } else if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
        box.result = choices.back().result;
        box.done = true;
      }
    }
  }
  ImGui::End();
}

std::optional<std::string> SdlChrome::InputText(std::string_view prompt_sjis,
                                                std::string_view title_sjis,
                                                std::string_view initial_sjis) {
  if (window_.destroyed) return std::nullopt;
  InputBox dialog;
  dialog.title = SjisToUtf8(title_sjis);
  dialog.prompt = SjisToUtf8(prompt_sjis);
  std::string initial = SjisToUtf8(initial_sjis);
  dialog.buffer.assign(kInputBufferBytes, '\0');
  std::memcpy(dialog.buffer.data(), initial.data(),
              std::min(initial.size(), kInputBufferBytes - 1));
  RunModal(dialog);
  if (!dialog.accepted) return std::nullopt;
  return Utf8ToSjis(dialog.buffer.data());
}

// The input commands' dialog: one button, Escape only where the dialog may be cancelled, and
// each entry checked before the dialog closes (a refusal's box shows over it).
std::optional<std::string> SdlChrome::InputDialog(const InputDialogRequest& request,
                                                  const InputCheck& check) {
  InputBox dialog;
  dialog.title = SjisToUtf8(request.title_sjis);
  dialog.prompt = SjisToUtf8(request.prompt_sjis);
  dialog.button = kButtonDecideUtf8;
  dialog.cancellable = request.cancellable;
  const float scale = kPixelsPerPoint * static_cast<float>(window_.chromeScale);
  dialog.width = static_cast<float>(request.dialogWidth) * scale;
  dialog.height = static_cast<float>(request.dialogHeight) * scale;
  dialog.editWidth = static_cast<float>(request.editWidth) * scale;
  dialog.editHeight = static_cast<float>(request.editHeight) * scale;
  std::string initial = SjisToUtf8(request.initial_sjis);
  dialog.buffer.assign(kInputBufferBytes, '\0');
  std::memcpy(dialog.buffer.data(), initial.data(),
              std::min(initial.size(), kInputBufferBytes - 1));
  for (;;) {
    if (window_.destroyed) return std::nullopt;
    dialog.done = dialog.accepted = dialog.opened = false;
    RunModal(dialog);
    if (window_.destroyed) return std::nullopt;
    if (!dialog.accepted) {
      if (request.cancellable) return std::nullopt;
      continue;  // a close request waits in the queue; the entry is still owed
    }
    std::string text = Utf8ToSjis(dialog.buffer.data());
    if (text.size() > request.maxBytes) text.resize(request.maxBytes);
    std::optional<std::string> refusal = check(text);
    if (!refusal) return text;
    MessageBox(*refusal, request.title_sjis, MessageBoxButtons::Ok, MessageBoxIcon::Stop);
  }
}

void SdlChrome::SetTextField(const TextFieldView* field) {
  field_ = field;
  if (field) {
    menuBar_.RequireText(SjisToUtf8(field->text_sjis) + kCaretUtf8);
    menuBar_.RequireJapanese();
  }
  window_.needRender = true;
}

// A settings dialog drawn with ImGui, run in its own loop like the input box.
DialogEnd SdlChrome::RunDialog(DialogModel& model) {
  if (window_.destroyed) return DialogEnd::Cancelled;
  SdlDialog dialog;
  dialog.model = &model;
  dialog.scale = window_.chromeScale;
  menuBar_.RequireText(SdlDialogText(model));
  settingsDialog_ = &dialog;
  RunUntil(dialog.done);
  settingsDialog_ = nullptr;
  return dialog.end;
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
  if (ImGui::GetIO().WantCaptureMouse || MenuOpen()) return true;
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

bool SdlChrome::MenuOpen() const {
  return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
}

void SdlChrome::CloseMenu() {
  if (!MenuOpen()) return;
  ImGui::ClosePopupToLevel(0, true);
  window_.needRender = true;
}

void SdlChrome::ProcessEvent(const SDL_Event& e) {
  ImGui_ImplSDL2_ProcessEvent(&e);
  if (e.type == SDL_MOUSEMOTION) {
    pointer_ = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
    pointerKnown_ = true;
  }
}

void SdlChrome::PrepareFont() {
  if (menuBar_.PrepareFont(window_.chromeScale)) imguiRenderer_->UploadFontAtlas();
}

void SdlChrome::Draw() {
  ImGui_ImplSDL2_NewFrame();
  // The pointer where the window's own motion events put it: the desktop-wide query that
  // ImGui's backend makes can stay behind while a button is held, and a dragged slider would
  // not follow. The backend's answer still says whether the pointer is over the window.
  ImGuiIO& io = ImGui::GetIO();
  if (pointerKnown_ && io.MousePos.x != -FLT_MAX) io.MousePos = pointer_;
  ImGui::NewFrame();
  menuBar_.Draw([this](int id) { events_->Post({Msg::Command, static_cast<uint32_t>(id), 0}); });
  debugWindow_.Draw();
  if (field_) DrawTextField();
  if (dialog_) DrawInputDialog(*dialog_);
  if (settingsDialog_) DrawSdlDialog(*settingsDialog_);
  if (messageBox_) DrawMessageBox(*messageBox_);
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

void SdlChrome::DrawInputDialog(InputBox& dialog) {
  std::string id = dialog.title + "###mavelt-input";
  if (!dialog.opened) {
    ImGui::OpenPopup(id.c_str());
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
  }
  const bool sized = dialog.width > 0 && dialog.height > 0;
  if (sized) ImGui::SetNextWindowSize(ImVec2(dialog.width, dialog.height), ImGuiCond_Always);
  if (!ImGui::BeginPopupModal(id.c_str(), nullptr,
                              sized ? ImGuiWindowFlags_None : ImGuiWindowFlags_AlwaysAutoResize)) {
    return;
  }
  ImGui::TextUnformatted(dialog.prompt.c_str());
  if (!dialog.opened) ImGui::SetKeyboardFocusHere();
  dialog.opened = true;
  if (dialog.editWidth > 0) ImGui::SetNextItemWidth(dialog.editWidth);
  bool enter = ImGui::InputText("##text", dialog.buffer.data(), dialog.buffer.size(),
                                ImGuiInputTextFlags_EnterReturnsTrue);
  const bool single = !dialog.button.empty();
  if (single) ImGui::SameLine();
  bool ok = ImGui::Button(single ? dialog.button.c_str() : kButtonOkUtf8);
  bool cancel = false;
  if (!single) {
    ImGui::SameLine();
    cancel = ImGui::Button(kButtonCancelUtf8);
  }
  cancel =
      cancel || (dialog.cancellable && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)));
  if (enter || ok || cancel) {
    dialog.done = true;
    dialog.accepted = !cancel;
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

// The text field: a white box over the game picture at the field's place, its text in black
// at the field's character height with a caret behind it, scrolled to keep the caret in view.
void SdlChrome::DrawTextField() {
  const PictureRect p = window_.Picture(MenuHeight());
  const float sx = static_cast<float>(p.width) / static_cast<float>(window_.gameWidth);
  const float sy = static_cast<float>(p.height) / static_cast<float>(window_.gameHeight);
  const ImVec2 from(static_cast<float>(p.x) + static_cast<float>(field_->left) * sx,
                    static_cast<float>(p.y) + static_cast<float>(field_->top) * sy);
  const ImVec2 to(from.x + static_cast<float>(field_->width) * sx,
                  from.y + static_cast<float>(field_->height) * sy);
  ImDrawList* list = ImGui::GetForegroundDrawList();
  list->AddRectFilled(from, to, IM_COL32(255, 255, 255, 255));
  ImFont* font = ImGui::GetFont();
  const float size =
      field_->charHeight > 0 ? static_cast<float>(field_->charHeight) * sy : ImGui::GetFontSize();
  const std::string text = SjisToUtf8(field_->text_sjis) + kCaretUtf8;
  const float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str()).x;
  float x = from.x + kFieldPadding;
  if (x + width > to.x - kFieldPadding) x = to.x - kFieldPadding - width;
  list->PushClipRect(from, to, true);
  list->AddText(font, size, ImVec2(x, from.y + (to.y - from.y - size) / 2), IM_COL32(0, 0, 0, 255),
                text.c_str());
  list->PopClipRect();
}

}  // namespace mavelt
