// Pointer files (.cur, .ico, .ani): any bytes must decode or fail cleanly; a decoded picture
// has its stated size and its hot spot inside it.

#include <cstddef>
#include <cstdint>

#include "platform/cursor_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto image = mavelt::DecodeCursorFile(data, size);
  if (!image) return 0;
  const bool sound = image->width > 0 && image->height > 0 &&
                     image->width <= mavelt::kMaxCursorSide &&
                     image->height <= mavelt::kMaxCursorSide &&
                     image->pixels.size() == static_cast<size_t>(image->width) * image->height &&
                     image->hotX >= 0 && image->hotX < image->width && image->hotY >= 0 &&
                     image->hotY < image->height;
  if (!sound) __builtin_trap();
  return 0;
}
