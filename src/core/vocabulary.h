#pragma once

#include <cstdint>
#include <span>

namespace mavelt {

// Which phase a built-in word is available in.
enum class Phase : uint8_t { Both, Define, Game };

struct VocabularyWord {
  const char* word;
  Phase phase;
};

// Every built-in command word, in no particular order.
std::span<const VocabularyWord> Vocabulary();

}  // namespace mavelt
