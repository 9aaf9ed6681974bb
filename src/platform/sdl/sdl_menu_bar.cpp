/*
 * Draws a menu model as an ImGui main menu bar, with a font atlas that holds just the characters
 * needed so far. PrepareFont gathers the labels, compares them with the glyphs already marked and
 * rebuilds the atlas only when something is lacking. It has to run outside an ImGui frame, because
 * the atlas is locked during one. Draw notes which menu and revision it showed, and Changed
 * compares against that.
 */
#include "platform/sdl/sdl_menu_bar.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <cmath>

#include "platform/encoding.h"

namespace mavelt {

namespace {

// Japanese gothic faces that the menu can be drawn with, first found wins.
constexpr const char* kFontCandidates[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
    "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf",
    "/usr/share/fonts/truetype/takao-gothic/TakaoGothic.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};
// Glyph ranges are stored as 16-bit values, so code points from here up are skipped and never
// cause a rebuild.
constexpr unsigned kBasicMultilingualPlane = 0x10000;
constexpr unsigned kFirstPrintable = 0x20;
constexpr unsigned kLastAscii = 0x7E;
// Horizontal gap between bar entries at scale 1, tighter than ImGui's default.
constexpr float kItemSpacingX = 4.0f;

// Calls visit for every code point of a UTF-8 text.
template <typename Visit>
void ForEachCodePoint(const std::string& utf8, Visit&& visit) {
  const char* p = utf8.c_str();
  const char* end = p + utf8.size();
  while (p < end) {
    unsigned int c = 0;
    int n = ImTextCharFromUtf8(&c, p, end);
    if (n <= 0) break;
    p += n;
    visit(c);
  }
}

}  // namespace

std::string JapaneseUiFontPath() {
  for (const char* path : kFontCandidates) {
    if (access(path, R_OK) == 0) return path;
  }
  return {};
}

// A menu that was swapped or removed counts as changed too; the revision is read only when there
// is a menu.
bool SdlMenuBar::Changed() const {
  return menu_ != drawnMenu_ || (menu_ && menu_->revision() != drawnRevision_);
}

void SdlMenuBar::CollectText(const std::vector<MenuItem>& items, std::string& utf8) const {
  for (const MenuItem& item : items) {
    utf8 += SjisToUtf8(item.label);
    if (item.popup) CollectText(item.items, utf8);
  }
}

bool SdlMenuBar::PrepareFont(int scale) {
  if (!fontSearched_) {
    // A separate flag, since an empty path is also a valid outcome and must not repeat the search
    // on every call.
    fontSearched_ = true;
    fontPath_ = JapaneseUiFontPath();
  }
  std::string text = extraText_;
  if (menu_) CollectText(menu_->bar(), text);
  // A new scale, or Japanese being required since the last build, forces a rebuild even if every
  // label is covered.
  bool missing = scale != fontScale_ || japanese_ != japaneseBuilt_;
  if (haveGlyph_.empty()) {
    haveGlyph_.assign(kBasicMultilingualPlane, false);
    missing = true;
  }
  ForEachCodePoint(text, [&](unsigned c) {
    if (c < kBasicMultilingualPlane && !haveGlyph_[c]) missing = true;
  });
  if (!missing) return false;

  // The atlas holds ASCII and every character of the labels seen so far.
  for (unsigned c = kFirstPrintable; c <= kLastAscii; ++c) haveGlyph_[c] = true;
  // Marks are never cleared, so returning to an earlier menu needs no rebuild. A character that
  // the font itself lacks is marked as well, or it would force a rebuild on every call.
  ForEachCodePoint(text, [&](unsigned c) {
    if (c < kBasicMultilingualPlane) haveGlyph_[c] = true;
  });
  ImGuiIO& io = ImGui::GetIO();
  if (japanese_) {
    // ImGui's table is a list of first and last pairs, both inclusive, ended by a zero.
    for (const ImWchar* r = io.Fonts->GetGlyphRangesJapanese(); r[0]; r += 2) {
      for (unsigned c = r[0]; c <= r[1] && c < kBasicMultilingualPlane; ++c) haveGlyph_[c] = true;
    }
  }
  japaneseBuilt_ = japanese_;
  ranges_.clear();
  // Joins neighbouring marks into such pairs: with ASCII and U+3042 marked, the list becomes 0x20,
  // 0x7E, 0x3042, 0x3042, 0.
  for (unsigned c = 0; c < kBasicMultilingualPlane; ++c) {
    if (!haveGlyph_[c]) continue;
    unsigned last = c;
    while (last + 1 < kBasicMultilingualPlane && haveGlyph_[last + 1]) ++last;
    ranges_.push_back(static_cast<unsigned short>(c));
    ranges_.push_back(static_cast<unsigned short>(last));
    c = last;
  }
  ranges_.push_back(0);

  io.Fonts->Clear();
  float size = kFontSize * static_cast<float>(scale);
  ImFont* font = nullptr;
  if (!fontPath_.empty()) {
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    font = io.Fonts->AddFontFromFileTTF(fontPath_.c_str(), size, &config, ranges_.data());
  }
  if (!font) {
    // No Japanese font installed: the labels show their Latin characters only.
    ImFontConfig config;
    config.SizePixels = size;
    io.Fonts->AddFontDefault(&config);
  }
  io.Fonts->Build();
  if (fontScale_ != scale) {
    // ScaleAllSizes multiplies the present sizes, so it starts from a fresh style; going from
    // scale 2 to 3 on the old one would give 6.
    ImGuiStyle fresh;
    fresh.ItemSpacing.x = kItemSpacingX;
    fresh.ScaleAllSizes(static_cast<float>(scale));
    ImGui::GetStyle() = fresh;
  }
  fontScale_ = scale;
  return true;
}

int SdlMenuBar::Height() const {
  if (!menu_) return 0;
  // Before the first PrepareFont the scale is still 0 and counts as 1. At scale 2, with ImGui's
  // default padding of 3, the height is 24 + 2 * 6 = 36.
  float size = kFontSize * static_cast<float>(fontScale_ > 0 ? fontScale_ : 1);
  return static_cast<int>(std::ceil(size + ImGui::GetStyle().FramePadding.y * 2));
}

void SdlMenuBar::DrawItems(const std::vector<MenuItem>& items,
                           const std::function<void(int)>& choose) {
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    // The index keeps entries with equal labels apart within one menu.
    ImGui::PushID(static_cast<int>(i));
    std::string label = SjisToUtf8(item.label);
    if (item.popup) {
      if (ImGui::BeginMenu(label.c_str())) {
        DrawItems(item.items, choose);
        ImGui::EndMenu();
      }
    } else if (ImGui::MenuItem(label.c_str(), nullptr, item.checked)) {
      choose(item.id);
    }
    ImGui::PopID();
  }
}

void SdlMenuBar::Draw(const std::function<void(int)>& choose) {
  // Noted before drawing, so a revision raised while choose runs still shows up in Changed.
  drawnMenu_ = menu_;
  drawnRevision_ = menu_ ? menu_->revision() : 0;
  if (!menu_) return;
  if (ImGui::BeginMainMenuBar()) {
    DrawItems(menu_->bar(), choose);
    ImGui::EndMainMenuBar();
  }
}

}  // namespace mavelt
