#pragma once

// The background and the three standing pictures: what `bg`, `ld` and `cl` change, with the
// refresh rule of each.

#include <cstdint>
#include <string_view>

namespace mavelt {

struct Engine;

constexpr size_t kMaxBackgroundName = 255;  // the name is kept as char[256]
constexpr int32_t kNoStandingPicture = -1;

// The background filled with one colour 0xRRGGBB; name is what `getbgname` reports.
void SetBackgroundColour(Engine& engine, uint32_t rgb, std::string_view name);
// The background loaded from an image tag; a picture of another size than the screen is shown
// centred on black.
void LoadBackground(Engine& engine, std::string_view tag);

// The standing-picture index of a position letter `l`, `c` or `r` in either case, or
// kNoStandingPicture.
int32_t StandingIndexOfLetter(unsigned char letter);
// Every standing picture emptied without dirtying their rectangles (`bg` redraws everything).
void ClearStandingPicturesQuietly(Engine& engine);
// `ld`: loads tag into standing picture i, standing on `underline` centred on its centre line.
void LoadStandingPicture(Engine& engine, int32_t i, std::string_view tag);
// `cl` of one position: its rectangle dirtied, the picture released, the tag cleared.
void ClearStandingPicture(Engine& engine, int32_t i);

}  // namespace mavelt
