/* An effect plug-in for the tests: it paints the rectangle of the new picture with the blue
   value duration % 256, the green value the length of its parameters and red 0x7f, so that a
   test sees what the engine handed it. With the parameters "frames" it first shows three
   frames in the window, grey levels 50, 100 and 150, a third of the duration apart. */
#include <string.h>

#include "mavelt/plugin.h"

static const MvltHost* host;

void MvltConnect(const MvltHost* h) {
  host = h;
}

static void ShowFrames(MvltDC* window, int32_t duration) {
  for (int k = 1; k <= 3; ++k) {
    memset(window->bits, 50 * k, (size_t)window->stride * (size_t)window->height);
    host->MvltPresentWindow(host);
    if (host->MvltSleep(host, duration / 3)) return;
  }
}

int32_t Effect(MvltDC* window, MvltDC* screen, MvltDC* compose, uint8_t* screenBits,
               uint8_t* composeBits, int32_t* rect, const char* params, int32_t duration) {
  (void)screen;
  (void)screenBits;
  if (host && strcmp(params, "frames") == 0) ShowFrames(window, duration);
  for (int32_t y = rect[1]; y <= rect[3]; ++y) {
    uint8_t* row = composeBits + (size_t)(compose->height - 1 - y) * (size_t)compose->stride;
    for (int32_t x = rect[0]; x <= rect[2]; ++x) {
      row[3 * x] = (uint8_t)(duration & 0xFF);
      row[3 * x + 1] = (uint8_t)strlen(params);
      row[3 * x + 2] = 0x7f;
    }
  }
  return 0;
}
