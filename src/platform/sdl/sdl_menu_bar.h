#pragma once

// The menu bar model drawn with Dear ImGui: a Japanese font holding the glyphs of the labels
// (and of the texts of the back end's own dialogs), the bar with its popups and check marks,
// and the command of the item the player chooses.

#include <functional>
#include <string>
#include <vector>

#include "platform/menu_model.h"

namespace mavelt {

// The first installed Japanese gothic face for the window's own texts (menus, dialogs, the
// launcher), or empty.
std::string JapaneseUiFontPath();

class SdlMenuBar {
 public:
  // Font size in pixels at scale 1: the size of the classic menu font, so that the default bar
  // fits across a 640-pixel screen.
  static constexpr float kFontSize = 12.0f;

  void SetMenu(const MenuModel* menu) { menu_ = menu; }
  const MenuModel* menu() const { return menu_; }
  // The menu or its labels changed since the last drawing.
  bool Changed() const;
  // Loads the font for the labels when a label needs glyphs the atlas lacks or the scale
  // changed; true when the font atlas was rebuilt (its texture must be uploaded again).
  bool PrepareFont(int scale);
  // Texts other than the labels that the font must draw (dialog titles and prompts), and the
  // common Japanese characters for text typed into a dialog.
  void RequireText(const std::string& utf8) { extraText_ += utf8; }
  void RequireJapanese() { japanese_ = true; }
  // Height of the bar in window pixels.
  int Height() const;
  // Draws the bar inside an ImGui frame; choose is called with the chosen item's identifier.
  void Draw(const std::function<void(int)>& choose);

 private:
  void CollectText(const std::vector<MenuItem>& items, std::string& utf8) const;
  void DrawItems(const std::vector<MenuItem>& items, const std::function<void(int)>& choose);

  const MenuModel* menu_ = nullptr;
  const MenuModel* drawnMenu_ = nullptr;
  uint32_t drawnRevision_ = 0;
  int fontScale_ = 0;
  // Code points the atlas holds, and the ranges it was built from (kept alive for ImGui).
  std::vector<bool> haveGlyph_;
  std::vector<unsigned short> ranges_;
  std::string extraText_;
  bool japanese_ = false;
  bool japaneseBuilt_ = false;
  std::string fontPath_;
  bool fontSearched_ = false;
};

}  // namespace mavelt
