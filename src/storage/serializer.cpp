/*
 * Each field method holds both directions: it appends to out_ when writing, and otherwise takes
 * bytes from in_ at pos_ and moves pos_ past them. Since pos_ never passes the end of in_, the
 * subtractions that give the remaining length cannot wrap. Running short sets truncated_, which
 * stays set, so a caller can read a whole record and check once at the end.
 */
#include "storage/serializer.h"

#include <algorithm>
#include <string_view>

#include "base/chars.h"

namespace mavelt {

namespace {
constexpr uint8_t kQuote = '"';
constexpr uint8_t kLineFeed = '\n';
}  // namespace

bool Serializer::HasInput(size_t n) {
  if (in_.size() - pos_ >= n) return true;
  truncated_ = true;
  return false;
}

void Serializer::Int(int32_t& value) {
  if (writing()) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out_->push_back(static_cast<uint8_t>(v >> (8 * i)));
    return;
  }
  // A partial tail is used up too: with three bytes left, the value is 0 and later reads find
  // nothing.
  if (!HasInput(4)) {
    pos_ = in_.size();
    value = 0;
    return;
  }
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in_[pos_++]) << (8 * i);
  value = static_cast<int32_t>(v);
}

void Serializer::Bool(bool& value) {
  // When reading, Int overwrites this starting value.
  int32_t v = value ? 1 : 0;
  Int(v);
  value = v != 0;
}

void Serializer::String(std::string& value) {
  if (writing()) {
    out_->insert(out_->end(), value.begin(), value.end());
    out_->push_back(0);
    return;
  }
  // With no NUL left, the rest of the input becomes the text and pos_ stops at the end.
  auto rest = in_.subspan(pos_);
  auto end = std::find(rest.begin(), rest.end(), uint8_t{0});
  value.assign(rest.begin(), end);
  pos_ += static_cast<size_t>(end - rest.begin());
  if (end == rest.end()) {
    truncated_ = true;
  } else {
    ++pos_;
  }
}

// No length is stored, so a reader must size the vector beforehand.
void Serializer::Bytes(std::vector<uint8_t>& bytes) {
  if (writing()) {
    out_->insert(out_->end(), bytes.begin(), bytes.end());
    return;
  }
  size_t n = std::min(bytes.size(), remaining());
  if (n < bytes.size()) truncated_ = true;
  std::copy_n(in_.begin() + static_cast<std::ptrdiff_t>(pos_), n, bytes.begin());
  pos_ += n;
}

void Serializer::DecimalLine(int32_t& value) {
  if (writing()) {
    std::string text = std::to_string(value);
    out_->insert(out_->end(), text.begin(), text.end());
    out_->push_back(kLineFeed);
    return;
  }
  size_t end = pos_;
  while (end < in_.size() && in_[end] != kLineFeed) ++end;
  std::string_view line;
  // The view is built only for a non-empty line; otherwise it stays a default, empty one.
  if (end > pos_) line = {reinterpret_cast<const char*>(in_.data()) + pos_, end - pos_};
  value = LeadingDecimal(line, Overflow::Saturate);
  // A last line without its line feed still gives its number, but counts as truncated.
  if (end == in_.size()) truncated_ = true;
  pos_ = end < in_.size() ? end + 1 : end;
}

bool Serializer::Quoted(std::string& value, uint8_t key) {
  if (writing()) {
    out_->push_back(kQuote);
    for (char c : value) out_->push_back(static_cast<uint8_t>(c) ^ key);
    out_->push_back(kQuote);
    return true;
  }
  if (!HasInput(1) || in_[pos_] != kQuote) return false;
  auto rest = in_.subspan(pos_ + 1);
  // The search runs over the stored bytes, before the key is applied.
  auto end = std::find(rest.begin(), rest.end(), kQuote);
  if (end == rest.end()) {
    truncated_ = true;
    return false;
  }
  value.clear();
  for (auto it = rest.begin(); it != end; ++it) value += static_cast<char>(*it ^ key);
  // Opening quote, text and closing quote: a two-byte text moves pos_ by 4.
  pos_ += 1 + static_cast<size_t>(end - rest.begin()) + 1;
  return true;
}

void Serializer::ReservedInt() {
  int32_t zero = 0;
  Int(zero);
}

void Serializer::ReservedString() {
  std::string empty;
  String(empty);
}

}  // namespace mavelt
