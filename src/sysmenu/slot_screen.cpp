/*
 * Lists the save slots as menu entries and returns the one the player takes. RunSlotScreen builds
 * the captions first and places them afterwards, because the width of the first caption decides
 * the left edge of the whole column. Indices count from 0 here, while SlotStatus and the number in
 * a caption count from 1.
 */
#include "sysmenu/slot_screen.h"

#include <algorithm>
#include <cstdio>

#include "base/chars.h"
#include "core/engine.h"
#include "save/save_game.h"
#include "sysmenu/menu_screen.h"
#include "sysmenu/sysmenu_messages.h"

namespace mavelt {

namespace {

// Numbers of the first nine slots get an aligning space once two-digit numbers appear.
constexpr int32_t kSingleDigitSlots = 9;

// The digit must be 0 to 9, as it is added to the second byte of the full-width zero: 7 gives 0x4F
// + 7 = 0x56.
void AppendFullWidthDigit(std::string& out, int digit) {
  out += sysmenu_sjis::kFullWidthZero[0];
  out += static_cast<char>(sysmenu_sjis::kFullWidthZero[1] + digit);
}

}  // namespace

int32_t SlotCount(const Engine& engine) {
  return std::clamp(engine.settings.savenumber, 0, kMaxSlotCount);
}

std::string SlotName(const Engine& engine, int32_t index) {
  std::string name = engine.sysmenu.slotName;
  // With 12 slots, index 8 gets a space and one digit and index 9 gets two digits, so both numbers
  // take two cells and the dates line up.
  if (SlotCount(engine) > kSingleDigitSlots && index < kSingleDigitSlots) {
    name += sysmenu_sjis::kFullWidthSpace;
  }
  const std::string number = std::to_string(index + 1);
  for (char c : number) AppendFullWidthDigit(name, c - '0');
  return name;
}

std::string SlotDate(const CivilTime& written) {
  char narrow[64];
  std::snprintf(narrow, sizeof narrow, sysmenu_sjis::kFmtSlotDate.data(), written.month,
                written.day, written.hour, written.minute);
  std::string wide;
  for (size_t i = 0; narrow[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(narrow[i]);
    // Both bytes are consumed together because a second byte can itself look like a lead byte: the
    // 0x8e that ends 月 would otherwise pair with the space or digit after it and leave that
    // narrow. The NUL test keeps a lone lead byte from stepping past the end.
    if (IsSjisLead(c) && narrow[i + 1] != '\0') {
      wide += narrow[i];
      wide += narrow[++i];
    } else if (IsDigit(c)) {
      AppendFullWidthDigit(wide, c - '0');
    } else if (c == ' ') {
      wide += sysmenu_sjis::kFullWidthSpace;
    } else {
      wide += narrow[i];  // a minus sign of a clock gone wrong
    }
  }
  return wide;
}

std::string SlotCaption(const Engine& engine, int32_t index, const SaveSlotStatus& status) {
  std::string caption = SlotName(engine, index);
  caption += sysmenu_sjis::kFullWidthSpace;
  caption += status.exists ? SlotDate(status.written) : std::string(sysmenu_sjis::kEmptySlot);
  return caption;
}

std::optional<SlotChoice> RunSlotScreen(Engine& engine, SlotMode mode) {
  BeginMenuScreen(engine);
  const SystemMenuState& m = engine.sysmenu;
  const int32_t pitchX = m.menuFont.pitchX, pitchY = m.menuFont.pitchY;
  const int32_t sw = engine.window.screenWidth, sh = engine.window.screenHeight;
  const int32_t count = SlotCount(engine);

  const std::string& title = mode == SlotMode::Save ? m.saveTitle : m.loadTitle;
  DrawMenuText(engine, title, MenuCentredX(engine, title.size()),
               std::max(sh / 2 - (count / 2 + 1) * pitchY, 1), TextColour(engine));
  PlayMenuVoice(engine, engine.text.selection.menuVoices[kMenuOpen]);

  std::vector<bool> filled(static_cast<size_t>(count));
  MenuScreen screen;
  screen.previousKeys[0] = vk::kUp;
  screen.nextKeys[0] = vk::kDown;
  for (int32_t i = 0; i < count; ++i) {
    const SaveSlotStatus status = SlotStatus(engine, i + 1);
    filled[static_cast<size_t>(i)] = status.exists;
    MenuEntry e;
    e.text = SlotCaption(engine, i, status);
    e.color =
        status.exists ? engine.text.selection.menuOffColor : engine.text.selection.menuNoDataColor;
    screen.entries.push_back(std::move(e));
  }
  if (count > 0) {
    // Every caption starts where the first one is centred.
    const size_t bytes = screen.entries[0].text.size();
    const int32_t left = MenuCentredX(engine, bytes);
    // Two bytes make one cell, so half the width is bytes * pitchX / 4: 34 bytes at pitch 26 reach
    // 221 pixels right of the middle.
    const int32_t right = static_cast<int32_t>(
        std::min<int64_t>(sw / 2 + static_cast<int64_t>(bytes) * pitchX / 4, sw));
    // With 9 slots, a pitch of 28 and a height of 480, the first row is at 240 - 3 * 28 = 156, and
    // the title stands two pitches higher at 100.
    const int32_t top = std::max(sh / 2 - (count / 2 - 1) * pitchY, 1);
    for (int32_t i = 0; i < count; ++i) {
      MenuEntry& e = screen.entries[static_cast<size_t>(i)];
      e.x = left;
      e.y = top + i * pitchY;
      e.hit = Rect{left, e.y, right + 1, e.y + pitchY};
    }
  }
  // Save mode leaves takeable null, so empty and filled slots can both be taken.
  if (mode == SlotMode::Load) {
    screen.takeable = [&](int32_t i) { return bool(filled[static_cast<size_t>(i)]); };
  }
  screen.takeVoice = [&](int32_t) -> const std::string& {
    return engine.text.selection.menuVoices[kMenuClick];
  };
  const int32_t taken = RunMenuScreen(engine, screen);
  if (taken < 0) return std::nullopt;
  return SlotChoice{taken, SlotName(engine, taken)};
}

}  // namespace mavelt
