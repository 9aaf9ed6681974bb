#pragma once

// The conditions of `if` and `notif`, for readers that walk them without deciding the line.

namespace mavelt {

struct Engine;

// Reads every condition of the list (joined by `&` or `&&`) and leaves the position behind the
// last; the results are not used.
void ReadConditions(Engine& engine);

}  // namespace mavelt
