#pragma once

// Byte classes, number readers and the string hash that every folder shares, the platform layer
// included. Nothing here depends on the C locale: the engine's bytes are Shift-JIS, and a
// locale's idea of a letter or a blank must not change how a script or a file name reads.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mavelt {

constexpr bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
constexpr bool IsAsciiUpper(unsigned char c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool IsAsciiLower(unsigned char c) {
  return c >= 'a' && c <= 'z';
}
constexpr bool IsAsciiLetter(unsigned char c) {
  return IsAsciiUpper(c) || IsAsciiLower(c);
}
// The blanks of the C library's number readers: space, tab, line feed, vertical tab, form feed
// and carriage return.
constexpr bool IsCSpace(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr char ToAsciiLower(char c) {
  return IsAsciiUpper(static_cast<unsigned char>(c)) ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char ToAsciiUpper(char c) {
  return IsAsciiLower(static_cast<unsigned char>(c)) ? static_cast<char>(c - 'a' + 'A') : c;
}

// True for the first byte of a two-byte Shift-JIS character.
constexpr bool IsSjisLead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The longest start of a Shift-JIS text with at most max_bytes bytes that does not end inside a
// two-byte character.
constexpr std::string_view SjisPrefix(std::string_view text, size_t max_bytes) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t step =
        IsSjisLead(static_cast<unsigned char>(text[end])) && end + 1 < text.size() ? 2 : 1;
    if (end + step > max_bytes) break;
    end += step;
  }
  return text.substr(0, end);
}

// Every character of the text (stepping two bytes at a time) begins with a lead byte: the test
// of an entry that must be all full-width.
constexpr bool IsAllDoubleByte(std::string_view text) {
  for (size_t i = 0; i < text.size(); i += 2) {
    if (!IsSjisLead(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// Lower case for single-byte letters; two-byte characters stay as they are (their second byte
// may fall in the letter range), so names still match the files they name.
inline std::string LowerSjisLetters(std::string text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsSjisLead(c) && i + 1 < text.size()) {
      ++i;
    } else {
      text[i] = ToAsciiLower(text[i]);
    }
  }
  return text;
}

inline std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToAsciiLower(c);
  return out;
}

// True when `text` ends with `lower_suffix` (given in lower case), single-byte letters compared
// without regard to case.
constexpr bool EndsWithNoCase(std::string_view text, std::string_view lower_suffix) {
  if (text.size() < lower_suffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - lower_suffix.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    if (ToAsciiLower(tail[i]) != lower_suffix[i]) return false;
  }
  return true;
}

// Where the last part of a Windows-style name begins: behind the last `\` or `/` that is not
// the second byte of a two-byte character.
constexpr size_t SjisBaseNameStart(std::string_view name) {
  size_t start = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (IsSjisLead(c) && i + 1 < name.size()) {
      ++i;
    } else if (c == '\\' || c == '/') {
      start = i + 1;
    }
  }
  return start;
}

// The value of a hexadecimal digit in either case, -1 for any other byte.
constexpr int HexDigitValue(unsigned char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Exactly `count` hexadecimal digits at the start of `text` (at most 8), most significant first.
// False when the text is shorter or holds another byte there.
constexpr bool ReadHexDigits(std::string_view text, size_t count, uint32_t& value) {
  if (text.size() < count) return false;
  uint32_t v = 0;
  for (size_t i = 0; i < count; ++i) {
    const int d = HexDigitValue(static_cast<unsigned char>(text[i]));
    if (d < 0) return false;
    v = v << 4 | static_cast<uint32_t>(d);
  }
  value = v;
  return true;
}

// Signed 32-bit arithmetic that wraps around, as the script language's does.
constexpr int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrappingSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t WrappingMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// What a decimal reader does with digits past the 32-bit range.
enum class Overflow {
  Wrap,      // modulo 2 to the 32nd, as the script language's numbers
  Saturate,  // stays at the largest value (a count or a size from a file)
};

// The decimal digits at `pos`, stepped over; no digit reads as 0.
constexpr int32_t ReadDecimalDigits(std::string_view text, size_t& pos, Overflow overflow) {
  uint32_t value = 0;
  constexpr uint32_t kLargest = INT32_MAX;
  for (; pos < text.size() && IsDigit(static_cast<unsigned char>(text[pos])); ++pos) {
    const uint32_t digit = static_cast<uint32_t>(text[pos] - '0');
    if (overflow == Overflow::Wrap) {
      value = value * 10u + digit;
    } else {
      value = value > (kLargest - digit) / 10u ? kLargest : value * 10u + digit;
    }
  }
  return static_cast<int32_t>(value);
}

// An optional sign and the decimal digits behind it at `pos`, stepped over. The sign applies
// after the overflow rule (a saturated negative number is -INT32_MAX).
constexpr int32_t ReadSignedDecimal(std::string_view text, size_t& pos, Overflow overflow) {
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  const int32_t value = ReadDecimalDigits(text, pos, overflow);
  return negative ? WrappingSub(0, value) : value;
}

// The number at the start of a text as the C library's atoi reads it: blanks, an optional sign,
// decimal digits up to the first other byte; no digits give 0.
constexpr int32_t LeadingDecimal(std::string_view text, Overflow overflow = Overflow::Wrap) {
  size_t i = 0;
  while (i < text.size() && IsCSpace(static_cast<unsigned char>(text[i]))) ++i;
  return ReadSignedDecimal(text, i, overflow);
}

// FNV-1a, 32 bits: the one hash of names and words. Readers that hash as they scan use the seed
// and the step.
constexpr uint32_t kFnvSeed = 2166136261u;
constexpr uint32_t FnvStep(uint32_t h, unsigned char c) {
  return (h ^ c) * 16777619u;
}
constexpr uint32_t FnvHash(std::string_view s) {
  uint32_t h = kFnvSeed;
  for (char c : s) h = FnvStep(h, static_cast<unsigned char>(c));
  return h;
}

}  // namespace mavelt
