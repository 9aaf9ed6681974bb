#pragma once

// Selections: the list runner that draws choices in the text window, highlights the one under
// the pointer and returns the one clicked (also the right-click menu's item list), and the
// recorded choices of the custom kind (`csel`), which the script's `customsel` routine lays out
// as buttons and waits on.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mavelt {

struct Engine;

constexpr uint32_t kDefaultOnColor = 0xFFFFFF;
constexpr uint32_t kDefaultOffColor = 0xAAAAAA;
constexpr uint32_t kDefaultNoDataColor = 0x555599;

// The seven sounds of the right-click menu (`menuselectvoice`).
enum MenuVoice { kMenuOpen, kMenuCancel, kMenuOver, kMenuClick, kMenuWarn, kMenuYes, kMenuNo };
constexpr size_t kMenuVoiceCount = 7;

struct SelectionState {
  // The running `select`, `selgosub` or `selnum`.
  std::vector<std::string> choiceTexts;
  std::vector<std::string> choiceLabels;
  // The last `csel`.
  std::vector<std::string> cselTexts;
  std::vector<std::string> cselLabels;
  int32_t cselCount = 0;
  uint32_t selectOnColor = kDefaultOnColor;
  uint32_t selectOffColor = kDefaultOffColor;
  uint32_t menuOnColor = kDefaultOnColor;
  uint32_t menuOffColor = kDefaultOffColor;
  uint32_t menuNoDataColor = kDefaultNoDataColor;
  std::string selectOpenVoice;
  std::string selectOverVoice;
  std::string selectClickVoice;
  std::array<std::string, kMenuVoiceCount> menuVoices;
  // Set while the right-click menu's list runs.
  int32_t menuMode = 0;
};

// The right-click menu's layout: the width of a cell and the height of a line.
struct MenuListLayout {
  int32_t cellWidth = 0;
  int32_t lineHeight = 0;
};

// Runs the list of texts (Shift-JIS) until one is taken: its index; -1 when cancelled (menu
// mode) or interrupted (the right-click subroutine, a load); 0 when a reset was requested.
// Selection mode draws the choices one below the other from cell (column, line); menu mode
// (menu given) centres them on the screen.
int32_t RunList(Engine& engine, const std::vector<std::string>& texts, int32_t column, int32_t line,
                const MenuListLayout* menu = nullptr);

}  // namespace mavelt
