/* An exec_dll plug-in for the tests that crashes: in its call with the parameter "member", which
   reads a member of a structure through a NULL pointer as a careless plug-in does, or while it
   is loaded when MAVELT_TEST_CRASH_ON_LOAD is set. */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "mavelt/plugin.h"

struct Record {
  char name[16];
  int32_t value;
};

/* Out of the optimiser's sight, so that the read stays. */
struct Record* volatile missing = NULL;

__attribute__((constructor, no_sanitize("undefined"))) static void Load(void) {
  if (getenv("MAVELT_TEST_CRASH_ON_LOAD")) missing->value = 1;
}

/* Unchecked even in the sanitizer builds: the crash itself is what the tests look at. */
__attribute__((no_sanitize("undefined"))) int32_t MvltPlugInMain(const MvltHost* h, MvltDC* window, const char* params, int32_t* result,
                       char* text) {
  if (params[0] == 'm') *result = missing->value;
  return 0;
}
