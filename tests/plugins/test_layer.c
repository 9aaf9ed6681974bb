/* A layer plug-in for the tests. Draw paints the rectangle it is given with the colour of its
   state (blue: the number of Timer calls, green: the number of Draw calls, red: the first byte
   of the Initialize parameters); Timer asks for a redraw every second call; Message "count"
   answers with the calls so far. Finalize appends a line to the file the parameters name after
   a '#' (the engine's end is seen from outside). */
#include <stdio.h>
#include <string.h>

#include "mavelt/plugin.h"

static const MvltHost* host;
static int initializes, timers, draws, messages;
static char params[256];

void MvltConnect(const MvltHost* h) {
  host = h;
}

void Initialize(const char* p) {
  ++initializes;
  snprintf(params, sizeof params, "%s", p);
}

void Finalize(void) {
  const char* file = strchr(params, '#');
  if (!file) return;
  FILE* f = fopen(file + 1, "a");
  if (!f) return;
  fprintf(f, "finalized %d %d\n", initializes, draws);
  fclose(f);
}

int32_t Timer(void) {
  ++timers;
  return timers % 2 == 0;
}

void Draw(uint8_t* bits, int32_t* rect) {
  ++draws;
  MvltDC* compose = host->MvltGetSrcDC(host);
  for (int32_t y = rect[1]; y <= rect[3]; ++y) {
    uint8_t* row = bits + (size_t)(compose->height - 1 - y) * (size_t)compose->stride;
    for (int32_t x = rect[0]; x <= rect[2]; ++x) {
      if ((x + y) % 2) continue; /* every other pixel: what lies below shows through */
      row[3 * x] = (uint8_t)timers;
      row[3 * x + 1] = (uint8_t)draws;
      row[3 * x + 2] = (uint8_t)params[0];
    }
  }
}

int32_t Message(const char* text, int32_t* result, char* resultText) {
  ++messages;
  if (strcmp(text, "count") == 0) {
    *result = initializes * 1000 + timers;
    snprintf(resultText, MVLT_RETURN_TEXT_SIZE, "draws %d", draws);
    return 0;
  }
  return 1;
}
