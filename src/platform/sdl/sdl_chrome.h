#pragma once

// The SDL window's furniture: message boxes, the modal input dialogs, the text field and the
// menu bar, drawn with Dear ImGui over the game picture. New dialogs go here: a model to draw in
// Draw, run modally like InputText.

#include <SDL.h>
#include <imgui.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/imgui_sdl_renderer.h"
#include "platform/sdl/sdl_debug_window.h"
#include "platform/sdl/sdl_dialog.h"
#include "platform/sdl/sdl_menu_bar.h"
#include "platform/sdl/sdl_window.h"

struct ImGuiContext;

namespace mavelt {

class SdlDisplay;
class SdlEvents;

class SdlChrome final : public Chrome {
 public:
  // While ImGui settles after input (hover, opening popups), this many frames are drawn, one
  // this often.
  static constexpr int kSettleFrames = 3;
  static constexpr int kSettleFrameMs = 16;

  explicit SdlChrome(SdlWindow& window) : window_(window) {}
  SdlChrome(const SdlChrome&) = delete;
  SdlChrome& operator=(const SdlChrome&) = delete;
  ~SdlChrome() override;

  // The services that the chrome calls back: the queue for the menu's commands and a modal
  // dialog's events, the display for drawing while a dialog runs.
  void Attach(SdlEvents& events, SdlDisplay& display) {
    events_ = &events;
    display_ = &display;
  }
  // Starts ImGui over the window (after the window and its renderer exist).
  void Open();

  MessageBoxResult MessageBox(std::string_view text_sjis, std::string_view title_sjis,
                              MessageBoxButtons buttons, MessageBoxIcon icon) override;
  std::optional<std::string> InputText(std::string_view prompt_sjis, std::string_view title_sjis,
                                       std::string_view initial_sjis) override;
  std::optional<std::string> InputDialog(const InputDialogRequest& request,
                                         const InputCheck& check) override;
  void SetTextField(const TextFieldView* field) override;
  void SetMenu(const MenuModel* menu) override;
  DialogEnd RunDialog(DialogModel& dialog) override;

  bool HasMenu() const { return menuBar_.menu() != nullptr; }
  // Height of the menu bar in window pixels (0 without a menu).
  int MenuHeight() const { return HasMenu() ? menuBar_.Height() : 0; }
  // The pointer is over the menu bar or an open popup: the event's input belongs to the menu.
  bool MenuHasPointer(const SDL_Event& e) const;
  // A drop-down of the menu bar is open (outside a modal dialog, the only popups there are).
  bool MenuOpen() const;
  // Closes every open drop-down at once, before the next frame is drawn.
  void CloseMenu();
  // The menu or its labels changed since the last drawing.
  bool Changed() const { return menuBar_.Changed(); }
  // Gives an event to ImGui.
  void ProcessEvent(const SDL_Event& e);
  // Loads the menu font for the current furniture scale when it is missing or its size changed.
  void PrepareFont();
  // Draws the menu bar, the debug window and an open dialog over what the renderer holds.
  void Draw();
  DebugWindow& debugWindow() { return debugWindow_; }

 private:
  struct InputBox {
    std::string title;
    std::string prompt;
    std::vector<char> buffer;
    // One button of this label, or OK and Cancel when empty.
    std::string button;
    // Escape closes the box (always so with OK and Cancel).
    bool cancellable = true;
    // Window pixels; 0: sized to fit.
    float width = 0;
    float height = 0;
    float editWidth = 0;
    float editHeight = 0;
    bool opened = false;
    bool done = false;
    bool accepted = false;
  };

  // A message box drawn with ImGui, beside a debug window that stays drawn and usable.
  struct DrawnMessageBox {
    std::string title;
    std::string text;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    MessageBoxResult result = MessageBoxResult::Ok;
    bool opened = false;
    bool done = false;
  };

  // Runs a modal loop, drawing the window and handing ImGui the events, until done is set or
  // the window is gone (a close request ends it too and waits in the queue).
  void RunUntil(bool& done);
  // Runs the box's own loop until it is done or the window is gone.
  void RunModal(InputBox& box);
  MessageBoxResult RunDrawnMessageBox(DrawnMessageBox& box);
  void DrawMessageBox(DrawnMessageBox& box);
  void DrawInputDialog(InputBox& dialog);
  void DrawTextField();
  void DebugWindowChanged(const std::string& freshText);

  SdlWindow& window_;
  SdlEvents* events_ = nullptr;
  SdlDisplay* display_ = nullptr;
  ImGuiContext* imgui_ = nullptr;
  std::unique_ptr<ImGuiSdlRenderer> imguiRenderer_;
  SdlMenuBar menuBar_;
  InputBox* dialog_ = nullptr;
  DrawnMessageBox* messageBox_ = nullptr;
  const TextFieldView* field_ = nullptr;
  SdlDialog* settingsDialog_ = nullptr;
  // The pointer's last position from a motion event, in window pixels.
  ImVec2 pointer_;
  bool pointerKnown_ = false;
  SdlDebugWindow debugWindow_{[this](const std::string& fresh) { DebugWindowChanged(fresh); }};
};

}  // namespace mavelt
