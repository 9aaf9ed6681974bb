#pragma once

// The yes/no question of the menu's destructive functions, drawn over the darkened screen in
// the menu's style.

#include <cstdint>
#include <string_view>

namespace mavelt {

struct Engine;

enum class Answer { Cancel = -1, No = 0, Yes = 1 };

// Asks the question (Shift-JIS) and waits for the answer.
Answer AskQuestion(Engine& engine, std::string_view question);

}  // namespace mavelt
