#pragma once

// The engine's observable state as one JSON object (all text in UTF-8): how the run ended, the
// error box, the virtual time, the variables that are not 0 or empty, the sound that is heard,
// the message boxes that were shown, the answers of the input file that no box took, and the
// screen's hash.

#include <span>
#include <string>

#include "platform/headless/headless_chrome.h"

namespace mavelt {

struct Engine;

std::string DumpStateJson(Engine& engine, std::span<const ShownBox> boxes = {},
                          std::span<const InputEvent> unusedAnswers = {});

// A JSON string literal of UTF-8 text.
std::string JsonString(const std::string& utf8);

}  // namespace mavelt
