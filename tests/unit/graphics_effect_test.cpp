// The transition effects: each type's step arithmetic on small pictures, the speed, skip and
// blank rules of RunEffect, and whole effects in headless games on the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/error_box.h"
#include "graphics/blend.h"
#include "graphics/bmp.h"
#include "graphics/compose.h"
#include "graphics/effect_steps.h"
#include "graphics/effects.h"
#include "graphics/png_decoder.h"
#include "graphics_fixture.h"
#include "platform/files.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

// Checks the transition effects at three levels, from single steps up to whole scripts. The
// EffectSteps tests call one step function on a small picture and compare the resulting pixels
// with expected ones. The RunEffects fixture runs complete effects on a 16 x 12 engine and
// measures them on the virtual clock, so durations can be compared to the millisecond. The
// EffectGames tests run scripts and read the variables, surfaces and error boxes these leave
// behind. The two colours here are the picture before and after an effect; they differ in every
// channel, and no value repeats within either, so a partly changed pixel shows where each byte
// came from.
const Bgr kOld{10, 20, 30}, kNew{200, 150, 100};

// The columns of a row (or rows of a column) whose pixel equals c.
std::vector<int32_t> ColumnsOf(const Surface& s, int32_t y, Bgr c) {
  // Positions come out in ascending order, so a test can compare the whole list at once. All three
  // bytes must match, so a blended pixel is not counted; no match gives an empty list.
  std::vector<int32_t> out;
  for (int32_t x = 0; x < s.width; ++x)
    if (PixelAt(s, x, y) == c) out.push_back(x);
  return out;
}
std::vector<int32_t> RowsOf(const Surface& s, int32_t x, Bgr c) {
  std::vector<int32_t> out;
  for (int32_t y = 0; y < s.height; ++y)
    if (PixelAt(s, x, y) == c) out.push_back(y);
  return out;
}

// Blind positions count from the rectangle's edge and repeat every 16 lines; comb positions are
// screen coordinates and repeat every 23 lines downwards. In both, lines outside the rectangle are
// dropped: the comb at 70 would touch 70, 47, 24 and 1, but only 47 and 24 lie within 3 to 52.
TEST(EffectSteps, BlindsAndCombsCopyTheirLines) {
  const Surface compose = Solid(60, 40, kNew);
  // The rectangle from x = 3 to 52 and from y = 5 to 24.
  const EffectArea a = MakeEffectArea(Rect{3, 5, 52, 24}, 60, 40);
  // The two flags pick one of four step functions, and lines holds the screen columns or rows that
  // must have turned new, in ascending order.
  struct Case {
    const char* name;
    bool columns;
    bool comb;
    int32_t position;
    std::vector<int32_t> lines;
  };
  for (const Case& c : {
           Case{"blind step 0: left, left + 16, ...", true, false, 0, {3, 19, 35, 51}},
           Case{"blind step 5 stops at the right edge", true, false, 5, {8, 24, 40}},
           Case{"horizontal blind step 2", false, false, 2, {7, 23}},
           Case{"comb at 48: 48 - 23i inside the rectangle", true, true, 48, {25, 48}},
           Case{"comb at 70", true, true, 70, {24, 47}},
           Case{"comb rows at 30", false, true, 30, {7}},
       }) {
    // Each case starts from an all-old window, because a step adds lines to whatever the window
    // already shows.
    Surface window = Solid(60, 40, kOld);
    if (c.comb) {
      c.columns ? CombColumnsStep(window, compose, a, c.position)
                : CombRowsStep(window, compose, a, c.position);
    } else {
      c.columns ? BlindColumnsStep(window, compose, a, c.position)
                : BlindRowsStep(window, compose, a, c.position);
    }
    // Row 10 crosses the rectangle, which spans rows 5 to 24, while row 4 lies just above it and
    // must stay old. One changed column is then counted downwards: 24 - 5 + 1 = 20 rows, as both
    // edges belong to the rectangle.
    if (c.columns) {
      EXPECT_EQ(ColumnsOf(window, 10, kNew), c.lines) << c.name;
      EXPECT_EQ(ColumnsOf(window, 4, kNew), std::vector<int32_t>{}) << c.name << ": above";
      EXPECT_EQ(RowsOf(window, c.lines[0], kNew).size(), 20u) << c.name << ": h rows from top";
    } else {
      // Column 10 lies inside the rectangle, and a changed row must span its full width, 52 - 3 +
      // 1 = 50 pixels.
      EXPECT_EQ(RowsOf(window, 10, kNew), c.lines) << c.name;
      EXPECT_EQ(ColumnsOf(window, c.lines[0], kNew).size(), 50u) << c.name << ": w columns";
    }
  }
  // Both limits lie 529 = 23 x 23 past the screen size: 640 + 529 = 1169 and 480 + 529 = 1009.
  EXPECT_EQ(CombLastColumn(640), 1169);
  EXPECT_EQ(CombLastRow(480), 1009);
}

// Rectangles from a damaged save or a window set with extreme numbers: the cut size is that of
// the rectangle's overlap with the screen, never a wrapped one.
TEST(EffectSteps, ExtremeRectanglesCutToTheScreen) {
  constexpr int32_t W = 640, H = 480;
  struct Case {
    const char* name;
    Rect r;
  };
  for (const Case& c : {
           Case{"far right and inverted", Rect{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}},
           Case{"everything", Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}},
           Case{"left of the screen", Rect{INT32_MIN, 0, -5, H - 1}},
           Case{"starting past the edge", Rect{W + 5, H + 5, INT32_MAX, INT32_MAX}},
           Case{"a plain one", Rect{10, 20, 30, 40}},
       }) {
    const EffectArea a = MakeEffectArea(c.r, W, H);
    // Works out the expected size in 64 bits, since the differences here do not fit in 32:
    // INT32_MIN - INT32_MAX + 1 is about -4.3 billion, which the outer max turns into 0. The plain
    // rectangle gives 30 - 10 + 1 = 21 columns.
    auto overlap = [](int32_t from, int32_t to, int32_t size) {
      return std::max<int64_t>(0, std::min<int64_t>(to, size - 1) - std::max(from, 0) + 1);
    };
    EXPECT_EQ(a.cw, overlap(c.r.left, c.r.right, W)) << c.name;
    EXPECT_EQ(a.ch, overlap(c.r.top, c.r.bottom, H)) << c.name;
    // The uncut size may exceed the cut one but never fall below it. The rectangle from INT32_MIN
    // to INT32_MAX is 2^32 pixels wide, so a width that wrapped would fail here.
    EXPECT_GE(a.w, a.cw) << c.name;
    EXPECT_GE(a.h, a.ch) << c.name;
    // The flag depends on the overlap, not on an exact match: a rectangle reaching far beyond all
    // four edges still counts as the whole screen.
    EXPECT_EQ(a.wholeScreen, c.r.left <= 0 && c.r.top <= 0 && a.cw == W && a.ch == H) << c.name;
  }
}

TEST(EffectSteps, CrossFadeBlendsEveryOtherByteAlternately) {
  Surface screen = Solid(4, 2, kOld), compose = Solid(4, 2, kNew), work = Solid(4, 2, kOld);
  const uint8_t level = 100;
  // The expected byte is the new colour weighted by level plus the old one weighted by 255 -
  // level, taken from the same table so that rounding agrees.
  auto blend = [&](uint8_t c, uint8_t s) {
    return static_cast<uint8_t>(mulTable[c][level] + mulTable[s][255 - level]);
  };
  // The whole screen is one run of bytes: byte 0, 2, 4, ... on the even step.
  CrossFadeStep(work, compose, screen, MakeEffectArea(Rect{0, 0, 3, 1}, 4, 2), level, 0);
  // A pixel has three bytes, so the phase falls on different channels in neighbouring pixels: the
  // even step changes blue and red of pixel 0 but only green of pixel 1, which is byte 4.
  const uint8_t* p = work.pixels.data();
  EXPECT_EQ(p[0], blend(kNew[0], kOld[0]));
  EXPECT_EQ(p[1], kOld[1]);
  EXPECT_EQ(p[2], blend(kNew[2], kOld[2]));
  EXPECT_EQ(p[3], kOld[0]) << "byte 3 is the blue of the second pixel, odd";
  EXPECT_EQ(p[4], blend(kNew[1], kOld[1]));
  // The same work surface is used again, so the bytes from the even step stay and the odd step
  // fills the gaps. One step alone leaves half the bytes behind.
  CrossFadeStep(work, compose, screen, MakeEffectArea(Rect{0, 0, 3, 1}, 4, 2), level, 1);
  EXPECT_EQ(p[1], blend(kNew[1], kOld[1]));
  EXPECT_EQ(p[3], blend(kNew[0], kOld[0]));

  // A smaller rectangle runs row by row from its own first byte and leaves the rest alone.
  Surface w2 = Solid(4, 2, kOld);
  // At level 255 a chosen byte equals the new one exactly, so old and new bytes can be told apart
  // without blending. Counting starts at pixel 1, whose blue is byte 0 of the run; pixel 2 begins
  // at byte 3 and so changes only its green.
  CrossFadeStep(w2, compose, screen, MakeEffectArea(Rect{1, 1, 2, 1}, 4, 2), 255, 0);
  EXPECT_EQ(PixelAt(w2, 0, 1), kOld);
  EXPECT_EQ(PixelAt(w2, 1, 1), (Bgr{kNew[0], kOld[1], kNew[2]}));
  EXPECT_EQ(PixelAt(w2, 2, 1), (Bgr{kOld[0], kNew[1], kOld[2]}));
  EXPECT_EQ(PixelAt(w2, 1, 0), kOld);
}

TEST(EffectSteps, CrossFadeRowsOfEveryLengthMatchTheTable) {
  // Rows of 1 to 4 pixels (odd and even byte counts), both phases, against byte-by-byte M.
  Surface screen, compose;
  screen.Create(5, 1, 24);
  compose.Create(5, 1, 24);
  for (size_t i = 0; i < 15; ++i) {
    // Neither ramp wraps: the old bytes run from 3 to 241 and the new ones from 251 down to 69.
    // Every byte differs from its neighbours, so a blend that reads one byte too far shows up.
    screen.pixels[i] = static_cast<uint8_t>(17 * i + 3);
    compose.pixels[i] = static_cast<uint8_t>(251 - 13 * i);
  }
  for (int32_t width = 1; width <= 4; ++width) {
    for (int phase = 0; phase < 2; ++phase) {
      // The value 1 marks bytes the step must not touch, both outside the rectangle and in the
      // other phase.
      Surface work = Solid(5, 1, {1, 1, 1});
      CrossFadeStep(work, compose, screen, MakeEffectArea(Rect{1, 0, width, 0}, 6, 1), 77, phase);
      for (size_t b = 0; b < 15; ++b) {
        // The rectangle starts at pixel 1, which is byte 3. With width 2 and phase 1 the inside is
        // bytes 3 to 8, and bytes 4, 6 and 8 are blended.
        const bool inside = b >= 3 && b < 3 + 3 * static_cast<size_t>(width);
        const bool chosen = inside && (b - 3) % 2 == static_cast<size_t>(phase);
        const uint8_t want =
            chosen ? mulTable[compose.pixels[b]][77] + mulTable[screen.pixels[b]][255 - 77] : 1;
        EXPECT_EQ(work.pixels[b], want) << "width " << width << " phase " << phase << " byte " << b;
      }
    }
  }
}

// A mask whose pixel x has the grey value 50x: black at the left.
Surface GradientMask(int32_t w) {
  Surface m;
  m.Create(w, 1, 24);
  // The width may be at most 6: x = 5 gives 250, but x = 6 would give 300, which wraps to 44 and
  // breaks the rising order.
  for (int32_t x = 0; x < w; ++x) {
    const uint8_t v = static_cast<uint8_t>(50 * x);
    SetPixel(m, x, 0, {v, v, v});
  }
  return m;
}

TEST(EffectSteps, MaskWipeChangesBlackFirst) {
  // The single mask row is repeated down the work surface, which then serves as the wipe's record
  // of what is still to change. The wipe writes to it, so each wipe needs a newly tiled one.
  Surface mask = GradientMask(6);  // 0, 50, 100, 150, 200, 250
  Surface work = Solid(6, 3, {9, 9, 9}), screen = Solid(6, 3, kOld);
  const Surface compose = Solid(6, 3, kNew);
  TileMask(work, mask, 6, 3);
  EXPECT_EQ(PixelAt(work, 4, 2), (Bgr{200, 200, 200})) << "tiled down every row";
  const EffectArea a = MakeEffectArea(Rect{0, 0, 5, 2}, 6, 3);
  MaskWipeStep(screen, work, compose, a, 1);
  EXPECT_EQ(ColumnsOf(screen, 1, kNew), (std::vector<int32_t>{0}));
  // Thresholds must rise from step to step. At 120 the greys 50 and 100 join the pixel changed at
  // 1; column 0 stays new because the screen keeps earlier changes.
  MaskWipeStep(screen, work, compose, a, 120);
  EXPECT_EQ(ColumnsOf(screen, 1, kNew), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(PixelAt(work, 2, 1)[0], 255) << "a changed pixel is marked done";
  EXPECT_EQ(PixelAt(work, 3, 1)[0], 150);
  // The last threshold used here, 249, takes in grey 200 but not 250, so column 5 is still old.
  MaskWipeStep(screen, work, compose, a, 249);
  EXPECT_EQ(ColumnsOf(screen, 1, kNew), (std::vector<int32_t>{0, 1, 2, 3, 4}))
      << "the lightest pixel comes last";
}

TEST(EffectSteps, SoftMaskFadeBlendsByProgressPastTheMask) {
  Surface mask = GradientMask(6);
  Surface work = Solid(6, 1, {0, 0, 0});
  TileMask(work, mask, 6, 1);
  const Surface old = Solid(6, 1, kOld), compose = Solid(6, 1, kNew);
  Surface screen = old;
  const EffectArea area = MakeEffectArea(Rect{0, 0, 5, 0}, 6, 1);
  SoftFadeMask prepared;
  PrepareSoftFade(work, area, prepared);
  // The weight of the new picture is d = progress - mask grey, held between 0 and 255. At 300 the
  // greys 0, 50, 200 and 250 give 300, 250, 100 and 50. Grey 250 would need a progress of 505 to
  // become fully new.
  SoftMaskStep(screen, old, compose, work, prepared, area, 300);
  auto blend = [](Bgr o, Bgr n, int d) {
    Bgr out;
    for (int i = 0; i < 3; ++i) out[i] = mulTable[o[i]][255 - d] + mulTable[n[i]][d];
    return out;
  };
  struct Case {
    const char* name;
    int32_t x;
    Bgr expected;
  };
  for (const Case& c : {Case{"d = 300 is past 255: new", 0, kNew},
                        Case{"d = 250 blends", 1, blend(kOld, kNew, 250)},
                        Case{"d = 100 blends", 4, blend(kOld, kNew, 100)},
                        Case{"d = 50", 5, blend(kOld, kNew, 50)}}) {
    EXPECT_EQ(PixelAt(screen, c.x, 0), c.expected) << c.name;
  }
  // Progress at or below the mask leaves the pixel.
  Surface s2 = old;
  // Progress drops from 300 to 100 here, so this step gets its own prepared mask and its own copy
  // of the old picture, and nothing carries over from the first. Greys 100 and 250 give d = 0 and
  // d = -150.
  SoftFadeMask fresh;
  PrepareSoftFade(work, area, fresh);
  SoftMaskStep(s2, old, compose, work, fresh, area, 100);
  EXPECT_EQ(PixelAt(s2, 2, 0), kOld) << "d = 0";
  EXPECT_EQ(PixelAt(s2, 5, 0), kOld) << "d < 0";
}

TEST(EffectSteps, MosaicTakesEachBlocksBottomLeftPixel) {
  // 7 x 5 with a colour per pixel; blocks of 3 from the bottom-left: rows 4..2 and 1..0 (partial
  // at the top), columns 0..2, 3..5 and 6 (partial at the right).
  Surface src;
  src.Create(7, 5, 24);
  // Each pixel stores its own coordinates, so a pixel of the result names the source pixel it was
  // copied from.
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 7; ++x)
      SetPixel(src, x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0});
  Surface dst = Solid(7, 5, kOld);
  MosaicStep(dst, src, 3);
  struct Case {
    int32_t x, y;
    Bgr expected;
  };
  // Pixel (4, 3) is in the block of columns 3 to 5 and rows 2 to 4, so it takes (3, 4). Pixel (6,
  // 0) is in the corner block that is cut both ways and takes (6, 1).
  for (const Case& c : {Case{0, 4, {0, 4, 0}}, Case{2, 2, {0, 4, 0}}, Case{4, 3, {3, 4, 0}},
                        Case{6, 2, {6, 4, 0}}, Case{1, 0, {0, 1, 0}}, Case{6, 0, {6, 1, 0}}}) {
    EXPECT_EQ(PixelAt(dst, c.x, c.y), c.expected) << c.x << "," << c.y;
  }
  // The largest block depends on the screen width; the 16-pixel screen of the RunEffects tests
  // also gets 80.
  EXPECT_EQ(MosaicLargestBlock(640), 160);
  EXPECT_EQ(MosaicLargestBlock(400), 80);
}

TEST(EffectSteps, PushScrollsTheWindowAndBringsInAStrip) {
  // Old picture: (x, y, 1) at each pixel; new picture: (x, y, 2).
  auto numbered = [](uint8_t tag) {
    // The third byte tells the old picture from the new one, and the first two give the pixel's
    // original place, so one comparison checks both the source and the shift.
    Surface s;
    s.Create(16, 12, 24);
    for (int32_t y = 0; y < 12; ++y)
      for (int32_t x = 0; x < 16; ++x)
        SetPixel(s, x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), tag});
    return s;
  };
  const Surface compose = numbered(2);
  struct Case {
    const char* name;
    int32_t type;
    int32_t position;
    int32_t x, y;
    Bgr expected;
  };
  // A step moves by half the screen here, 8 columns or 6 rows. For type 12 at position 0 the new
  // columns 0 to 7 land on 8 to 15, so window column 15 shows new column 7, while old column 8
  // moves to column 0.
  for (const Case& c : {
           Case{"from the left: the strip at x comes in at the left", 11, 8, 0, 3, {8, 3, 2}},
           Case{"from the left: the old picture moves right by 8", 11, 8, 8, 3, {0, 3, 1}},
           Case{"from the right: the strip comes in at the right", 12, 0, 15, 3, {7, 3, 2}},
           Case{"from the right: the old picture moves left", 12, 0, 0, 3, {8, 3, 1}},
           Case{"from the top: rows y .. y + 5 at the top", 13, 6, 2, 0, {2, 6, 2}},
           Case{"from the top: the old picture moves down by 6", 13, 6, 2, 6, {2, 0, 1}},
           Case{"from the bottom: rows y .. y + 5 at the bottom", 14, 0, 2, 11, {2, 5, 2}},
           Case{"from the bottom: the old picture moves up", 14, 0, 2, 0, {2, 6, 1}},
       }) {
    // The step shifts the window in place, so each case needs an unshifted old picture.
    Surface window = numbered(1);
    PushStep(window, compose, c.type, c.position);
    EXPECT_EQ(PixelAt(window, c.x, c.y), c.expected) << c.name;
  }
}

// RunEffect through an engine with a 16 x 12 screen: old picture on the screen, new one
// composed.
class RunEffects : public ::testing::Test {
 protected:
  // The constructor replaces the engine's own surfaces, so every test starts with the old picture
  // on the screen and in the window and the new one composed.
  RunEffects() : ge_(16, 12) {
    g().screenSurface = Solid(16, 12, kOld);
    g().windowSurface = Solid(16, 12, kOld);
    g().composeSurface = Solid(16, 12, kNew);
  }
  Engine& e() { return ge_.engine(); }
  Graphics& g() { return ge_.g(); }
  // Virtual milliseconds that RunEffect took.
  uint32_t Timed(int32_t type, int32_t duration, const std::string& mask = {}) {
    const uint32_t start = ge_.host().NowMs();
    // The null rectangle stands for the whole screen.
    RunEffect(e(), type, duration, mask, nullptr);
    return ge_.host().NowMs() - start;
  }
  GraphicsEngine ge_;
};

TEST_F(RunEffects, DurationsFollowSpeedSkipAndCut) {
  struct Case {
    const char* name;
    int32_t speed;
    int32_t skip;
    int32_t cut;
    int32_t type;
    int32_t duration;
    uint32_t expected;
  };
  // The blank of 30 ms is added after timed effects but not when the picture is shown at once.
  // Skipping turns 400 ms into 400 / 8 = 50, plus 30; a cross-fade of 0 ms still waits out the
  // blank.
  for (const Case& c : {
           Case{"blinds take their duration and the blank", 0, 0, 0, 2, 160, 160 + 30},
           Case{"speed 1 halves it", 1, 0, 0, 2, 160, 80 + 30},
           Case{"speed 2 shows type 1 at once, without the blank", 2, 0, 0, 10, 400, 0},
           Case{"skipping divides by eight", 0, 1, 0, 10, 400, 50 + 30},
           Case{"skipping with the cut is instant", 0, 1, 1, 10, 400, 0},
           Case{"a cross-fade of 0 ms is the final picture", 0, 0, 0, 10, 0, 30},
           Case{"speed 2 needs no mask", 2, 0, 0, 15, 400, 0},
       }) {
    // Each case ends with the new picture on the screen, so the old one has to be put back first.
    g().screenSurface = Solid(16, 12, kOld);
    // The settings take speed, cut and blank in that order, whereas the skip flag belongs to the
    // window state and is set separately.
    g().effectSettings = EffectSettings{c.speed, c.cut, 30};
    e().window.skipMode = c.skip;
    EXPECT_EQ(Timed(c.type, c.duration), c.expected) << c.name;
    EXPECT_EQ(PixelAt(g().screenSurface, 5, 5), kNew) << c.name;
    EXPECT_EQ(PixelAt(g().windowSurface, 5, 5), kNew) << c.name << ": the window shows it";
  }
}

TEST_F(RunEffects, MosaicsAndHoldLeaveTheScreenAsTheySay) {
  g().effectSettings.effectBlank = 30;
  // Old picture: a distinct colour in the bottom-left pixel of the screen.
  SetPixel(g().screenSurface, 0, 11, {1, 2, 3});
  // The mosaic goes through five block sizes at 20 ms each, which makes 100 ms before the blank.
  // It ends on the coarsest blocks and does not show the composed picture.
  EXPECT_EQ(Timed(16, 100), 5u * 20 + 30) << "blocks 5 .. 80 on a narrow screen, 2 x 10 ms each";
  EXPECT_EQ(PixelAt(g().screenSurface, 15, 0), (Bgr{1, 2, 3}))
      << "one 80-pixel block of the old picture's bottom-left pixel";
  EXPECT_EQ(PixelAt(g().windowSurface, 15, 0), (Bgr{1, 2, 3}));
  EXPECT_EQ(g().dirtyRect, (Rect{0, 0, 15, 11})) << "the next refresh shows the new picture";

  // Clearing the rectangle makes the later check prove that type 90 marks the whole screen itself.
  g().dirtyRect = Rect{};
  // The window still holds the mosaic at this point, so finding the old colour there afterwards
  // shows that type 90 copied the screen to it.
  g().screenSurface = Solid(16, 12, kOld);
  EXPECT_EQ(Timed(90, 100), 100u + 30);
  EXPECT_EQ(PixelAt(g().screenSurface, 5, 5), kOld);
  EXPECT_EQ(PixelAt(g().windowSurface, 5, 5), kOld);
  EXPECT_EQ(g().dirtyRect, (Rect{0, 0, 15, 11}));

  // Mosaic in ends with the exact picture, whatever rectangle was given.
  SetPixel(g().composeSurface, 3, 3, {7, 7, 7});
  const Rect small{0, 0, 1, 1};
  // The given rectangle covers only pixels 0 and 1 each way, yet (3, 3) and (15, 11) must both
  // come out new, and nothing may remain marked for a refresh.
  RunEffect(e(), 17, 100, {}, &small);
  EXPECT_EQ(PixelAt(g().screenSurface, 3, 3), (Bgr{7, 7, 7}));
  EXPECT_EQ(PixelAt(g().screenSurface, 15, 11), kNew);
  EXPECT_TRUE(DirtyRectEmpty(g().dirtyRect));
}

TEST_F(RunEffects, TypeZeroKeepsTheDirtyRectangleAndSmallRectanglesStayInside) {
  // Type 0 shows nothing and leaves the pending rectangle for a later refresh.
  g().dirtyRect = Rect{1, 1, 2, 2};
  RunEffect(e(), 0, 100, {}, nullptr);
  EXPECT_EQ(g().dirtyRect, (Rect{1, 1, 2, 2}));
  EXPECT_EQ(PixelAt(g().screenSurface, 1, 1), kOld);
  // Edges are inclusive: columns 2 to 5 and rows 3 to 4 change. Pixels (6, 3) and (5, 5) lie one
  // step outside and must stay old.
  const Rect r{2, 3, 5, 4};
  RunEffect(e(), 10, 100, {}, &r);
  EXPECT_EQ(PixelAt(g().screenSurface, 2, 3), kNew);
  EXPECT_EQ(PixelAt(g().screenSurface, 6, 3), kOld);
  EXPECT_EQ(PixelAt(g().windowSurface, 5, 4), kNew);
  EXPECT_EQ(PixelAt(g().windowSurface, 5, 5), kOld);
  // A rectangle entirely off the screen copies nothing.
  const Rect off{20, 20, 30, 30};
  // A third colour in the composed picture makes any stray copy visible, since it matches neither
  // the old picture nor the new one.
  g().composeSurface = Solid(16, 12, {1, 1, 1});
  RunEffect(e(), 1, 0, {}, &off);
  EXPECT_EQ(PixelAt(g().screenSurface, 15, 11), kOld);
}

TEST_F(RunEffects, AResetStopsAnEffectAtOnce) {
  // The request is set before the effect starts, so the run must give up long before its 1000 ms
  // and skip the final copy of the new picture.
  e().window.resetRequest = 1;
  EXPECT_LT(Timed(10, 1000), 10u);
  EXPECT_EQ(PixelAt(g().screenSurface, 5, 5), kOld) << "no common end";
}

// A game folder whose script runs one effect between two reads of the timer.
std::string Png(const std::string& path, Surface& out) {
  // Returns an empty string on success and the reason otherwise, so comparing with "" prints the
  // cause when it fails.
  auto bytes = ReadHostFile(path);
  if (!bytes) return "missing " + path;
  if (!DecodePng(bytes->data(), bytes->size(), false, 1, out)) return "undecodable";
  return {};
}

TEST(EffectGames, ACrossFadeTakesItsDurationAndShowsItsProgress) {
  TestGame game;
  // The clock's value before any `resettimer` is when the fade starts.
  game.Script("",
              "bg #000000,1\ngettimer %4\nresettimer\nbg #c8c8c8,10,1000\ngettimer %1\n"
              "click\nend\n");
  // The first run only finds out when the fade starts. The second repeats the same script on the
  // virtual clock, so the fade starts at the same time and the snapshots and the click can be
  // placed relative to it.
  ASSERT_EQ(game.Run(), 0);
  const uint32_t start = static_cast<uint32_t>(game.Num(4));
  HeadlessOptions o;
  o.snapshots.push_back({start + 300, game.dir() + "/at300.png"});
  o.snapshots.push_back({start + 700, game.dir() + "/at700.png"});
  // A click in the middle of the fade does not shorten it.
  EXPECT_EQ(game.Run(std::to_string(start + 500) + " click 10 10\n", o), 0);
  EXPECT_EQ(game.Num(1), 1000 + 30);
  // The script's `click` still waits after the fade, so the run ends idle; a leftover click would
  // have let it go on to `end`.
  EXPECT_EQ(game.outcome().exit, RunOutcome::Exit::Idle) << "the click is not left for `click`";
  Surface at300, at700;
  ASSERT_EQ(Png(game.dir() + "/at300.png", at300), "");
  ASSERT_EQ(Png(game.dir() + "/at700.png", at700), "");
  // Level 1 + t * 254 / 1000 over 200; one of each two bytes may be a step behind.
  EXPECT_NEAR(PixelAt(at300, 100, 100)[0], 200 * 77 / 255, 2);
  // At 700 ms the level is 1 + 177 = 178, and 200 * 178 / 255 gives 139; at 300 ms it is 77,
  // giving 60. The old picture is black and adds nothing.
  EXPECT_NEAR(PixelAt(at700, 100, 100)[1], 200 * 178 / 255, 2);
  EXPECT_EQ(PixelAt(game.engine().graphics.screenSurface, 100, 100), (Bgr{200, 200, 200}));
}

TEST(EffectGames, ErrorBoxesOfTheEffects) {
  struct Case {
    const char* name;
    const char* define;
    const char* start;
    const char* title;
    const char* message;
  };
  // The first string goes into the definition block and the second after it. Effect numbers 1 and
  // 256 sit just outside the accepted range of 2 to 255, and both fail with the same message.
  for (const Case& c : {
           Case{"undefined number", "", "print 7\n", "エラー", "未定義のエフェクトを使いました"},
           Case{"type outside the table", "effect 7,19,100\n", "print 7\n", "エラー",
                "不正なエフェクト番号です。EFFECT命令をチェックしてください。"},
           Case{"mask type without a mask", "", "print 18,100\n", "エラー",
                "エフェクトの三番目の画像指定がありません。"},
           Case{"missing plug-in", "", "print 99,100,\"nothere.dll/x\"\n", "エラー",
                "エフェクトに指定したDLLが不正です"},
           Case{"effect number 1", "effect 1,10,100\n", "", "パラメータエラー",
                "effect命令の第一パラメータは2～255です。"},
           Case{"effect number 256", "effect 256,10,100\n", "", "パラメータエラー",
                "effect命令の第一パラメータは2～255です。"},
           Case{"geteffectspeed without %", "", "geteffectspeed 3\n", "構文エラー",
                "geteffectspeedの第一引数は数字変数です。"},
       }) {
    // A fatal error ends the run, so each case gets its own game.
    TestGame game;
    game.Script(c.define, std::string(c.start) + "end\n");
    EXPECT_EQ(game.Run(), 1) << c.name;
    EXPECT_EQ(game.errorTitle(), c.title) << c.name;
    EXPECT_EQ(game.errorMessage(), c.message) << c.name;
  }
  // A mask that does not exist fails as a picture load does.
  TestGame game;
  game.Script("effect 7,15,100,\"nomask.bmp\"\n", "print 7\nend\n");
  EXPECT_EQ(game.Run(), 1);
  EXPECT_FALSE(game.errorMessage().empty());
}

TEST(EffectGames, TheEffectTableAndSettingsFromTheScript) {
  TestGame game;
  Surface mask = Solid(4, 4, {0, 0, 0});
  const std::vector<uint8_t> bmp = EncodeBmp(mask);
  game.Write("m.bmp", std::string(bmp.begin(), bmp.end()));
  // Effect 2 is type 1 and effect 3 is a 200 ms mask wipe. Speed 1 halves the wipe to 100 ms and
  // the blank adds 5. The cut is on as well, but without skipping it shortens nothing.
  game.Script("effect 2,1\neffect 3,15,200,\"m.bmp\"\neffectblank 5\neffectcut\n",
              "seteffectspeed 1\ngeteffectspeed %2\nresettimer\nbg #101010,3\ngettimer %1\n"
              "resettimer\nbg white,2\ngettimer %3\nend\n");
  EXPECT_EQ(game.Run(), 0) << game.errorMessage();
  EXPECT_EQ(game.Num(2), 1);
  // An all-black mask finishes at once, yet the wipe runs its (halved) time, then the blank.
  EXPECT_EQ(game.Num(1), 100 + 5);
  EXPECT_EQ(game.Num(3), 0) << "type 1: no blank";
  // The table is indexed by the effect number from the script, not by the order of definition.
  EXPECT_EQ(game.engine().graphics.effects[3].mask, "m.bmp");
  EXPECT_EQ(game.engine().graphics.effectSettings.effectCut, 1);
}

#ifdef MAVELT_TEST_EFFECT_PLUGIN
TEST(EffectGames, APluginEffectGetsItsParametersAndRectangle) {
  TestGame game;
  // The script asks for testfx.dll while the file is a shared library named libtestfx.so, so the
  // copy must be in the game folder under that name before the run.
  std::filesystem::copy_file(MAVELT_TEST_EFFECT_PLUGIN, game.dir() + "/libtestfx.so");
  game.Script("",
              "resettimer\nbg white,99,300,\"testfx.dll/fast\"\ngettimer %1\n"
              "bg black,99,40,\"testfx.dll\"\nend\n");
  EXPECT_EQ(game.Run(), 0) << game.errorMessage();
  EXPECT_EQ(game.Num(1), 30) << "only the blank: the plug-in draws in no time";
  // The plug-in painted the compose rectangle with (duration, length of the parameters, 0x7f):
  // the engine copied it into the screen afterwards. The last call had no parameters.
  EXPECT_EQ(PixelAt(game.engine().graphics.screenSurface, 639, 479), (Bgr{40, 0, 0x7f}));
  EXPECT_EQ(PixelAt(game.engine().graphics.windowSurface, 0, 0), (Bgr{40, 0, 0x7f}));
}
#endif

}  // namespace
}  // namespace mavelt::test
