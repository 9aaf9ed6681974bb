#pragma once

// The extended-button string: a short program of sprite changes run by `spstr` and by the
// hover and un-hover of extended buttons. Commands (letters in either case, blanks between
// them skipped, numbers unsigned decimal):
//   C n        hide sprite n      C n-m    hide sprites n to m
//   P n[,c]    cell c (0) of sprite n, shown
//   M n,x,y    sprite n shown at (x, y)
//   S n,(name) the sound file on wave channel n; an empty name stops the channel
// Changes are dirtied, not shown: the caller composes.

#include <string_view>

namespace mavelt {

struct Engine;

void RunSpriteString(Engine& engine, std::string_view program);

}  // namespace mavelt
