#include "platform/sdl/sdl_debug_window.h"

#include <imgui.h>

#include <algorithm>

#include "platform/encoding.h"

namespace mavelt {

namespace {

constexpr const char* kTitleUtf8 =
    "\xe3\x83\x87\xe3\x83\x90\xe3\x83\x83\xe3\x82\xb0\xe3\x82\xa6\xe3\x82\xa3\xe3\x83\xb3\xe3\x83"
    "\x89\xe3\x82\xa6";  // デバッグウィンドウ
// ImGui's name of the window: the caption, then an identity of its own.
constexpr const char* kWindowId = "###mavelt-debug";
constexpr const char* kStepUtf8 =
    "\xe3\x82\xb9\xe3\x83\x86\xe3\x83\x83\xe3\x83\x97\xe5\xae\x9f\xe8\xa1\x8c";  // ステップ実行
// The dialog's size in its template's units, as pixels of the window's furniture.
constexpr float kWidth = 420.0f;
constexpr float kHeight = 170.0f;
constexpr float kTextHeight = 110.0f;

size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return 2;
}

}  // namespace

void SdlDebugWindow::Open(int below) {
  open_ = true;
  placed_ = false;
  step_ = false;
  below_ = below;
  text_.clear();
  changed_(std::string(kTitleUtf8) + kStepUtf8);
}

void SdlDebugWindow::SetText(std::string_view text_sjis) {
  text_ = SjisToUtf8(text_sjis);
  // Only characters the font has not been asked for yet: the text changes at every command.
  std::string fresh;
  for (size_t i = 0; i < text_.size();) {
    const size_t n = Utf8Length(static_cast<unsigned char>(text_[i]));
    if (n > 1 && knownCharacters_.insert(text_.substr(i, n)).second) fresh += text_.substr(i, n);
    i += n;
  }
  changed_(fresh);
}

void SdlDebugWindow::Draw() {
  if (!open_) return;
  const ImVec2 size = ImGui::GetMainViewport()->Size;
  if (!placed_) {
    // Below the game screen's top by `below` on Windows; here inside the picture, at its bottom.
    const float y = std::min(static_cast<float>(below_), size.y) - kHeight;
    ImGui::SetNextWindowPos(ImVec2(0.0f, y > 0.0f ? y : 0.0f));
    ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
    placed_ = true;
  }
  const std::string name = std::string(kTitleUtf8) + kWindowId;
  if (ImGui::Begin(name.c_str(), &open_, ImGuiWindowFlags_NoCollapse)) {
    ImGui::InputTextMultiline("##trace", text_.data(), text_.size() + 1, ImVec2(-1.0f, kTextHeight),
                              ImGuiInputTextFlags_ReadOnly);
    ImGui::Checkbox(kStepUtf8, &step_);
  }
  ImGui::End();
}

}  // namespace mavelt
