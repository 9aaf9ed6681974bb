#pragma once

// One object that both writes and reads the engine's stored records (save games, the global
// variables, the settings record, the read flags, the logs), so that writing and reading go
// through the same code and their field orders cannot drift.
//
// How to give a state struct its Sync:
//   - Put `void Sync(Serializer& s, MyState& state);` in the struct's header, beside it, and
//     list the saved fields once, in record order: `s.Int(state.x); s.String(state.name);`.
//     The same function writes (`Serializer::Writer`) and reads (`Serializer::Reader`).
//   - Keep caches, surfaces' pixels and OS resources out of the saved fields (in a member or
//     struct of their own); they are rebuilt after a load, never serialised.
//   - A field that needs converting (a bool kept as an int, a value stored in another form)
//     goes through a local: `int32_t v = state.flag; s.Int(v); state.flag = v != 0;` or use
//     `Bool`. Never branch on `reading()` to change the field order.
//   - Reading past the end of the input gives 0 and empty strings, and marks the serializer
//     `truncated()`: a truncated record is read as far as it goes, never out of bounds.
//   - The save record (SyncSaveRecord in core/save_state.cpp) lists the subsystems' fields and
//     Syncs in file order. A field whose owner is not built yet stands there as a commented
//     `ReservedInt()`/`ReservedString()`: when you add that state, replace the placeholder
//     with your field (or a call of your struct's Sync), keeping the order.
//   - A command that ends a run of save points and changes saved state (a selection) calls
//     SettleSavePoint first, so that the save point keeps the state from before it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mavelt {

class Serializer {
 public:
  // Writes: appends to out.
  static Serializer Writer(std::vector<uint8_t>& out) { return Serializer(&out, {}); }
  // Reads: consumes input, which must outlive the serializer.
  static Serializer Reader(std::span<const uint8_t> input) { return Serializer(nullptr, input); }

  bool writing() const { return out_ != nullptr; }
  bool reading() const { return out_ == nullptr; }
  // A read wanted more bytes than the input held.
  bool truncated() const { return truncated_; }
  // A value read makes no sense (a count beyond its table); set by the Sync that found it.
  // The record is damaged and should be refused.
  bool damaged() const { return damaged_; }
  void MarkDamaged() { damaged_ = true; }
  // Bytes of input not consumed yet (0 when writing).
  size_t remaining() const { return in_.size() - pos_; }

  // 32-bit signed, little-endian; missing input reads as 0.
  void Int(int32_t& value);
  // An int that is 0 or 1 when written; any non-zero value reads as true.
  void Bool(bool& value);
  // The bytes of the text and one NUL. A string cut short by the end of the input keeps the
  // bytes that are there.
  void String(std::string& value);
  // Raw bytes: all of them when writing; when reading, as many as the input still holds, up to
  // the size of `bytes` (the rest are left as they are).
  void Bytes(std::vector<uint8_t>& bytes);
  // A decimal number and a line feed ("%d\n"). Reading takes the text up to the line feed (or
  // the end) as atoi would, a number beyond int32 saturating (LeadingDecimal).
  void DecimalLine(int32_t& value);
  // A double quote, the bytes each combined by exclusive-or with key, a double quote. Reading
  // returns false (and consumes nothing) when the next byte is not a double quote, or when
  // the closing quote is missing.
  bool Quoted(std::string& value, uint8_t key);
  // Fields of a layout that the engine does not keep: written as 0 or empty, read and dropped.
  void ReservedInt();
  void ReservedString();

 private:
  Serializer(std::vector<uint8_t>* out, std::span<const uint8_t> input) : out_(out), in_(input) {}
  bool HasInput(size_t n);

  std::vector<uint8_t>* out_ = nullptr;
  std::span<const uint8_t> in_;
  size_t pos_ = 0;
  bool truncated_ = false;
  bool damaged_ = false;
};

}  // namespace mavelt
