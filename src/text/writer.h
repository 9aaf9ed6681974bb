#pragma once

// The display-text writer's operations besides WriteText (text/text_state.h).

namespace mavelt {

struct Engine;

// End of line: a line feed for the backlog and the cursor to the start of the next line
// (`br`, `texec`, the end of a statement).
void EndOfLine(Engine& engine);
// `texec` (deferPageClear false) and `texec2`: completes the pending textgosub call.
void CompleteTextgosub(Engine& engine, bool deferPageClear);

}  // namespace mavelt
