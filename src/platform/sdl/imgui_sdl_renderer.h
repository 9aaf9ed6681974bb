#pragma once

// Draws Dear ImGui's draw lists with an SDL_Renderer (the ImGui package ships no such step):
// the font atlas as an SDL texture and every draw command as SDL_RenderGeometryRaw.

#include <SDL.h>

struct ImDrawData;

namespace mavelt {

class ImGuiSdlRenderer {
 public:
  explicit ImGuiSdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~ImGuiSdlRenderer();
  ImGuiSdlRenderer(const ImGuiSdlRenderer&) = delete;
  ImGuiSdlRenderer& operator=(const ImGuiSdlRenderer&) = delete;

  // (Re)creates the font texture from the current ImGui font atlas.
  bool UploadFontAtlas();
  void Draw(ImDrawData* data);

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* fontTexture_ = nullptr;
};

}  // namespace mavelt
