/*
 * Turns SDL key events into virtual key codes, tells whether such a code is held right now, and
 * gives the control character for four of them. One table serves both directions: an event is
 * looked up by scancode, while a held query scans the same rows by virtual key. Letters and digits
 * skip the table both ways and go through SDL's keycodes, so they follow the active layout.
 */
#include "platform/sdl/sdl_keys.h"

#include <iterator>

#include "platform/messages.h"

namespace mavelt {

namespace {

struct KeyPair {
  SDL_Scancode scancode;
  int virtualKey;
};

// Keys named by position. Letters and digits follow the keyboard layout instead (below).
constexpr int kVkNumpad0 = 0x60;
// Several rows may share a virtual key, as both Shift keys do. The function keys count up from
// kF1, so F5 is kF1 + 4.
constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_BACKSPACE, vk::kBack}, {SDL_SCANCODE_TAB, vk::kTab},
    {SDL_SCANCODE_RETURN, vk::kReturn},  {SDL_SCANCODE_KP_ENTER, vk::kReturn},
    {SDL_SCANCODE_LSHIFT, vk::kShift},   {SDL_SCANCODE_RSHIFT, vk::kShift},
    {SDL_SCANCODE_LCTRL, vk::kControl},  {SDL_SCANCODE_RCTRL, vk::kControl},
    {SDL_SCANCODE_LALT, vk::kMenu},      {SDL_SCANCODE_RALT, vk::kMenu},
    {SDL_SCANCODE_PAUSE, vk::kPause},    {SDL_SCANCODE_ESCAPE, vk::kEscape},
    {SDL_SCANCODE_SPACE, vk::kSpace},    {SDL_SCANCODE_PAGEUP, vk::kPrior},
    {SDL_SCANCODE_PAGEDOWN, vk::kNext},  {SDL_SCANCODE_END, vk::kEnd},
    {SDL_SCANCODE_HOME, vk::kHome},      {SDL_SCANCODE_LEFT, vk::kLeft},
    {SDL_SCANCODE_UP, vk::kUp},          {SDL_SCANCODE_RIGHT, vk::kRight},
    {SDL_SCANCODE_DOWN, vk::kDown},      {SDL_SCANCODE_INSERT, vk::kInsert},
    {SDL_SCANCODE_DELETE, vk::kDelete},  {SDL_SCANCODE_KP_0, kVkNumpad0},
    {SDL_SCANCODE_KP_1, kVkNumpad0 + 1}, {SDL_SCANCODE_KP_2, kVkNumpad0 + 2},
    {SDL_SCANCODE_KP_3, kVkNumpad0 + 3}, {SDL_SCANCODE_KP_4, kVkNumpad0 + 4},
    {SDL_SCANCODE_KP_5, kVkNumpad0 + 5}, {SDL_SCANCODE_KP_6, kVkNumpad0 + 6},
    {SDL_SCANCODE_KP_7, kVkNumpad0 + 7}, {SDL_SCANCODE_KP_8, kVkNumpad0 + 8},
    {SDL_SCANCODE_KP_9, kVkNumpad0 + 9}, {SDL_SCANCODE_F1, vk::kF1},
    {SDL_SCANCODE_F2, vk::kF1 + 1},      {SDL_SCANCODE_F3, vk::kF1 + 2},
    {SDL_SCANCODE_F4, vk::kF1 + 3},      {SDL_SCANCODE_F5, vk::kF1 + 4},
    {SDL_SCANCODE_F6, vk::kF1 + 5},      {SDL_SCANCODE_F7, vk::kF1 + 6},
    {SDL_SCANCODE_F8, vk::kF1 + 7},      {SDL_SCANCODE_F9, vk::kF1 + 8},
    {SDL_SCANCODE_F10, vk::kF10},        {SDL_SCANCODE_F11, vk::kF10 + 1},
    {SDL_SCANCODE_F12, vk::kF12},
};

constexpr int kCharBackspace = 8, kCharTab = 9, kCharEnter = 13, kCharEscape = 27;

bool IsLetterOrDigit(int virtual_key) {
  return (virtual_key >= 'A' && virtual_key <= 'Z') || (virtual_key >= '0' && virtual_key <= '9');
}

}  // namespace

int VirtualKeyOfEvent(const SDL_Keysym& key) {
  // The virtual keys of letters are the upper-case ASCII codes: SDLK_c lies 2 above SDLK_a and
  // gives 'C'.
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return 'A' + static_cast<int>(key.sym - SDLK_a);
  if (key.sym >= SDLK_0 && key.sym <= SDLK_9) return '0' + static_cast<int>(key.sym - SDLK_0);
  for (const KeyPair& k : kKeys) {
    if (k.scancode == key.scancode) return k.virtualKey;
  }
  return 0;
}

bool VirtualKeyHeld(int virtual_key) {
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  // Scancode 0 is SDL's unknown key, which the layout lookup below returns for a character that
  // has no key; it counts as not held.
  auto held = [&](SDL_Scancode s) { return s > 0 && s < count && state[s]; };
  if (IsLetterOrDigit(virtual_key)) {
    // Digits lie below 'A' in ASCII, so one comparison tells the two groups apart.
    SDL_Keycode sym =
        virtual_key >= 'A' ? SDLK_a + (virtual_key - 'A') : SDLK_0 + (virtual_key - '0');
    return held(SDL_GetScancodeFromKey(sym));
  }
  for (const KeyPair& k : kKeys) {
    // A released row does not end the search: with only the right Shift down, the left Shift row
    // fails and the next one matches.
    if (k.virtualKey == virtual_key && held(k.scancode)) return true;
  }
  return false;
}

int ControlCharacterOfKey(int virtual_key) {
  switch (virtual_key) {
    case vk::kBack:
      return kCharBackspace;
    case vk::kTab:
      return kCharTab;
    case vk::kReturn:
      return kCharEnter;
    case vk::kEscape:
      return kCharEscape;
    default:
      return 0;
  }
}

}  // namespace mavelt
