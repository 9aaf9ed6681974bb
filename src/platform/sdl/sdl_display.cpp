/*
 * Keeps the latest game picture in a texture and composes the window from it. Present copies the
 * pixels and then calls Render, which can also run alone to repaint the last picture, or just the
 * chrome before there is one.
 */
#include "platform/sdl/sdl_display.h"

#include <cstring>

#include "platform/sdl/sdl_chrome.h"

namespace mavelt {

namespace {

constexpr int kBytesPerPixel = 3;

}  // namespace

SdlDisplay::~SdlDisplay() {
  if (texture_) SDL_DestroyTexture(texture_);
}

void SdlDisplay::Present(const uint8_t* pixels, int width, int height, int stride) {
  // A stride shorter than a row would make the copy read across rows: width 640 needs at least
  // 1920 bytes.
  if (!pixels || width <= 0 || height <= 0 || stride < width * kBytesPerPixel) return;
  if (!texture_ || textureWidth_ != width || textureHeight_ != height) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(window_.renderer, SDL_PIXELFORMAT_BGR24,
                                 SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) return;
    textureWidth_ = width;
    textureHeight_ = height;
  }
  void* target = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &target, &pitch) != 0) return;
  // The surface is bottom-up; the texture is top-down.
  auto* out = static_cast<uint8_t*>(target);
  size_t rowBytes = static_cast<size_t>(width) * kBytesPerPixel;
  // Of 480 rows, target row 0 comes from source row 479. Rows are copied singly because pitch and
  // stride may differ.
  for (int y = 0; y < height; ++y) {
    std::memcpy(out + static_cast<size_t>(y) * pitch,
                pixels + static_cast<size_t>(height - 1 - y) * stride, rowBytes);
  }
  SDL_UnlockTexture(texture_);
  Render();
}

void SdlDisplay::Render() {
  // Cleared before drawing, so a request raised meanwhile stays set for the next pass.
  window_.needRender = false;
  if (window_.destroyed) return;
  chrome_.PrepareFont();
  SDL_Renderer* renderer = window_.renderer;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer);
  if (texture_) {
    PictureRect p = window_.Picture(chrome_.MenuHeight());
    SDL_SetTextureScaleMode(texture_, p.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_Rect dest{p.x, p.y, p.width, p.height};
    SDL_RenderCopy(renderer, texture_, nullptr, &dest);
  }
  chrome_.Draw();
  SDL_RenderPresent(renderer);
}

}  // namespace mavelt
