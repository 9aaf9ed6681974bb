#pragma once

// The script's debug commands: `createdebugwindow`, `debuglog` n, `chkdbg` %var (whether the
// marker "80277083" is in the game folder) and `grptest` "picture" (the statistic of a
// picture's pixel differences, written to "out.txt").

#include <array>
#include <cstdint>

namespace mavelt {

struct Engine;
struct Surface;

void CmdCreatedebugwindow(Engine& engine);
void CmdDebuglog(Engine& engine);
void CmdChkdbg(Engine& engine);
void CmdGrptest(Engine& engine);

// Differences -255..255 of successive channel values, counter d + 255 for difference d: each
// channel (blue, green, red) walked on its own from 0 over the top-left 640 x 480 pixels (cut to
// the picture), rows in the order of the pixel memory, each row left to right.
constexpr int32_t kDifferenceCounters = 512;
std::array<uint32_t, kDifferenceCounters> PictureDifferences(const Surface& picture);

}  // namespace mavelt
