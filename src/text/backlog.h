#pragma once

// The backlog's entry points that the display-text writer calls. The page log itself (stored
// pages, the display, the commands) is built on top of these; until then they record nothing.

#include <string_view>

namespace mavelt {

struct Engine;
class Serializer;

// Appends bytes to the page in progress: the cells the writer draws, ruby notation and
// readings, line feeds at line ends.
void RecordText(Engine& engine, std::string_view bytes);
// Closes the page in progress: it becomes the newest stored page.
void CommitPage(Engine& engine);
// Shows the stored pages (the mouse wheel in a text wait); false when nothing was shown.
bool ShowBacklog(Engine& engine);

// The stored pages and their tags as a save appends them after the save record: each list's
// count, then its entries, oldest first. Reading replaces both lists.
void SyncBacklogLists(Serializer& s, Engine& engine);

}  // namespace mavelt
