#pragma once

// The host layer as the engine sees it: a handful of small interfaces shaped after what the
// engine needs of an operating system. The SDL back end serves a real window; the headless back
// end serves tests with a virtual clock and scripted input. Engine code includes only these.
//
// Threads: Host, Clock, Display and Chrome belong to the main thread, the one that runs the
// engine. Nothing else may call them; work on other threads reaches the engine through a small
// shared struct of its own, never through these interfaces.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio_out.h"
#include "platform/civil_time.h"
#include "platform/cursor_file.h"
#include "platform/dialog_model.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/messages.h"
#include "platform/programs.h"

namespace mavelt {

class MenuModel;

// Thrown to stop the run from outside the script: the headless runner's idle and timeout ends,
// and the engine's busy guard (a script that never waits). The engine unwinds to the top of the
// run and shuts down.
struct StopRun {
  enum class Reason { Idle, Timeout, Busy };
  Reason reason;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; wraps like the classic multimedia timer.
  virtual uint32_t NowMs() = 0;
  // Plain sleep: time passes, input is not looked at.
  virtual void SleepMs(int ms) = 0;
};

// The calendar clock (`date`, `time`). The headless one runs from a fixed date with the virtual
// clock, so that runs repeat exactly.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual CivilTime Now() = 0;
};

// The window and its message queue.
class Host {
 public:
  virtual ~Host() = default;
  // Queue a message for the window procedure.
  virtual void Post(const Message& message) = 0;
  // Look at the queue (after collecting what the system delivered). With remove, the message
  // is taken out. Only messages in [first, last] are considered when first != Null.
  virtual bool Peek(Message& out, bool remove, Msg first = Msg::Null, Msg last = Msg::Null) = 0;
  // Block until a message is queued or timeout_ms passed (-1: no limit). This is how every wait
  // sleeps without spinning; the headless back end ends the run here when no input is left.
  // With displayOnly the timeout only keeps the picture moving (an animation): the wait itself
  // ends by input alone, so a headless run with no input left ends there as idle.
  virtual void WaitMessage(int timeout_ms, bool displayOnly = false) = 0;
  // Asynchronous key state of a virtual key (vk::kLButton and its sisters for the mouse
  // buttons): true while held and the window has the focus.
  virtual bool KeyDown(int virtual_key) = 0;
  // Pointer position in game pixels, relative to the client area.
  virtual void CursorPos(int& x, int& y) = 0;
  virtual void SetCursorPos(int x, int y) = 0;
  // Window control. Texts are Shift-JIS; back ends convert at their edge.
  virtual void SetCaption(std::string_view caption_sjis) = 0;
  // The game screen's size in game pixels; the back end may show it larger.
  virtual void SetClientSize(int width, int height) = 0;
  // Full screen covers the desktop without changing the monitor's mode; leaving it puts the
  // window back where and as large as it was. False when the switch could not be made (the
  // window stays as it was).
  virtual bool SetFullScreen(bool on) = 0;
  // Places the window in window mode with the game screen centred on the desktop.
  virtual void CenterWindow() = 0;
  virtual void ShowWindow() = 0;
  virtual void Minimize() = 0;
  // The pointer's picture over the window: a pointer file's, or the standard arrow (null).
  virtual void SetCursorImage(const CursorImage* image) {}
  virtual void StartTimer(uint32_t id, int period_ms) = 0;
  virtual void StopTimer(uint32_t id) = 0;
  // The window is gone; a later Post is dropped.
  virtual void DestroyWindow() = 0;
  // Desktop size in pixels (for centring).
  virtual void DesktopSize(int& width, int& height) = 0;
};

// Showing the game screen: a 24-bit bottom-up BGR picture, rows padded to 4 bytes.
class Display {
 public:
  virtual ~Display() = default;
  virtual void Present(const uint8_t* pixels, int width, int height, int stride) = 0;
};

enum class MessageBoxButtons { Ok, OkCancel, YesNo };
enum class MessageBoxIcon { None, Information, Question, Warning, Stop };
enum class MessageBoxResult { Ok, Cancel, Yes, No };

// The text-entry dialog box of the input commands: a prompt, an edit box and one button.
struct InputDialogRequest {
  std::string title_sjis;
  std::string prompt_sjis;
  std::string initial_sjis;  // what the edit box starts with
  // Escape closes the dialog only when true.
  bool cancellable = false;
  // Sizes in points (1/72 inch) of the dialog and of its edit box; 0: the default layout.
  int dialogWidth = 0;
  int dialogHeight = 0;
  int editWidth = 0;
  int editHeight = 0;
  // The edit box holds at most this many bytes of Shift-JIS.
  size_t maxBytes = 255;
};
// Checks an entered text: nullopt accepts it; a text (Shift-JIS) refuses it and is shown in a
// message box titled as the dialog with the stop icon, and the dialog stays.
using InputCheck = std::function<std::optional<std::string>(const std::string& text_sjis)>;

// An edit field placed over the game screen. The engine edits its text from the typed
// characters; the chrome only draws it.
struct TextFieldView {
  int left = 0;  // game pixels
  int top = 0;
  int width = 0;
  int height = 0;
  int charWidth = 0;  // font cell in pixels
  int charHeight = 0;
  std::string text_sjis;
};

// Window furniture: message boxes, input dialogs, the edit field and the menu bar.
class Chrome {
 public:
  virtual ~Chrome() = default;
  virtual MessageBoxResult MessageBox(std::string_view text_sjis, std::string_view title_sjis,
                                      MessageBoxButtons buttons, MessageBoxIcon icon) = 0;
  // A one-line text input; nullopt when cancelled.
  virtual std::optional<std::string> InputText(std::string_view prompt_sjis,
                                               std::string_view title_sjis,
                                               std::string_view initial_sjis) = 0;
  // Runs the dialog until its button gives a text that check accepts, or Escape closes a
  // cancellable one (nullopt). This one asks InputText again after each refusal.
  virtual std::optional<std::string> InputDialog(const InputDialogRequest& request,
                                                 const InputCheck& check);
  // Shows the edit field (null: none). The engine keeps it alive while it is shown and calls
  // again after every change.
  virtual void SetTextField(const TextFieldView* field) {}
  // The menu bar to draw, or null for none. The model stays owned by the engine.
  virtual void SetMenu(const MenuModel* menu) = 0;
  // Whether SetMenu's model is drawn (and so needs all its items at once).
  virtual bool DrawsMenu() const { return true; }
  // A modal settings dialog: the player changes the model's controls (each change reported
  // through its changed callback) until a button, Escape or the close box ends it.
  virtual DialogEnd RunDialog(DialogModel& dialog) { return DialogEnd::Cancelled; }
};

// The debug window for script authors: a read-only text (Shift-JIS, lines ended by "\r\n")
// and the step-execution check box, beside the game window.
class DebugWindow {
 public:
  virtual ~DebugWindow() = default;
  // Shows the window, its left edge at the game window's and its top edge `below` pixels under
  // the game window's top edge; it opens empty and unticked.
  virtual void Open(int below) = 0;
  // False once the player has closed it.
  virtual bool IsOpen() = 0;
  virtual void SetText(std::string_view text_sjis) = 0;
  virtual bool StepChecked() = 0;
};

// Everything a running engine gets from its host.
struct Platform {
  Clock* clock = nullptr;
  Host* host = nullptr;
  Display* display = nullptr;
  Chrome* chrome = nullptr;
  Files* files = nullptr;
  // Null: no sound device.
  AudioOut* audio = nullptr;
  WallClock* wallClock = nullptr;
  Fonts* fonts = nullptr;            // null: text is laid out but draws nothing
  Programs* programs = nullptr;      // null: nothing is ever started
  UserRegistry* registry = nullptr;  // null: no per-user values
  // Null: no window to show it in; the engine still keeps the debug text and writes its log.
  DebugWindow* debugWindow = nullptr;
};

}  // namespace mavelt
