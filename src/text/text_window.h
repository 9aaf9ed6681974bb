#pragma once

// The text window: its geometry, font, colours, cell grid and cursor, the per-pixel text state
// that lets text survive a redraw (coverage mask and colour layer), the glyph renderer and the
// page's text buttons.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/surface.h"

namespace mavelt {

struct Engine;

constexpr int32_t kColorTableSize = 256;
constexpr size_t kMaxFaceName = 255;  // bytes of a face name
constexpr size_t kMaxWindowImageName = 255;
constexpr int32_t kNoWindowColor = -1;  // `windowColor` when a picture is the background
constexpr int32_t kRubyHalfCell = -1;   // `rubyWidth`/`rubyHeight`: half the main cell
constexpr int32_t kSpriteFontFollowsWindow = -1;
constexpr int32_t kNoLinkNumber = -2000;  // `nextLinkNumber` before the page's first button

// The font of text sprites and string images (`spfont`).
struct SpriteFont {
  std::string face;
  int32_t cellWidth = kSpriteFontFollowsWindow;  // -1: the text window's values apply
  int32_t cellHeight = 0;
  int32_t pitchX = 0;
  int32_t pitchY = 0;
  int32_t bold = 0;
  int32_t shadow = 0;
};

// One drawn cell of a text button: its bytes and pixel position, so it can be drawn again in
// another colour.
struct LinkCell {
  unsigned char bytes[2] = {0, 0};
  int32_t x = 0;
  int32_t y = 0;
};

// A text button of the current page (`<` ... `>` in display text).
struct TextLink {
  int32_t number = 0;
  int32_t x = 0;  // pixel where it starts
  int32_t y = 0;
  int32_t endX = 0;    // pixel where it ends
  std::string text;    // Shift-JIS, at most 255 bytes
  std::string action;  // `textexbtn`
  std::vector<LinkCell> cells;
};

// A click-wait cursor picture (`setcursor`, `abssetcursor`).
struct WaitCursor {
  std::string image;  // image tag, at most 255 bytes
  Surface surface;
  int32_t relative = 1;  // offset from the pen, else screen pixels
  int32_t offsetX = 0;
  int32_t offsetY = 0;
};

struct TextWindow {
  TextWindow();

  int32_t textLeft = 21;
  int32_t textTop = 16;
  int32_t textColumns = 23;
  int32_t textLines = 16;
  int32_t fontWidth = 26;
  int32_t fontHeight = 26;
  int32_t pitchX = 26;
  int32_t pitchY = 28;
  int32_t charDelay = 20;  // -1: the menu's speed applies
  int32_t textBold = 1;
  int32_t textShadow = 1;
  int32_t windowColor = 0x999999;  // or kNoWindowColor with a picture
  int32_t windowX1 = 0;
  int32_t windowY1 = 0;
  int32_t windowX2 = 640;
  int32_t windowY2 = 480;
  std::string windowImageName;
  Surface windowImage;
  // In vertical text the column counts down the column and the line counts columns from the
  // right.
  int32_t cursorColumn = 0;
  int32_t cursorLine = 0;
  int32_t textRed = 255;
  int32_t textGreen = 255;
  int32_t textBlue = 255;
  std::array<uint32_t, kColorTableSize> colorTable{};
  uint32_t linkColor = 0xFFFF00;
  uint32_t linkHoverColor = 0x88FFFF;
  std::string fontFace;      // from the next page on
  std::string pageFontFace;  // in use on this page
  std::string defaultFontFace;
  int32_t verticalNext = 0;
  int32_t vertical = 0;
  int32_t rubyOn = 0;
  int32_t rubyReserve = 0;
  int32_t rubyWidth = kRubyHalfCell;
  int32_t rubyHeight = kRubyHalfCell;
  std::string rubyFace;  // empty: pageFontFace
  int32_t shadowOffsetOn = 0;
  int32_t shadowDX = 0;
  int32_t shadowDY = 0;
  int32_t glyphStyle = 0;  // `mojitype`
  int32_t windowVisible = 0;
  int32_t windowShown = 0;
  int32_t textHidden = 0;
  int32_t eraseWindow = 1;
  int32_t eraseWindowOnCharacters = 0;
  std::vector<int32_t> windowChips;
  int32_t windowEffect = 1;
  int32_t windowEffectTime = 0;
  std::string windowEffectImage;
  SpriteFont spriteFont;
  // The menu's font items: the face of each item identifier (0 up), empty where none.
  std::vector<std::string> fontFaceTable;

  // Text buttons of the page; ClearPage empties them.
  std::vector<TextLink> links;
  int32_t openLink = -1;  // index of the button being written, or -1
  int32_t nextLinkNumber = kNoLinkNumber;
  int32_t linkStartNumber = 1;
  int32_t textButtonsOn = 0;
  int32_t hoveredTextButton = -1;
  int32_t buttonWaitKeepsWindow = 0;
  // The writer's "rest of the page without delay" flag; ClearPage clears it.
  int32_t restOfPageInstant = 0;
  // Set while the backlog is shown: the window is drawn without its text.
  int32_t backlogShown = 0;

  // Click-wait cursors: 0 for click waits, 1 for page waits.
  std::array<WaitCursor, 2> waitCursor;
  int32_t cursorShown = 0;  // 0 none, 1 click cursor, 2 page cursor
  int32_t cursorX = 0;
  int32_t cursorY = 0;
  int32_t cursorFrame = 0;
  int32_t cursorStep = 1;
  uint32_t cursorChangedAt = 0;
  Surface cursorSaved;  // the screen under the cursor

  // Coverage of the text at each screen pixel (row 0 at the top), and the text colour times
  // its coverage.
  std::vector<uint8_t> textMask;
  Surface textLayer;
  // 255 - textMask, once for each channel (3 bytes a pixel, row 0 at the top): what redraws
  // multiply by, so that they run over whole rows.
  std::vector<uint8_t> textKeep;
  // The box (inclusive) that holds every recorded text pixel; empty (right < left) when none.
  Rect textBounds{0, 0, -1, -1};
  // The 3x work bitmap and its size in pixels (one byte of coverage per work pixel).
  std::vector<uint8_t> work;
  int32_t workWidth = 0;
  int32_t workHeight = 0;
};

// Pixel position of a cell. ruby: ruby is in effect for the statement being written.
struct CellPoint {
  int32_t x = 0;
  int32_t y = 0;
};
CellPoint CellPosition(const Engine& engine, int32_t column, int32_t line, bool ruby);
// Ruby cell size: rubyWidth x rubyHeight, each side -1 taking half the main cell's.
int32_t RubyCellWidth(const TextWindow& t);
int32_t RubyCellHeight(const TextWindow& t);

// Shows the window (with the window effect) when it has not been drawn since it was erased.
void ShowWindowIfHidden(Engine& engine);
// Removes the window (with the window effect) when it is shown and erasing is on; force
// ignores `eraseWindow`.
void EraseWindow(Engine& engine, bool force = false);
// Shows or hides the sprites that go with the window (`windowchip`), marking them for redraw.
void SetWindowChips(Engine& engine, bool visible);
// Cursor home, text buttons emptied, mask and layer cleared, the page's face taken; a shown
// window is redrawn at once.
void ClearPage(Engine& engine);

// Draws one cell (two bytes: a two-byte character or two single-byte ones) at pixel (x, y)
// in the current text colour, after the checks (textmode, inside screen and window). instant:
// drawn without delay, so the cell is not shown on its own.
void DrawGlyph(Engine& engine, unsigned char first, unsigned char second, int32_t x, int32_t y,
               bool instant);
// Draws a ruby reading (Shift-JIS, pairs of bytes) over the base that starts at pixel (x, y)
// and spans span pixels.
void DrawRuby(Engine& engine, std::string_view reading, int32_t x, int32_t y, int32_t span);
// The ruby renderer under DrawRuby: the reading in cells of rw x rh, in colour 0xRRGGBB, onto
// the screen surface without showing it. record: kept in the text mask and layer, so that
// redraws show it again.
void RenderRuby(Engine& engine, std::string_view reading, int32_t x, int32_t y, int32_t span,
                int32_t rw, int32_t rh, uint32_t color, bool record);
// Shows the whole window rectangle on the window (end of an instant statement, click waits).
void ShowWindowRect(Engine& engine);

// The window background and its text into the compose surface inside clip (inclusive).
void DrawWindow(Engine& engine, const Rect& clip);

// Draws text at once. x, y: cell coordinates of the text window, or the negation of pixel
// coordinates when negative; both are moved on. Returns the largest column reached. While the
// right-click menu is open it draws with the menu's font over the whole screen, and its first
// drawing on a menu screen darkens the scene behind it.
int32_t DrawString(Engine& engine, std::string_view text, int32_t& x, int32_t& y, uint32_t color);

// Text buttons: the writer opens one at `<` (pixel start) and closes it at `>`; the cells drawn
// in between belong to it.
void BeginLink(Engine& engine, int32_t number, int32_t x, int32_t y);
void EndLink(Engine& engine, int32_t endX);
// Redraws text button n (index in the page's list) in the hover or the normal link colour.
void DrawLink(Engine& engine, int32_t n, bool underPointer);

// Shows click-wait cursor page (0 click, 1 page wait) for the pen at pixel (penX, penY): at the
// pen plus the cursor's offset when relative, else at the offset. A missing picture shows
// nothing. HideClickCursor puts back what was under it.
void ShowClickCursor(Engine& engine, int32_t page, int32_t penX, int32_t penY);
void HideClickCursor(Engine& engine);
// Advances the shown cursor's animation; returns ms until its next frame, or -1.
int32_t TickClickCursor(Engine& engine);

// Text mask and layer sized to the screen and cleared.
void ClearTextLayers(Engine& engine);
// The click cursors back to their default pictures.
void ResetClickCursors(Engine& engine);

// After a saved game was read into the fields: the window picture and the cursor pictures
// loaded again from their names (missing pictures tolerated), mask and layer cleared.
void TextWindowAfterLoad(Engine& engine);

void TextWindowEngineStart(Engine& engine);
void TextWindowGameReset(Engine& engine);

}  // namespace mavelt
