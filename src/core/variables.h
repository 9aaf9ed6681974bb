#pragma once

// The stores that scripts compute with: numeric and string variables with their value limits,
// arrays, and numeric and string aliases.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/chars.h"
#include "core/limits.h"

namespace mavelt {

// Hash for string keys looked up by string_view without building a std::string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return FnvHash(s); }
};
template <typename Value>
using NameMap = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;

struct ArrayRecord {
  int32_t number = 0;
  std::vector<int32_t> highest;   // highest index of each dimension
  std::vector<int32_t> elements;  // row-major
};

// A named constant, in definition order.
template <typename Value>
struct AliasTable {
  std::vector<std::pair<std::string, Value>> entries;
  NameMap<int32_t> index;  // name -> entry

  const Value* Find(std::string_view name) const {
    auto it = index.find(name);
    return it == index.end() ? nullptr : &entries[it->second].second;
  }
  void Add(std::string_view name, Value value) {
    index.emplace(std::string(name), static_cast<int32_t>(entries.size()));
    entries.emplace_back(std::string(name), std::move(value));
  }
  void Clear() {
    entries.clear();
    index.clear();
  }
};

struct Variables {
  std::array<int32_t, kVariableCount> numeric{};
  std::array<std::string, kVariableCount> strings{};
  // Variables from this number up are global and persistent.
  int32_t firstGlobal = kDefaultFirstGlobal;

  // Value limits; an upper limit of -1 means no limits at all.
  std::array<int32_t, kVariableCount> lowerLimit{};
  std::array<int32_t, kVariableCount> upperLimit{};
  // The variable numbers whose upper limit is not -1, so that applying the limits after a
  // command costs nothing while no limit is set.
  std::vector<int32_t> limited;

  std::vector<ArrayRecord> arrays;
  std::unordered_map<int32_t, int32_t> arrayIndex;  // array number -> first record

  AliasTable<int32_t> numAliases;
  AliasTable<std::string> strAliases;

  Variables() { ResetLimits(); }

  void ClearLocal() {
    int32_t border =
        firstGlobal < 0 ? 0 : (firstGlobal > kVariableCount ? kVariableCount : firstGlobal);
    for (int32_t i = 0; i < border; ++i) {
      numeric[i] = 0;
      strings[i].clear();
    }
  }
  void ClearAll() {
    numeric.fill(0);
    for (auto& s : strings) s.clear();
  }
  // Engine start: no limits, no arrays, no aliases.
  void ResetTables();
  void ResetLimits();
  void SetLimits(int32_t variable, int32_t lower, int32_t upper);
  // Re-checks every limited variable against its limits.
  void ApplyLimits() {
    for (int32_t v : limited) {
      int32_t& value = numeric[v];
      if (value > upperLimit[v]) value = upperLimit[v];
      if (value < lowerLimit[v]) value = lowerLimit[v];
    }
  }
  const ArrayRecord* FindArray(int32_t number) const {
    auto it = arrayIndex.find(number);
    return it == arrayIndex.end() ? nullptr : &arrays[it->second];
  }
  ArrayRecord* FindArray(int32_t number) {
    auto it = arrayIndex.find(number);
    return it == arrayIndex.end() ? nullptr : &arrays[it->second];
  }
};

class Serializer;
// Saved with a game: variables below the global border, each its number then its text.
void SyncLocalVariables(Serializer& s, Variables& vars);
// Saved with a game: every element of every declared array, arrays in declaration order.
void SyncArrayElements(Serializer& s, Variables& vars);

}  // namespace mavelt
