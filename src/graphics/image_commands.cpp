// The command table of the image loader.

#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/reader.h"
#include "graphics/image_loader.h"

namespace mavelt {

namespace {

// `transmode` word: the transparency of pictures whose tag names none. Other words are ignored.
void CmdTransmode(Engine& engine) {
  std::string_view word = ReadWord(engine);
  int32_t& mode = engine.graphics.imageLoader.defaultTransMode;
  if (word == "leftup") {
    mode = kTransLeftUp;
  } else if (word == "copy") {
    mode = kTransCopy;
  } else if (word == "alpha") {
    mode = kTransAlpha;
  }
}

constexpr CommandEntry kImageCommands[] = {
    {"transmode", CmdTransmode},
};

}  // namespace

std::span<const CommandEntry> ImageCommands() {
  return kImageCommands;
}

}  // namespace mavelt
