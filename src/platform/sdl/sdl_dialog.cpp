#include "platform/sdl/sdl_dialog.h"

#include <imgui.h>

#include <algorithm>
#include <vector>

#include "platform/encoding.h"

namespace mavelt {

namespace {

// Sizes at scale 1.
constexpr float kSliderLength = 200.0f;
constexpr float kVerticalSliderWidth = 36.0f;
constexpr float kVerticalSliderHeight = 150.0f;
constexpr float kListWidth = 320.0f;
constexpr float kListRows = 9.5f;
constexpr float kComboWidth = 160.0f;
// Sliders are moved with the pointer or the arrow keys; typing a number into one (Ctrl+click)
// would read back the shown number, not the position.
constexpr ImGuiSliderFlags kSliderFlags = ImGuiSliderFlags_NoInput;
// Controls that stand side by side with their own kind.
enum class Row { Alone, VerticalSliders, Buttons };

Row RowOf(const DialogControl& c) {
  if (c.kind == DialogControlKind::Slider && c.vertical) return Row::VerticalSliders;
  if (c.kind == DialogControlKind::Button) return Row::Buttons;
  return Row::Alone;
}

// ImGui hides what follows ## but still hashes it, so controls with equal or empty labels stay
// distinct: id 7 gives ##control7.
std::string Id(int id) {
  return "##control" + std::to_string(id);
}

void Changed(SdlDialog& dialog, int id) {
  if (dialog.model->changed) dialog.model->changed(*dialog.model, id);
}

void DrawSlider(SdlDialog& dialog, DialogControl& c, float scale) {
  int v = c.value;
  bool moved = false;
  // The slider draws the control's own number (a volume need not be its position).
  const std::string shown = std::to_string(c.Shown());
  if (c.vertical) {
    ImGui::BeginGroup();
    const std::string label = SjisToUtf8(c.label);
    // Every caption of the row on the same line as the ones beside it.
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label.c_str());
    // As wide as its caption, so that the captions of a row do not run into each other.
    const float width =
        std::max(kVerticalSliderWidth * scale, ImGui::CalcTextSize(label.c_str()).x);
    // The minimum stands at the top.
    moved = ImGui::VSliderInt(Id(c.id).c_str(), ImVec2(width, kVerticalSliderHeight * scale), &v,
                              c.maximum, c.minimum, shown.c_str(), kSliderFlags);
    ImGui::EndGroup();
  } else {
    if (!c.label.empty()) ImGui::TextUnformatted(SjisToUtf8(c.label).c_str());
    if (!c.minimumLabel.empty()) {
      // The end texts stand level with the slider's own number.
      ImGui::AlignTextToFramePadding();
      ImGui::TextUnformatted(SjisToUtf8(c.minimumLabel).c_str());
      ImGui::SameLine();
    }
    ImGui::SetNextItemWidth(kSliderLength * scale);
    moved =
        ImGui::SliderInt(Id(c.id).c_str(), &v, c.minimum, c.maximum, shown.c_str(), kSliderFlags);
    if (!c.maximumLabel.empty()) {
      ImGui::SameLine();
      ImGui::TextUnformatted(SjisToUtf8(c.maximumLabel).c_str());
    }
  }
  if (moved && v != c.value) {
    c.value = v;
    Changed(dialog, c.id);
  }
}

void DrawList(SdlDialog& dialog, DialogControl& c, float scale) {
  std::vector<std::string> entries;
  for (const std::string& e : c.entries) entries.push_back(SjisToUtf8(e));
  int chosen = -1;
  if (c.kind == DialogControlKind::DropDown) {
    ImGui::SetNextItemWidth(kComboWidth * scale);
    // A value outside the entries, such as -1, shows an empty box instead of indexing past the
    // vector.
    const char* shown =
        c.value >= 0 && c.value < static_cast<int>(entries.size()) ? entries[c.value].c_str() : "";
    if (ImGui::BeginCombo(Id(c.id).c_str(), shown)) {
      for (size_t i = 0; i < entries.size(); ++i) {
        if (ImGui::Selectable(entries[i].c_str(), static_cast<int>(i) == c.value))
          chosen = static_cast<int>(i);
      }
      ImGui::EndCombo();
    }
  } else {
    // The height follows the current font instead of scale: rows of 20 pixels give 190.
    const ImVec2 size(kListWidth * scale, ImGui::GetTextLineHeightWithSpacing() * kListRows);
    if (ImGui::BeginListBox(Id(c.id).c_str(), size)) {
      for (size_t i = 0; i < entries.size(); ++i) {
        // Entries with the same text would share an ImGui id; the index keeps them apart.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(entries[i].c_str(), static_cast<int>(i) == c.value))
          chosen = static_cast<int>(i);
        ImGui::PopID();
      }
      ImGui::EndListBox();
    }
  }
  if (chosen >= 0 && chosen != c.value) {
    c.value = chosen;
    Changed(dialog, c.id);
  }
}

}  // namespace

std::string SdlDialogText(const DialogModel& model) {
  std::string text = SjisToUtf8(model.title);
  for (const DialogControl& c : model.controls) {
    text += SjisToUtf8(c.label) + SjisToUtf8(c.minimumLabel) + SjisToUtf8(c.maximumLabel);
    for (const std::string& e : c.entries) text += SjisToUtf8(e);
  }
  // Sliders print their values, whose digits need not occur in any label.
  return text + "0123456789";
}

void DrawSdlDialog(SdlDialog& dialog) {
  DialogModel& model = *dialog.model;
  const float scale = static_cast<float>(dialog.scale);
  const std::string name = SjisToUtf8(model.title) + "###mavelt-dialog";
  if (!dialog.opened) {
    ImGui::OpenPopup(name.c_str());
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    dialog.opened = true;
  }
  ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize;
  if (model.width > 0) {
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(model.width) * scale, 0.0f));
    flags = ImGuiWindowFlags_NoResize;
  }
  bool open = true;
  if (!ImGui::BeginPopupModal(name.c_str(), &open, flags)) {
    dialog.done = true;
    dialog.end = DialogEnd::Cancelled;
    return;
  }
  Row previous = Row::Alone;
  for (DialogControl& c : model.controls) {
    // Vertical sliders stand side by side, and so do buttons, each kind on its own row.
    const Row row = RowOf(c);
    if (row != Row::Alone && row == previous) ImGui::SameLine();
    previous = row;
    ImGui::BeginDisabled(!c.enabled);
    switch (c.kind) {
      case DialogControlKind::Caption:
        ImGui::TextUnformatted(SjisToUtf8(c.label).c_str());
        break;
      case DialogControlKind::Slider:
        DrawSlider(dialog, c, scale);
        break;
      case DialogControlKind::DropDown:
      case DialogControlKind::ListBox:
        DrawList(dialog, c, scale);
        break;
      case DialogControlKind::Button:
        if (ImGui::Button((SjisToUtf8(c.label) + Id(c.id)).c_str())) {
          dialog.done = true;
          dialog.end = c.accepts ? DialogEnd::Accepted : DialogEnd::Cancelled;
        }
        break;
    }
    ImGui::EndDisabled();
  }
  if (!open || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
    dialog.done = true;
    dialog.end = DialogEnd::Cancelled;
  }
  if (dialog.done) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

}  // namespace mavelt
