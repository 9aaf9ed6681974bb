/*
 * Decodes and encodes the LZSS bit stream over a 256-byte window. Both directions start from
 * ResetWindow and append each output byte at w, so a position in a token means the same bytes on
 * either side. Window indices are uint8_t and wrap from 255 to 0 by themselves, which ties them to
 * this window size. The sink and vector decoders share Decode, while the fixed-buffer decoder has
 * its own loop; a change to the token layout has to reach both loops and EncodeLzss.
 */
#include "storage/lzss.h"

#include <array>
#include <cstring>

#include "storage/bit_stream.h"

namespace mavelt {

namespace {

constexpr int kFlagBits = 1;
constexpr int kLiteralBits = 8;
constexpr int kPositionBits = 8;
constexpr int kCountBits = 4;
constexpr size_t kSinkChunk = 65536;

using Window = std::array<uint8_t, kLzssWindowSize>;

void ResetWindow(Window& window) {
  // Positions past the spaces are cleared too: streams of the encoder never read them unwritten.
  window.fill(0);
  std::memset(window.data(), kLzssWindowFill, kLzssWindowStart);
}

// The decode loop; emit(c) takes one output byte and returns false to stop.
template <class Emit>
void Decode(const uint8_t* data, size_t size, Emit&& emit) {
  Window window;
  ResetWindow(window);
  uint8_t w = static_cast<uint8_t>(kLzssWindowStart);
  BitReader in(data, size);
  for (;;) {
    if (!in.Need(kFlagBits)) return;
    if (in.Take(kFlagBits)) {
      if (!in.Need(kLiteralBits)) return;
      uint8_t c = static_cast<uint8_t>(in.Take(kLiteralBits));
      if (!emit(c)) return;
      window[w++] = c;
    } else {
      // The encoder's padding ends here: at most 7 zero bits read as a copy flag and too few
      // position bits, so nothing is output.
      if (!in.Need(kPositionBits + kCountBits)) return;
      uint8_t p = static_cast<uint8_t>(in.Take(kPositionBits));
      uint32_t count = in.Take(kCountBits) + kLzssMinMatch;
      // Byte by byte, because source and target may overlap: with w = 240, p = 239 and count 5,
      // the last byte written is repeated five times.
      for (uint32_t i = 0; i < count; ++i) {
        uint8_t c = window[p++];
        if (!emit(c)) return;
        window[w++] = c;
      }
    }
  }
}

}  // namespace

size_t DecodeLzss(const uint8_t* data, size_t size, uint8_t* out, size_t capacity) {
  // The same loop as Decode, with the capacity test once a token where it cannot be reached.
  Window window;
  ResetWindow(window);
  uint8_t w = static_cast<uint8_t>(kLzssWindowStart);
  BitReader in(data, size);
  size_t written = 0;
  while (written < capacity) {
    // Gathers a whole copy token (13 bits) at once, so the later Need calls return at their first
    // test. A failed Need keeps the bits it gathered, so a final 9-bit literal is still decoded.
    if (!in.Need(kFlagBits + kPositionBits + kCountBits)) {
      // Near the end: the token-by-token reads decide where the stream stops.
      if (!in.Need(kFlagBits)) break;
    }
    if (in.Take(kFlagBits)) {
      if (!in.Need(kLiteralBits)) break;
      uint8_t c = static_cast<uint8_t>(in.Take(kLiteralBits));
      out[written++] = c;
      window[w++] = c;
    } else {
      if (!in.Need(kPositionBits + kCountBits)) break;
      uint8_t p = static_cast<uint8_t>(in.Take(kPositionBits));
      size_t count = in.Take(kCountBits) + kLzssMinMatch;
      // With capacity 10 and 8 bytes written, a copy of 5 is cut to 2, and the outer loop then
      // ends.
      if (count > capacity - written) count = capacity - written;
      for (size_t i = 0; i < count; ++i) {
        uint8_t c = window[p++];
        out[written++] = c;
        window[w++] = c;
      }
    }
  }
  return written;
}

size_t DecodeLzss(const uint8_t* data, size_t size, const LzssSink& sink) {
  std::array<uint8_t, kSinkChunk> chunk;
  size_t used = 0;
  size_t total = 0;
  bool stopped = false;
  Decode(data, size, [&](uint8_t c) {
    chunk[used++] = c;
    if (used == chunk.size()) {
      // Counted before the sink answers, so the total includes a chunk that the sink refuses.
      total += used;
      stopped = !sink(chunk.data(), used);
      used = 0;
    }
    return !stopped;
  });
  if (!stopped && used > 0) {
    total += used;
    sink(chunk.data(), used);
  }
  return total;
}

std::vector<uint8_t> DecodeLzss(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  // Only a first guess: 13 bits can yield 17 bytes, about ten times the input, and the vector then
  // grows.
  out.reserve(size * 2);
  Decode(data, size, [&](uint8_t c) {
    out.push_back(c);
    return true;
  });
  return out;
}

std::vector<uint8_t> EncodeLzss(const uint8_t* data, size_t size) {
  Window window;
  ResetWindow(window);
  // A position may be copied from once it holds a space or a written byte.
  std::array<bool, kLzssWindowSize> valid{};
  for (size_t i = 0; i < kLzssWindowStart; ++i) valid[i] = true;
  uint8_t w = static_cast<uint8_t>(kLzssWindowStart);
  BitWriter out;
  size_t at = 0;
  while (at < size) {
    size_t limit = std::min(kLzssMaxMatch, size - at);
    size_t best_length = 0;
    uint8_t best_position = 0;
    // Of equally long matches the lowest position wins, and the search stops once the limit is
    // reached.
    for (size_t p = 0; p < kLzssWindowSize && best_length < limit; ++p) {
      if (!valid[p] || window[p] != data[at]) continue;
      size_t length = 0;
      while (length < limit) {
        uint8_t q = static_cast<uint8_t>(p + length);
        // Positions this copy has already written hold the copy's own earlier bytes.
        uint8_t behind = static_cast<uint8_t>(q - w);
        uint8_t c;
        // behind is q's distance past w, modulo 256. After one "a" at 239, w is 240; matching
        // "aaaa" from p = 239 reads the window first, then q = 240 gives behind 0 and takes
        // data[at], as the decoder will.
        if (behind < length) {
          c = data[at + behind];
        } else if (valid[q]) {
          c = window[q];
        } else {
          break;
        }
        if (c != data[at + length]) break;
        ++length;
      }
      if (length > best_length) {
        best_length = length;
        best_position = static_cast<uint8_t>(p);
      }
    }
    size_t step = 1;
    // A two-byte copy costs 13 bits against 18 for two literals; a single byte is cheaper as a
    // literal (9 bits).
    if (best_length >= kLzssMinMatch) {
      out.Put(0, kFlagBits);
      out.Put(best_position, kPositionBits);
      out.Put(static_cast<uint32_t>(best_length - kLzssMinMatch), kCountBits);
      step = best_length;
    } else {
      out.Put(1, kFlagBits);
      out.Put(data[at], kLiteralBits);
    }
    // The window advances only after the search, over literals and copies alike, to match the
    // decoder's state before the next token.
    for (size_t i = 0; i < step; ++i) {
      window[w] = data[at + i];
      valid[w] = true;
      ++w;
    }
    at += step;
  }
  return out.Finish();
}

}  // namespace mavelt
