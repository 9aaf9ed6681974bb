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
   function returns, the engine copies the rectangle of compose into screen and shows it.
   To animate, draw each frame into window and show it with the host's MvltPresentWindow,
   pacing with MvltGetTime and MvltSleep (MvltConnect gives the host). */
#define MVLT_EFFECT_ENTRY "Effect"
typedef int32_t (*MvltEffectProc)(MvltDC* window, MvltDC* screen, MvltDC* compose,
                                  uint8_t* screenBits, uint8_t* composeBits, int32_t* rect,
                                  const char* params, int32_t duration);

/* ---- The engine's functions for plug-ins ----

   A plug-in reaches the engine through an MvltHost: a table of functions, each taking the host
   as its first argument. The engine hands the host to every plug-in it loads: a plug-in that
   exports MvltConnect gets it once, right after loading and before any other entry is called;
   exec_dll plug-ins also get it as the first argument of MvltPlugInMain. Call the functions only
   while the engine is inside a call to the plug-in (an entry point), from that thread.

   An engine error inside one of these functions (a bad sprite number, a picture that cannot be
   loaded) does not return into the plug-in as an exception: the function returns its fallback
   (0, or nothing done), every later call returns at once the same way, and the error box
   follows when the plug-in returns to the engine. So a plug-in that checks MvltDoEvents() or
   MvltSleep() for 1 and returns then ends cleanly.

   A shared object is loaded once per process: when two engines of one process load the same
   file, the plug-in keeps the host that MvltConnect gave it last. */

/* A picture copied out of the engine by AllocDIB: 24-bit pixels (or 8-bit palette indices when
   paletteEntries is not 0) in the MvltDC layout, owned by the record until FreeDIB. All fields
   0 when the picture could not be loaded. */
typedef struct MvltDIB {
  int32_t width;
  int32_t height;
  int32_t paletteEntries; /* 0 for 24-bit pictures; 256 for 8-bit ones */
  uint8_t* bits;
} MvltDIB;

/* Buffers the plug-in provides: the font name of MvltGetFontType and the archive path of
   TKAGetFile (host path, UTF-8). Longer texts are cut to fit, NUL-terminated. */
#define MVLT_FONT_NAME_SIZE 32
#define MVLT_PATH_SIZE 4096
/* The return text of MvltPlugInMain and of a layer's Message: 256 bytes, NUL-terminated. */
#define MVLT_RETURN_TEXT_SIZE 256

typedef struct MvltHost MvltHost;
struct MvltHost {
  uint32_t size; /* sizeof(MvltHost) of the engine; later members are missing when smaller */
  void* engine;  /* the engine's own; plug-ins never touch it */

  /* The screen picture (what the window shows once refreshed) and the compose picture (where
     the scene is put together). The pointers stay valid while the plug-in's call lasts. */
  MvltDC* (*MvltGetDestDC)(const MvltHost* host);
  MvltDC* (*MvltGetSrcDC)(const MvltHost* host);
  /* The window's own picture: drawing into it shows once MvltPresentWindow is called (the next
     repaint of the window replaces it). */
  MvltDC* (*MvltGetWindow)(const MvltHost* host);
  void (*MvltGetWindowSize)(const MvltHost* host, int32_t* width, int32_t* height);
  /* Copies the screen picture into the window and shows it. */
  void (*MvltRefreshWindow)(const MvltHost* host);
  /* Handles the window's pending messages; 1 when the program is ending (then return soon). */
  int32_t (*MvltDoEvents)(const MvltHost* host);
  /* The current text font's name (Shift-JIS) into name (MVLT_FONT_NAME_SIZE bytes); its place
     in the list of installed fixed-pitch fonts into index, which is left alone when the font is
     not in the list. */
  void (*MvltGetFontType)(const MvltHost* host, char* name, int32_t* index);
  /* Plain copies of a sprite's whole picture (all cells) or of the background into target at
     (0, 0), cut to target (a 24-bit MvltDC). */
  void (*BltSpriteTo)(const MvltHost* host, MvltDC* target, int32_t sprite);
  void (*BltBGTo)(const MvltHost* host, MvltDC* target);
  /* Visible cell width (half the cell for pictures with their mask beside them), height and
     number of cells of a sprite's picture. */
  void (*GetSpriteData)(const MvltHost* host, int32_t sprite, int32_t* cellWidth, int32_t* height,
                        int32_t* cells);
  /* Sets the sprite's cell and alpha (cut to the cells and to 0-255) and draws that cell into
     the compose picture at (x, y), cut to the cell's rectangle there. */
  void (*RenderSprite)(const MvltHost* host, int32_t sprite, int32_t cell, int32_t x, int32_t y,
                       int32_t alpha);
  /* Drawing into the screen picture; none of these shows anything by itself. */
  void (*DrawBG)(const MvltHost* host);
  void (*DrawBG2)(const MvltHost* host, int32_t x, int32_t y, int32_t scaleX, int32_t scaleY,
                  int32_t angle);
  void (*DrawSP)(const MvltHost* host, int32_t sprite, int32_t cell, int32_t alpha, int32_t x,
                 int32_t y);
  void (*DrawSP2)(const MvltHost* host, int32_t sprite, int32_t cell, int32_t alpha, int32_t x,
                  int32_t y, int32_t scaleX, int32_t scaleY, int32_t angle);
  void (*DrawClear)(const MvltHost* host);
  void (*DrawFill)(const MvltHost* host, int32_t red, int32_t green, int32_t blue);
  /* Loads a picture by its image tag (archives and tag options apply) into out. */
  void (*AllocDIB)(const MvltHost* host, MvltDIB* out, const char* imageTag);
  /* Frees the pixels of a record filled by AllocDIB and zeroes it. */
  void (*FreeDIB)(const MvltHost* host, MvltDIB* dib);
  /* Where a file lies in the engine's TKA archives: 1 with the archive's path (MVLT_PATH_SIZE
     bytes), the data's offset (without the archive's leading bytes) and unpacked size; else 0. */
  int32_t (*TKAGetFile)(const MvltHost* host, const char* name, char* archivePath, int32_t* offset,
                        int32_t* size);

  /* Mavelt's own: what a plug-in that animates between frames needs. */
  /* Shows the window's picture as it is now (see MvltGetWindow). */
  void (*MvltPresentWindow)(const MvltHost* host);
  /* The engine's clock in milliseconds (virtual in a headless run). */
  uint32_t (*MvltGetTime)(const MvltHost* host);
  /* Sleeps ms milliseconds while the window's messages are handled; 1 when the wait was cut
     short because the program ends, the game is reset or a saved game is loaded. */
  int32_t (*MvltSleep)(const MvltHost* host, int32_t ms);
};

/* Optional in every plug-in: called once after loading, with the engine's functions. */
#define MVLT_CONNECT_ENTRY "MvltConnect"
typedef void (*MvltConnectProc)(const MvltHost* host);

/* exec_dll "tool.dll/parameters": program is the engine's host, window the window's picture,
   params the text after the first '/'. The plug-in may set *result and fill resultText
   (MVLT_RETURN_TEXT_SIZE bytes): getret reads them. Returning 1 repaints the window. */
#define MVLT_PLUGIN_MAIN_ENTRY "MvltPlugInMain"
typedef int32_t (*MvltPlugInMainProc)(const MvltHost* program, MvltDC* window, const char* params,
                                      int32_t* result, char* resultText);

/* Layer plug-ins (setlayer slot,interval,"layer.dll/parameters"; a sprite with the tag "*slot"
   shows the layer at its place among the sprites). Every entry is optional.
   Initialize: at the game's start, with the parameters. Finalize: when the program ends.
   Timer: every interval ms during click waits while a sprite shows the layer; non-zero asks
   for the whole screen to be drawn again. Draw: while the screen is composed, with the compose
   picture's pixels (MvltGetSrcDC gives its size and stride) and the rectangle being composed
   (left, top, right, bottom, inclusive); draw only inside it. Message: layermessage's text,
   with the result number and text that getret reads; non-zero redraws the whole screen. */
#define MVLT_LAYER_INITIALIZE_ENTRY "Initialize"
#define MVLT_LAYER_FINALIZE_ENTRY "Finalize"
#define MVLT_LAYER_TIMER_ENTRY "Timer"
#define MVLT_LAYER_DRAW_ENTRY "Draw"
#define MVLT_LAYER_MESSAGE_ENTRY "Message"
typedef void (*MvltLayerInitializeProc)(const char* params);
typedef void (*MvltLayerFinalizeProc)(void);
typedef int32_t (*MvltLayerTimerProc)(void);
typedef void (*MvltLayerDrawProc)(uint8_t* composeBits, int32_t* rect);
typedef int32_t (*MvltLayerMessageProc)(const char* text, int32_t* result, char* resultText);

/* Font plug-in (dllfont "font.dll"): draws the cells of string images in glyph style 3
   (mojitype 3, or the font type of a :s tag). Font gets one character (its two Shift-JIS bytes
   and a NUL), a buffer of width x height pixels of four bytes each (blue, green, red and the
   coverage, 0 none to 255 full; rows from the top), the colour and the face name (Shift-JIS).
   It fills the buffer; its result is not used. */
#define MVLT_FONT_ENTRY "Font"
typedef int32_t (*MvltFontProc)(const char* text, uint8_t* pixels, int32_t width, int32_t height,
                                int32_t red, int32_t green, int32_t blue, const char* face);

#ifdef __cplusplus
}
#endif

#endif /* MAVELT_PLUGIN_H */
