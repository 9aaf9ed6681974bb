// The page log: the page in progress, the stored pages with their tags, and their place in a
// save.

#include "text/backlog.h"

#include <algorithm>
#include <string>

#include "base/chars.h"
#include "core/engine.h"
#include "graphics/image_loader.h"
#include "storage/serializer.h"

namespace mavelt {

namespace {

// The order must match the indices of backlogButtons, since LoadDefaultBacklogButtons pairs the
// two by position.
constexpr std::string_view kDefaultButtonPictures[kBacklogButtons] = {"uoncur.bmp", "uoffcur.bmp",
                                                                      "doncur.bmp", "doffcur.bmp"};

Backlog& Of(Engine& engine) {
  return engine.text.backlog;
}
const Backlog& Of(const Engine& engine) {
  return engine.text.backlog;
}

// Text cut to at most max bytes, never inside a double-byte character.
std::string_view CutWhole(std::string_view text, size_t max) {
  if (text.size() <= max) return text;
  size_t end = 0;
  while (end < max) {
    // With max 3 and two double-byte characters, the first moves end to 2 and the second would
    // reach 4, so two bytes are kept.
    const size_t step = IsSjisLead(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + step > max) break;
    end += step;
  }
  return text.substr(0, end);
}

// Entry n counted back from the newest of a list; past the oldest gives the oldest.
std::string StoredEntry(const std::deque<std::string>& list, int32_t n) {
  if (n < 1 || list.empty()) return {};
  // In a list of three, n = 1 gives index 2, the newest, and n = 5 is limited to 3 and gives index
  // 0.
  const size_t back = std::min(static_cast<size_t>(n), list.size());
  return list[list.size() - back];
}

// Serves both directions: the count goes first, then the entries from oldest to newest. Reading
// replaces whatever the list held.
void SyncList(Serializer& s, std::deque<std::string>& list) {
  int32_t count = static_cast<int32_t>(list.size());
  s.Int(count);
  if (s.writing()) {
    for (std::string& entry : list) s.String(entry);
    return;
  }
  list.clear();
  // Every entry takes at least its NUL, so a record cut short ends the loop early.
  for (int32_t i = 0; i < count && !s.truncated(); ++i) {
    std::string entry;
    s.String(entry);
    list.push_back(std::move(entry));
  }
}

}  // namespace

void RecordText(Engine& engine, std::string_view bytes) {
  Backlog& b = Of(engine);
  if (!b.backlogOn) return;
  // The inner min keeps the unsigned subtraction from wrapping below zero. Once the record is
  // full, room is 0 and further text is dropped.
  const size_t room = kMaxPageRecord - std::min(b.pageRecord.size(), kMaxPageRecord);
  b.pageRecord.append(bytes.substr(0, std::min(bytes.size(), room)));
  b.pageCommitted = 0;
}

void SetPageTag(Engine& engine, std::string_view text) {
  Backlog& b = Of(engine);
  b.pageTag = CutWhole(text, kMaxPageTag);
  b.pageCommitted = 0;
  b.pageTagSet = 1;
}

// Moves the page in progress and its tag to the end of the two lists. A page that is empty or
// already committed is not stored, so repeated calls add nothing until new text arrives.
void CommitPage(Engine& engine) {
  Backlog& b = Of(engine);
  if (!b.backlogOn || b.pageRecord.empty() || b.pageCommitted) return;
  b.pageCommitted = 1;
  b.pageTagSet = 0;
  b.backlogPages.push_back(std::move(b.pageRecord));
  b.backlogTags.push_back(std::move(b.pageTag));
  // A moved-from string has an unspecified value, so both are cleared explicitly to start the next
  // page empty.
  b.pageRecord.clear();
  b.pageTag.clear();
  const int32_t capacity = engine.settings.maxkaisoupage;
  // The negative test comes first because the cast would turn a negative capacity into a huge one.
  // With a capacity of 0 or less, the page just added is dropped again. Pages and tags are popped
  // together to keep their indices matched.
  if (capacity < 0 || b.backlogPages.size() > static_cast<size_t>(capacity)) {
    b.backlogPages.pop_front();
    b.backlogTags.pop_front();
  }
}

// Leaves pageTagSet as it is; ClearBacklog and BacklogGameReset clear it themselves.
void EmptyPageRecord(Engine& engine) {
  Backlog& b = Of(engine);
  b.pageRecord.clear();
  b.pageTag.clear();
  b.pageCommitted = 0;
}

void FlushBacklog(Engine& engine) {
  Backlog& b = Of(engine);
  b.backlogPages.clear();
  b.backlogTags.clear();
  EmptyPageRecord(engine);
}

void ClearBacklog(Engine& engine) {
  FlushBacklog(engine);
  Of(engine).pageTagSet = 0;
}

std::string GetPageText(const Engine& engine, int32_t n) {
  const Backlog& b = Of(engine);
  return n == 0 ? b.pageRecord : StoredEntry(b.backlogPages, n);
}

std::string GetPageTag(const Engine& engine, int32_t n) {
  const Backlog& b = Of(engine);
  return n == 0 ? b.pageTag : StoredEntry(b.backlogTags, n);
}

int32_t StoredPageCount(const Engine& engine) {
  return static_cast<int32_t>(Of(engine).backlogPages.size());
}

// Page 0, the one in progress, counts as existing even when it has no text.
int32_t PageExists(const Engine& engine, int32_t n) {
  return n <= StoredPageCount(engine) ? 1 : 0;
}

void SyncBacklogLists(Serializer& s, Engine& engine) {
  Backlog& b = Of(engine);
  SyncList(s, b.backlogPages);
  SyncList(s, b.backlogTags);
  // Both lists are shown side by side: a slot whose lists differ in length gets the shorter.
  const size_t both = std::min(b.backlogPages.size(), b.backlogTags.size());
  // Trimming removes entries from the newest end: five pages with four tags become the four oldest
  // pages.
  b.backlogPages.resize(both);
  b.backlogTags.resize(both);
}

// Resets only how the log looks and sounds, and leaves the recorded pages alone. Clearing
// buttonsLoaded lets LoadDefaultBacklogButtons fill the emptied surfaces again.
void BacklogEngineStart(Engine& engine) {
  Backlog& b = Of(engine);
  b.backlogColor = kDefaultBacklogColor;
  b.backlogVoice.clear();
  for (Surface& s : b.backlogButtons) s.Reset();
  b.buttonsLoaded = false;
  b.backlogSpriteMode = 0;
  b.backlogUpSprite = b.backlogDownSprite = kNoBacklogSprite;
}

void LoadDefaultBacklogButtons(Engine& engine) {
  Backlog& b = Of(engine);
  if (b.buttonsLoaded) return;
  ToleratingMissingPictures tolerate(engine);
  for (int i = 0; i < kBacklogButtons; ++i)
    LoadImage(engine, b.backlogButtons[i], kDefaultButtonPictures[i]);
  // Set whatever LoadImage achieved, so a missing picture is not looked for again until the next
  // engine start.
  b.buttonsLoaded = true;
}

// Drops only the page in progress; the stored pages and their tags survive a game reset.
void BacklogGameReset(Engine& engine) {
  Of(engine).backlogOn = 1;
  EmptyPageRecord(engine);
  Of(engine).pageTagSet = 0;
}

}  // namespace mavelt
