#pragma once

// The backlog: the page log that keeps the text of the latest pages (what the display-text
// writer records while it draws a page, stored when the page closes), its settings, and the
// entry points that the writer, the waits, the save record and the commands use. The display
// that shows the stored pages is backlog_display.cpp; the commands are backlog_commands.cpp.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "graphics/surface.h"

namespace mavelt {

struct Engine;
class Serializer;

// Bytes a page record holds; what the writer records beyond them is dropped.
inline constexpr size_t kMaxPageRecord = 4999;
// Bytes of a page's tag text.
inline constexpr size_t kMaxPageTag = 255;
inline constexpr uint32_t kDefaultBacklogColor = 0xFFFF40;
inline constexpr int32_t kNoBacklogSprite = -1;

// The four control pictures, in the order `lookbackbutton` names them.
enum BacklogButton { kUpHighlighted, kUpNormal, kDownHighlighted, kDownNormal, kBacklogButtons };

struct Backlog {
  // The stored pages and their tags, oldest first; both always have the same length.
  std::deque<std::string> backlogPages;
  std::deque<std::string> backlogTags;
  // The page in progress: its bytes (its size is the record length) and its tag.
  std::string pageRecord;
  std::string pageTag;
  // The page was stored, and no byte or tag has arrived since.
  int32_t pageCommitted = 0;
  // A tag was set since the page was last stored (kept in the save record only).
  int32_t pageTagSet = 0;
  // Pages are recorded and stored.
  int32_t backlogOn = 1;
  // Display settings of the definition block.
  uint32_t backlogColor = kDefaultBacklogColor;  // 0xRRGGBB
  std::string backlogVoice;
  std::array<Surface, kBacklogButtons> backlogButtons;
  bool buttonsLoaded = false;  // by `lookbackbutton`, or the defaults at engine start
  int32_t backlogSpriteMode = 0;
  int32_t backlogUpSprite = kNoBacklogSprite;
  int32_t backlogDownSprite = kNoBacklogSprite;
};

// Appends bytes to the page in progress: the cells the writer draws, ruby notation and
// readings, line feeds at line ends. Nothing while the backlog is off.
void RecordText(Engine& engine, std::string_view bytes);
// The tag text of the page in progress (a line's text tag, or empty for an untagged line).
void SetPageTag(Engine& engine, std::string_view text);
// Closes the page in progress: it becomes the newest stored page, the oldest one falling out
// past `maxkaisoupage`. Nothing when the backlog is off, the page is empty or already stored.
void CommitPage(Engine& engine);
// Both lists and the page in progress emptied (`lookbackflush`, `setwindow`).
void FlushBacklog(Engine& engine);
// The page in progress emptied; the stored pages stay (game reset).
void EmptyPageRecord(Engine& engine);
// What a load does before it reads a slot: both lists and the page in progress emptied, the
// page flags cleared. The slot's lists are then read by SyncBacklogLists.
void ClearBacklog(Engine& engine);

// Page n counted back from the newest stored page (1); 0 is the page in progress, a number
// past the oldest page gives the oldest, a negative one (or none stored) the empty string.
std::string GetPageText(const Engine& engine, int32_t n);
std::string GetPageTag(const Engine& engine, int32_t n);
// 1 when n is at most the number of stored pages (so 0 and below always exist), else 0.
int32_t PageExists(const Engine& engine, int32_t n);
int32_t StoredPageCount(const Engine& engine);

// Shows the stored pages, one at a time in the text window, until the player leaves it (the
// mouse wheel in a text wait, the right-click action). False when nothing was stored, or a
// reset or a load ended it while it was shown: the caller decides what to redraw.
bool ShowBacklog(Engine& engine);

// The stored pages and their tags as a save appends them after the save record: each list's
// count, then its entries, oldest first. Reading replaces both lists.
void SyncBacklogLists(Serializer& s, Engine& engine);

// Engine start: the display settings back to their defaults (before the definition block).
void BacklogEngineStart(Engine& engine);
// After the definition block: the default control pictures, unless `lookbackbutton` loaded
// its own (a missing picture becomes a small black one).
void LoadDefaultBacklogButtons(Engine& engine);
// Game reset: recording on, the page in progress emptied.
void BacklogGameReset(Engine& engine);

}  // namespace mavelt
