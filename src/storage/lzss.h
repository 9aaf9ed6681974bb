#pragma once

// LZSS, the archives' general-purpose code: a bit stream (most significant bit first) of tokens,
// a 1 bit and an 8-bit literal, or a 0 bit, an 8-bit window position and a 4-bit count (2 to 17
// bytes copied byte by byte from a 256-byte window). The window starts with spaces in 0..238 and
// the write position at 239. Decoding ends when a fresh input byte is needed and none is left.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace mavelt {

constexpr size_t kLzssWindowSize = 256;
constexpr size_t kLzssWindowStart = 239;
constexpr uint8_t kLzssWindowFill = 0x20;
constexpr size_t kLzssMinMatch = 2;
constexpr size_t kLzssMaxMatch = 17;

// Decodes size input bytes into out, writing at most capacity bytes (the rest of the stream is
// dropped). Returns the number of bytes written.
size_t DecodeLzss(const uint8_t* data, size_t size, uint8_t* out, size_t capacity);

// Decodes the whole stream, handing the output to sink in chunks; a sink that returns false
// stops the decode. Returns the number of bytes handed over.
using LzssSink = std::function<bool(const uint8_t* bytes, size_t count)>;
size_t DecodeLzss(const uint8_t* data, size_t size, const LzssSink& sink);

// Decodes the whole stream into a vector.
std::vector<uint8_t> DecodeLzss(const uint8_t* data, size_t size);

// Encodes bytes so that DecodeLzss gives them back exactly (greedy longest match; copies only
// read window positions that are spaces or already written).
std::vector<uint8_t> EncodeLzss(const uint8_t* data, size_t size);

}  // namespace mavelt
