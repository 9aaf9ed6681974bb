#pragma once

// Menu command identifiers and what choosing them does.

#include <vector>

#include "platform/menu_model.h"

namespace mavelt {

struct Engine;
struct SettingsRecord;

constexpr int kCmdQuit = 40001;
constexpr int kCmdFullScreen = 40002;
constexpr int kCmdWindowMode = 40003;
constexpr int kCmdDefaultFont = 40004;
constexpr int kCmdVersion = 40005;
constexpr int kCmdSkipToChoice = 40006;
constexpr int kCmdPageMode = 40007;
constexpr int kCmdDefaultMode = 40008;
constexpr int kCmdTextSlow = 40014;
constexpr int kCmdTextNormal = 40015;
constexpr int kCmdTextFast = 40016;
constexpr int kCmdWaveOn = 40017;
constexpr int kCmdWaveOff = 40018;
constexpr int kCmdAutoMode = 40019;
constexpr int kCmdCdDrive = 40020;
constexpr int kCmdCdOn = 40021;
constexpr int kCmdCdOff = 40022;
constexpr int kCmdVolume = 40024;
constexpr int kCmdReadSkipOn = 40025;
constexpr int kCmdReadSkipOff = 40026;
constexpr int kCmdReset = 40028;
constexpr int kCmdToggleFullScreen = 40029;
constexpr int kCmdTextSpeedDialog = 40030;
constexpr int kCmdAutoSpeedDialog = 40031;

// Rows at the top of the full-screen display that bring the menu bar back.
constexpr int kMenuHotZoneRows = 20;

void RunMenuCommand(Engine& engine, int id);
// The font items of the installed fixed-pitch Japanese faces in enumeration order, their
// identifiers counting from 0; fills the face table they choose from.
std::vector<MenuItem> FontItems(Engine& engine);
// The installed fixed-pitch Japanese faces as font items before "デフォルト" (40004), their
// identifiers counting from 0.
void BuildFontMenu(Engine& engine);
// Builds the font items if that is still pending: listing the faces sets up fontconfig, which
// a run waits for only once the menu is drawn or used.
void EnsureFontMenu(Engine& engine);
// Hands the menu bar (or none) to the platform, with its font items when the platform draws it.
void SetMenuBar(Engine& engine, const MenuModel* menu);
void ShowMenuBar(Engine& engine, bool shown);
// Posts the menu commands that make the window's state what the settings file stored (full
// screen, sound, CD, read skip, page mode, text speed, the default font), as if chosen.
void PostSettingsMenuCommands(Engine& engine, const SettingsRecord& settings);
void EnterFullScreen(Engine& engine);
void LeaveFullScreen(Engine& engine);

}  // namespace mavelt
