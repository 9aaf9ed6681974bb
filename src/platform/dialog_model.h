#pragma once

// A modal settings dialog as data: its title and controls (captions, sliders, a drop-down list,
// a list box, buttons), with their identifiers. The engine fills it and reads it back; the
// chrome shows it, lets the player change it and says how it was closed.

#include <functional>
#include <string>
#include <vector>

namespace mavelt {

enum class DialogControlKind { Caption, Slider, DropDown, ListBox, Button };

struct DialogControl {
  int id = 0;
  DialogControlKind kind = DialogControlKind::Caption;
  // Caption or button text; for a slider the text above it (Shift-JIS).
  std::string label;
  // A slider's texts at its minimum and maximum ends (Shift-JIS; may be empty).
  std::string minimumLabel;
  std::string maximumLabel;
  bool vertical = false;
  // The slider holds an attenuation (its minimum is full volume): it shows the volume left,
  // the maximum less its value, so that a loud sound reads high.
  bool showsVolume = false;
  bool enabled = true;
  // Slider: its range and position. Lists: the selected entry (-1 none).
  int minimum = 0;
  int maximum = 0;
  int value = 0;
  std::vector<std::string> entries;  // lists (Shift-JIS)
  // Buttons: pressing one closes the dialog, accepting (OK) or not (cancel).
  bool accepts = false;

  // The number a slider shows for its position.
  int Shown() const { return showsVolume ? maximum - value : value; }
};

// How a dialog was closed: by an accepting button, or by a cancelling one, Escape or the close
// box.
enum class DialogEnd { Accepted, Cancelled };

struct DialogModel {
  std::string title;  // Shift-JIS
  // Width in pixels at scale 1 (0: as wide as the controls need).
  int width = 0;
  std::vector<DialogControl> controls;
  // Called after the player moved a slider or chose an entry, with the control's identifier.
  std::function<void(DialogModel&, int id)> changed;

  DialogControl* Find(int id) {
    for (DialogControl& c : controls) {
      if (c.id == id) return &c;
    }
    return nullptr;
  }
  // Sets a control's value as the player would (kept within its range or its entries) and
  // reports the change; false when there is no such enabled slider or list.
  bool Set(int id, int value);
};

}  // namespace mavelt
