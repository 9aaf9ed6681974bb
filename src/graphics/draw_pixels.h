#pragma once

// The pixel work of the drawing, shake and picture commands, apart from their arguments and
// timing: each function draws into 24-bit surfaces and cuts what it draws to them.

#include <array>
#include <cstdint>

#include "graphics/graphics.h"
#include "graphics/surface.h"

namespace mavelt {

// source drawn onto destination moved by (dx, dy), with the strips it leaves uncovered black.
void DrawShifted(Surface& destination, const Surface& source, int32_t dx, int32_t dy);

// The w x h area of source at (sx, sy) stretched onto the dw x dh area of destination at
// (x, y), nearest neighbour (an 8-bit source through its palette). Nothing for sizes below 1.
void StretchNearest(Surface& destination, int32_t x, int32_t y, int32_t dw, int32_t dh,
                    const Surface& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh);

// The horizontal and vertical shakes: the offset of frame f (0 .. 16 * amplitude - 1); the
// step of cycle k is 4 (a - k) across and 3 (a - k) down.
constexpr int32_t kShakeFramesPerCycle = 16;
int32_t ShakeOffset(int32_t amplitude, int32_t frame, int32_t stepUnit);

// One zoom frame of `flushout` for k = 4 .. 31: the middle of screen zoomed into work and
// brightened by 8k, then laid over compose with alpha 64.
constexpr int32_t kFlushFirst = 4;
constexpr int32_t kFlushLast = 31;
void FlushFrame(Surface& work, Surface& compose, const Surface& screen, int32_t k,
                int32_t screenWidth, int32_t screenHeight);

// The rows `panoramatest` cuts from the top and bottom of column x.
int32_t PanoramaCut(int32_t x, int32_t screenWidth);
// Every column of compose magnified vertically about the middle by PanoramaCut.
void PanoramaDistort(Surface& compose);

// A sprite cell drawn through the 2 x 2 matrix (a, b; c, d) / 1000 centred at (x, y), as an
// alpha picture (mask half a cell to the right), with the sprite's alpha. Nothing when the
// determinant is below 0.001.
void DrawMatrix(Surface& destination, const Surface& sprite, int32_t x, int32_t y, int32_t a,
                int32_t b, int32_t c, int32_t d, int32_t screenWidth, int32_t screenHeight);

// The length of a bar: value * width / maximum in 32 bits; 0 for a maximum of 0.
int32_t BarLength(const BarEntry& bar);
// Draws every bar that meets the area (inclusive) into compose.
void DrawBarsInto(Surface& compose, const std::array<BarEntry, kBarCount>& bars, const Rect& area);

// The number box: coverage a of output pixel (i, j) from the 3 x 3 pixels of the tripled
// rendering weighted 1 2 1 / 2 4 2 / 1 2 1 over 16, and p := min(255, M(p, 255 - a) + M(c, a)).
// coverage holds the tripled rendering, one byte a pixel, row 0 at the top; the box is
// boxWidth x boxHeight at (x, y) of compose.
void FilterNumberBox(Surface& compose, const uint8_t* coverage, int32_t coverageWidth,
                     int32_t coverageHeight, int32_t x, int32_t y, int32_t boxWidth,
                     int32_t boxHeight, uint32_t colour);

// `bw2a` and its sisters: the mask from the same picture on black (bk) and on white (wt), for
// the first w columns: equal pixels give 0, others the mean difference. Written into wt.
void MaskFromBlackAndWhite(const Surface& bk, Surface& wt, int32_t w);
// Columns pairs and top rows whose mask is 255 throughout, counted from the outside.
void MaskTrim(const Surface& mask, int32_t w, int32_t& columnPairs, int32_t& rows);

}  // namespace mavelt
