/* The C interface between Mavelt and its plug-ins: shared objects that the engine loads when a
   script names a DLL (x.dll is found as x.so or libx.so in the game folder). Plug-ins are
   built against this header alone; every function uses the platform's C calling convention,
   in which the caller removes the arguments. */
#ifndef MAVELT_PLUGIN_H
#define MAVELT_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A picture of the engine as a plug-in sees it: 24-bit pixels blue-green-red, rows bottom-up
   (the first row in memory is the bottom row of the picture), each row padded to a multiple of
   four bytes. It stands where a Windows plug-in received a device context. */
typedef struct MvltDC {
  uint8_t* bits;
  int32_t width;
  int32_t height;
  int32_t stride; /* bytes a row */
  int32_t bitsPerPixel;
} MvltDC;

/* Effect plug-ins (effect type 99; the effect's text names "dll/parameters").
   window: the window's picture, which the plug-in draws its transition on; screen: the picture
   the player saw before the change; compose: the new picture. screenBits and composeBits are
   the pixel memory of those two. rect: left, top, right, bottom (inclusive), inside the screen.
   params: the text after the first '/' (empty without one). duration: milliseconds, already
   shortened by the player's effect speed and by skipping. The result is not used. When the
   function returns, the engine copies the rectangle of compose into screen and shows it. */
#define MVLT_EFFECT_ENTRY "Effect"
typedef int32_t (*MvltEffectProc)(MvltDC* window, MvltDC* screen, MvltDC* compose,
                                  uint8_t* screenBits, uint8_t* composeBits, int32_t* rect,
                                  const char* params, int32_t duration);

#ifdef __cplusplus
}
#endif

#endif /* MAVELT_PLUGIN_H */
