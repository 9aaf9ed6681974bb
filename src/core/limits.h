#pragma once

// Fixed table sizes of the language. They are behaviour: scripts rely on them.

#include <cstdint>

namespace mavelt {

constexpr int kScriptFileCount = 100;  // 0.txt .. 99.txt
constexpr int kMaxLabels = 10000;
constexpr int kMaxWordLength = 254;  // a word of 255 characters is an error
constexpr int kCallStackSize = 1000;
constexpr int kVariableCount = 4096;
constexpr int kDefaultFirstGlobal = 200;
constexpr int kMaxDisplayText = 4096;  // bytes of one display-text statement
constexpr int kDefaultScreenWidth = 640;
constexpr int kDefaultScreenHeight = 480;
constexpr int32_t kLastFileEndSentinel = 16777215;  // file end entry 99 before a text load
constexpr int kMaxArrayDimensions = 20;
constexpr int kMaxArrays = 4096;
constexpr int64_t kMaxArrayElements = int64_t{1} << 24;  // 64 MiB of elements at most
constexpr int kMaxAliases = 10000;
constexpr int kMaxNumberDigits = 18;   // a literal of 19 digits is an error
constexpr int kMaxStringValue = 2047;  // bytes of a string read as an argument
constexpr int kMaxNestingDepth = 200;  // nested operands, brackets and parentheses
constexpr int kMaxLoggedNames = 10000;  // file log and label log
constexpr int kLoopRecordSize = 4;      // call stack entries of one for loop
constexpr int32_t kNoLimit = -1;

}  // namespace mavelt
