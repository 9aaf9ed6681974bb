/* A font plug-in for the tests (dllfont). Font fills the upper half of every cell with the
   colour it is given, fully covered, and leaves the lower half uncovered; a cell of any other
   size than 24 x 24, or without a face, or not of two bytes, stays uncovered. */
#include <string.h>

#include "mavelt/plugin.h"

int32_t Font(const char* text, uint8_t* pixels, int32_t width, int32_t height, int32_t red,
             int32_t green, int32_t blue, const char* face) {
  memset(pixels, 0, (size_t)width * (size_t)height * 4);
  if (width != 24 || height != 24 || face == NULL || face[0] == '\0' || strlen(text) != 2)
    return 0;
  for (int32_t y = 0; y < height / 2; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = pixels + ((size_t)y * (size_t)width + (size_t)x) * 4;
      p[0] = (uint8_t)blue;
      p[1] = (uint8_t)green;
      p[2] = (uint8_t)red;
      p[3] = 255;
    }
  }
  return 1;
}
