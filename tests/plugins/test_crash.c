/* An exec_dll plug-in for the tests that crashes inside its call: "member" reads a member of a
   structure through a NULL pointer, as a careless plug-in does. */
#include <stddef.h>
#include <stdint.h>

#include "mavelt/plugin.h"

struct Record {
  char name[16];
  int32_t value;
};

/* Out of the optimiser's sight, so that the read stays. */
struct Record* volatile missing = NULL;

/* Unchecked even in the sanitizer builds: the crash itself is what the tests look at. */
__attribute__((no_sanitize("undefined"))) int32_t MvltPlugInMain(const MvltHost* h, MvltDC* window, const char* params, int32_t* result,
                       char* text) {
  if (params[0] == 'm') *result = missing->value;
  return 0;
}
