#pragma once

// The button table and its settings: picture buttons over the button picture, sprite buttons and
// extended buttons over sprites, and selection buttons that the text engine draws. The table is
// filled in definition order; the wait that tracks the pointer over it is in button_wait.h.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mavelt {

struct Engine;

constexpr int32_t kButtonCount = 512;
constexpr int32_t kNoButtonTimer = -1;
constexpr int32_t kNoMaskValue = -1;
constexpr int32_t kNoHoverRange = -1;
// `btn0down`: holding the left button away from every button ends the wait.
constexpr int32_t kButtonDownOffButtons = -9999;
// `delbtn` moves an entry here, off any screen.
constexpr int32_t kDeletedButtonX = 999;
// Source y of a sprite button over sprite n is -1 - n, of an extended button -1000 - n.
constexpr int32_t kSpriteButtonBase = -1;
constexpr int32_t kExtendedButtonBase = -1000;

enum class ButtonKind { Picture, Sprite, Extended, Selection };

struct ButtonEntry {
  int32_t value = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t right = 0;  // x + width - 1 (inclusive)
  int32_t bottom = 0;
  // Picture button: where the hover image lies in the button picture. Selection button: source
  // x is -1 - the choice index. Sprite and extended buttons: source y names the sprite.
  int32_t sourceX = 0;
  int32_t sourceY = 0;
  std::string effect;  // `exbtn`'s extended-button string
};

ButtonKind KindOf(const ButtonEntry& b);
// The sprite of a sprite or extended button.
int32_t SpriteOf(const ButtonEntry& b);
// The choice of a selection button.
int32_t ChoiceOf(const ButtonEntry& b);

// Which keys and events end a wait with their own code.
struct ButtonKeyRequests {
  int32_t pageUp = 0;  // `getpageup`
  int32_t page = 0;    // `getpage`: Page Up and Page Down
  int32_t insert = 0;
  int32_t zxc = 0;
  int32_t enter = 0;
  int32_t tab = 0;
  int32_t function = 0;
  int32_t cursor = 0;
  int32_t skipOff = 0;  // `getskipoff`: a change of skip or auto mode
};

struct ButtonState {
  std::array<ButtonEntry, kButtonCount> entries;
  int32_t count = 0;
  std::string defaultEffect;  // `exbtn_d`
  std::string pictureTag;     // the tag the button picture was loaded from
  int32_t timer = kNoButtonTimer;
  int32_t waitForVoice = 0;
  int32_t hoverLow = kNoHoverRange;
  int32_t hoverHigh = kNoHoverRange;
  int32_t maskValue = kNoMaskValue;
  int32_t area = 0;
  int32_t down = 0;
  int32_t transparentTest = 0;
  int32_t spaceIsClick = 0;
  ButtonKeyRequests keys;
  int32_t lastWaitTime = 0;
  // Define-block settings that last for the whole run.
  int32_t escOutCursorOn = 0;  // `escoutcursor`
  int32_t escOutX = 0;
  int32_t escOutY = 0;
};

// `btndef`: the table emptied and the settings back to their defaults (the define-block ones
// stay). The button picture is left to the caller.
void ResetButtons(ButtonState& state);
// Appends an entry; the error box when the table is full after it.
void AppendButton(Engine& engine, const ButtonEntry& entry);
// start + length - 1, held to the int32 range.
int32_t InclusiveEnd(int32_t start, int32_t length);
// Fills right and bottom from the area.
ButtonEntry MakeButton(int32_t value, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t sourceX, int32_t sourceY);
// The entry of a sprite or extended button over sprite n as it stands now; false when the
// sprite has no picture (no button is made).
bool SpriteButton(Engine& engine, int32_t n, int32_t value, int32_t sourceY, ButtonEntry& out);

// Index of the entry under (x, y): the last candidate in table order whose value is above the
// mask value; -1 for none.
int32_t ButtonAt(Engine& engine, int32_t x, int32_t y);

// Shows or removes the hover look of entry i (picture, sprite and extended buttons; selection
// buttons are drawn by their owner).
void HoverButton(Engine& engine, int32_t i, bool on);

// Game reset: the table and settings as after `btndef` with an empty picture.
void ButtonsGameReset(Engine& engine);

}  // namespace mavelt
