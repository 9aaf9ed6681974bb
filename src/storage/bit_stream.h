#pragma once

// Bit streams of the archive codecs: bits are taken from successive bytes, the most significant
// bit of each byte first, and an n-bit field is read most significant bit first.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace mavelt {

class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : next_(data), end_(data + size) {}

  // Makes at least count bits (at most 25) available; false when the input ends first.
  bool Need(int count) {
    if (bits_ >= count) return true;
    if (end_ - next_ >= kWordBytes) {
      TopUp();
      return true;
    }
    while (bits_ < count) {
      if (next_ == end_) return false;
      acc_ = (acc_ << 8) | *next_++;
      bits_ += 8;
    }
    return true;
  }
  // Takes count bits that Need made available.
  uint32_t Take(int count) {
    bits_ -= count;
    return static_cast<uint32_t>(acc_ >> bits_) & ((1u << count) - 1u);
  }
  // Reads count bits; bits past the end of the input read as ones.
  uint32_t ReadOrOnes(int count) {
    if (bits_ < count && end_ - next_ >= kWordBytes) TopUp();
    while (bits_ < count) {
      acc_ = (acc_ << 8) | (next_ != end_ ? *next_++ : 0xFFu);
      bits_ += 8;
    }
    return Take(count);
  }

 private:
  static constexpr ptrdiff_t kWordBytes = 8;

  // Adds whole bytes from one unaligned big-endian load while eight input bytes remain.
  void TopUp() {
    uint64_t word;
    std::memcpy(&word, next_, sizeof(word));
    word = __builtin_bswap64(word);
    int take = (63 - bits_) / 8;
    acc_ = (acc_ << (take * 8)) | (word >> (64 - take * 8));
    next_ += take;
    bits_ += take * 8;
  }

  const uint8_t* next_;
  const uint8_t* end_;
  uint64_t acc_ = 0;
  int bits_ = 0;
};

class BitWriter {
 public:
  void Put(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      current_ = static_cast<uint8_t>((current_ << 1) | ((value >> i) & 1u));
      if (++used_ == 8) {
        bytes_.push_back(current_);
        current_ = 0;
        used_ = 0;
      }
    }
  }
  // Pads the last byte with zero bits and hands the bytes over.
  std::vector<uint8_t> Finish() {
    if (used_ > 0) bytes_.push_back(static_cast<uint8_t>(current_ << (8 - used_)));
    used_ = 0;
    current_ = 0;
    return std::move(bytes_);
  }

 private:
  std::vector<uint8_t> bytes_;
  uint8_t current_ = 0;
  int used_ = 0;
};

}  // namespace mavelt
