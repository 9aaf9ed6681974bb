#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mavelt {

// SHA-256 of a byte range as 64 lower-case hexadecimal digits.
std::string Sha256Hex(const void* data, size_t size);

}  // namespace mavelt
