/* An exec_dll plug-in for the tests: the parameter text names what it does, and it reports what
   the engine's functions gave it through the result number and text. */
#include <stdio.h>
#include <string.h>

#include "mavelt/plugin.h"

static const MvltHost* connected;
static int connects;

void MvltConnect(const MvltHost* host) {
  connected = host;
  ++connects;
}

static uint32_t PixelAt(const MvltDC* dc, int x, int y) {
  const uint8_t* p = dc->bits + (size_t)(dc->height - 1 - y) * (size_t)dc->stride + 3 * (size_t)x;
  return (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
}

int32_t MvltPlugInMain(const MvltHost* h, MvltDC* window, const char* params, int32_t* result,
                       char* text) {
  if (strncmp(params, "echo", 4) == 0) {
    *result = (int32_t)strlen(params) * 10 + connects;
    snprintf(text, MVLT_RETURN_TEXT_SIZE, "[%s]", params);
    return 0;
  }
  if (strcmp(params, "keep") == 0) return 0;
  if (strcmp(params, "unterminated") == 0) {
    memset(text, 'x', MVLT_RETURN_TEXT_SIZE);
    return 0;
  }
  if (strcmp(params, "draw") == 0) {
    int32_t w = 0, hh = 0, cw = 0, ht = 0, cells = 0;
    h->MvltGetWindowSize(h, &w, &hh);
    h->DrawFill(h, 10, 20, 300);
    h->DrawSP(h, 1, 7, 300, 4, 2);
    h->GetSpriteData(h, 1, &cw, &ht, &cells);
    snprintf(text, MVLT_RETURN_TEXT_SIZE, "%d %d %d %d %d", w, hh, cw, ht, cells);
    *result = h == connected && window == h->MvltGetWindow(h);
    return 1;
  }
  if (strcmp(params, "sprite") == 0) {
    h->DrawSP(h, 1, -5, -5, 0, 0);
    return 0;
  }
  if (strcmp(params, "copies") == 0) {
    /* The sprite's and the background's pictures copied into a picture of the plug-in's own,
       and a sprite rendered into the compose picture. */
    static uint8_t bits[4 * 4 * 3];
    MvltDC mine = {bits, 4, 4, 12, 24};
    h->BltSpriteTo(h, &mine, 1);
    uint32_t sprite = PixelAt(&mine, 0, 0);
    h->BltBGTo(h, &mine);
    uint32_t bg = PixelAt(&mine, 3, 3);
    h->RenderSprite(h, 1, 1, 20, 10, 255);
    MvltDC* compose = h->MvltGetSrcDC(h);
    snprintf(text, MVLT_RETURN_TEXT_SIZE, "%06x %06x %06x %06x", sprite, bg,
             PixelAt(compose, 20, 10), PixelAt(compose, 19, 10));
    return 0;
  }
  if (strcmp(params, "bg") == 0) {
    h->DrawClear(h);
    h->DrawBG(h);
    return 0;
  }
  if (strcmp(params, "dib") == 0) {
    MvltDIB d;
    h->AllocDIB(h, &d, "pic.bmp");
    *result = d.width * 1000 + d.height;
    snprintf(text, MVLT_RETURN_TEXT_SIZE, "%d %02x%02x%02x", d.paletteEntries, d.bits[2], d.bits[1],
             d.bits[0]);
    h->FreeDIB(h, &d);
    if (d.bits != NULL || d.width != 0) *result = -1;
    return 0;
  }
  if (strcmp(params, "tka") == 0) {
    char path[MVLT_PATH_SIZE];
    int32_t offset = -1, size = -1;
    int32_t found = h->TKAGetFile(h, "inside.txt", path, &offset, &size);
    int32_t missing = h->TKAGetFile(h, "nothere.txt", path, &offset, &size);
    const char* base = strrchr(path, '/');
    *result = found * 10 + missing;
    snprintf(text, MVLT_RETURN_TEXT_SIZE, "%.200s %d %d", base ? base + 1 : path, offset, size);
    return 0;
  }
  if (strcmp(params, "font") == 0) {
    char name[MVLT_FONT_NAME_SIZE];
    int32_t index = -7;
    h->MvltGetFontType(h, name, &index);
    *result = index;
    snprintf(text, MVLT_RETURN_TEXT_SIZE, "%.31s", name);
    return 0;
  }
  if (strcmp(params, "fail") == 0) {
    /* A bad sprite number: the error waits until this call returns, and the engine's later
       functions return at once. */
    h->DrawSP(h, 5000, 0, 255, 0, 0);
    h->DrawFill(h, 255, 255, 255);
    int32_t ending = h->MvltDoEvents(h);
    window->bits[0] = ending ? 0x11 : 0x22;
    return 0;
  }
  if (strcmp(params, "wait") == 0) {
    /* Until the player closes the window: MvltSleep and MvltDoEvents tell it. */
    uint32_t start = h->MvltGetTime(h);
    int32_t steps = 0;
    while (!h->MvltSleep(h, 100) && !h->MvltDoEvents(h) && steps < 1000) ++steps;
    *result = (int32_t)(h->MvltGetTime(h) - start);
    return 0;
  }
  *result = -2;
  snprintf(text, MVLT_RETURN_TEXT_SIZE, "<%s>", params);
  return 0;
}
