#pragma once

// The save and load screens: a title and one caption per save slot (its name, its full-width
// number and the date of its file), from which the player takes a slot.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace mavelt {

struct Engine;
struct SaveSlotStatus;

enum class SlotMode { Save, Load };

struct SlotChoice {
  int32_t index = 0;  // 0 up; the slot number is index + 1
  std::string name;   // the slot's name and number, as its caption begins (Shift-JIS)
};

// The number of slots the screens list (`savenumber`, within what the numbering reaches).
int32_t SlotCount(const Engine& engine);
// The start of slot index's caption: `slotName`, an aligning full-width space when there are
// more than nine slots and this is one of the first nine, then the number in full-width digits.
std::string SlotName(const Engine& engine, int32_t index);
// When a slot's file was written, as its caption shows it: "%2d月%2d日%2d時%02d分" with every
// digit and space made full-width.
std::string SlotDate(const CivilTime& written);
// The whole caption: the name, a full-width space, then the date or the empty-slot dashes.
std::string SlotCaption(const Engine& engine, int32_t index, const SaveSlotStatus& status);

// Shows the screen and returns the slot taken, or nothing when it was cancelled. In load mode
// only slots with a file can be taken.
std::optional<SlotChoice> RunSlotScreen(Engine& engine, SlotMode mode);

}  // namespace mavelt
