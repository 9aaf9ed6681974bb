/*
 * Turns ImGui's finished frame into SDL geometry calls. UploadFontAtlas must succeed before the
 * first frame with text, because it stores the texture in the atlas as the ID that draw commands
 * later hand back to Draw. Draw walks the lists in order, sets a clip rectangle for each command
 * and puts the renderer's own clip back at the end.
 */
#include "platform/sdl/imgui_sdl_renderer.h"

#include <imgui.h>

#include <cstddef>

namespace mavelt {

namespace {
constexpr int kBytesPerAtlasPixel = 4;
}

ImGuiSdlRenderer::~ImGuiSdlRenderer() {
  // The renderer must still exist here, since destroying it frees its textures too.
  if (fontTexture_) SDL_DestroyTexture(fontTexture_);
}

bool ImGuiSdlRenderer::UploadFontAtlas() {
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  if (fontTexture_) SDL_DestroyTexture(fontTexture_);
  // The packed ABGR format lies in memory as R, G, B, A on little-endian machines, which is the
  // byte order of the atlas.
  fontTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                   width, height);
  if (!fontTexture_) return false;
  // The pitch is in bytes: an atlas 512 pixels wide has rows of 2048.
  SDL_UpdateTexture(fontTexture_, nullptr, pixels, width * kBytesPerAtlasPixel);
  SDL_SetTextureBlendMode(fontTexture_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(fontTexture_, SDL_ScaleModeLinear);
  io.Fonts->SetTexID(static_cast<ImTextureID>(fontTexture_));
  return true;
}

void ImGuiSdlRenderer::Draw(ImDrawData* data) {
  if (!data || data->CmdListsCount == 0) return;
  SDL_Rect oldClip;
  SDL_bool hadClip = SDL_RenderIsClipEnabled(renderer_);
  SDL_RenderGetClipRect(renderer_, &oldClip);
  const ImVec2 origin = data->DisplayPos;
  const ImVec2 scale = data->FramebufferScale;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    const ImDrawVert* vertices = list->VtxBuffer.Data;
    const ImDrawIdx* indices = list->IdxBuffer.Data;
    for (int i = 0; i < list->CmdBuffer.Size; ++i) {
      const ImDrawCmd& cmd = list->CmdBuffer[i];
      if (cmd.UserCallback) {
        // ImDrawCallback_ResetRenderState is a marker value, not a function, and must not be
        // called.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      // Clip rectangles come in ImGui's display space as two corners. With origin 10 and scale 2,
      // an edge at 110 lands on pixel 200.
      float x0 = (cmd.ClipRect.x - origin.x) * scale.x;
      float y0 = (cmd.ClipRect.y - origin.y) * scale.y;
      float x1 = (cmd.ClipRect.z - origin.x) * scale.x;
      float y1 = (cmd.ClipRect.w - origin.y) * scale.y;
      if (x1 <= x0 || y1 <= y0) continue;
      SDL_Rect clip{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                    static_cast<int>(y1 - y0)};
      SDL_RenderSetClipRect(renderer_, &clip);
      // Indices count from the command's own first vertex, so the base pointer moves by VtxOffset
      // and the vertex count below shrinks by as much.
      const ImDrawVert* first = vertices + cmd.VtxOffset;
      const char* base = reinterpret_cast<const char*>(first);
      SDL_RenderGeometryRaw(
          renderer_, static_cast<SDL_Texture*>(cmd.GetTexID()),
          reinterpret_cast<const float*>(base + offsetof(ImDrawVert, pos)), sizeof(ImDrawVert),
          reinterpret_cast<const SDL_Color*>(base + offsetof(ImDrawVert, col)), sizeof(ImDrawVert),
          reinterpret_cast<const float*>(base + offsetof(ImDrawVert, uv)), sizeof(ImDrawVert),
          list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset), indices + cmd.IdxOffset,
          static_cast<int>(cmd.ElemCount), sizeof(ImDrawIdx));
    }
  }
  // Null turns clipping off; passing the saved rectangle when there was no clip would leave
  // clipping on.
  SDL_RenderSetClipRect(renderer_, hadClip ? &oldClip : nullptr);
}

}  // namespace mavelt
