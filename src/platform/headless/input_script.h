#pragma once

// The headless runner's timed input: one event a line, "TIME_MS EVENT ARGS".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mavelt {

struct InputEvent {
  enum class Kind {
    Click,
    RightClick,
    Move,
    Down,
    Up,
    Wheel,
    Key,
    KeyDown,
    KeyUp,
    Char,
    Menu,
    Answer,
    Close
  };
  uint32_t timeMs = 0;
  Kind kind = Kind::Click;
  int x = 0;
  int y = 0;
  int value = 0;     // wheel delta, virtual key, character code or menu id
  std::string text;  // answer text (UTF-8 as written)
};

// Parses the whole input file; blank lines and lines starting with '#' are ignored. Events are
// returned sorted by time (stable). On a bad line, returns false with a message naming it.
bool ParseInputScript(std::string_view source, std::vector<InputEvent>& events, std::string& error);

// Virtual key for an SDL key name ("Return", "Space", "Left Ctrl", "A", "F10", ...), any case;
// 0 when unknown.
int VirtualKeyFromName(std::string_view name);
// The character a key types (13 for Return, lower-case letters...), or 0.
int CharacterOfKey(int virtual_key);

}  // namespace mavelt
