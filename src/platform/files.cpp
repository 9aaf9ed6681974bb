/*
 * Appending is built on the virtual whole-file read and write, so it follows whatever
 * implementation supplies them; name folding works on the bytes alone and keeps no state.
 */
#include "platform/files.h"

#include "base/chars.h"

namespace mavelt {

namespace {

constexpr unsigned char kUtf8FullWidthLead = 0xEF;
constexpr unsigned char kFullWidthUpperSecond = 0xBC;  // U+FF21..U+FF3A: EF BC A1..BA
constexpr unsigned char kFullWidthLowerSecond = 0xBD;  // U+FF41..U+FF5A: EF BD 81..9A
constexpr unsigned char kFullWidthUpperFirst = 0xA1;
constexpr unsigned char kFullWidthUpperLast = 0xBA;
constexpr unsigned char kFullWidthCaseShift = 0xA1 - 0x81;

}  // namespace

bool Files::AppendOwnFile(const std::string& path, const void* data, size_t size) {
  // A missing file counts as empty. Each call rewrites the whole file, so its cost grows with the
  // file.
  std::vector<uint8_t> all = ReadOwnFile(path).value_or(std::vector<uint8_t>{});
  const auto* p = static_cast<const uint8_t*>(data);
  all.insert(all.end(), p, p + size);
  return WriteOwnFile(path, all.data(), all.size());
}

std::string Files::FoldName(std::string_view utf8) {
  std::string out(utf8);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (IsAsciiUpper(c)) {
      out[i] = ToAsciiLower(out[i]);
    } else if (c == kUtf8FullWidthLead && i + 2 < out.size() &&
               static_cast<unsigned char>(out[i + 1]) == kFullWidthUpperSecond) {
      unsigned char third = static_cast<unsigned char>(out[i + 2]);
      if (third >= kFullWidthUpperFirst && third <= kFullWidthUpperLast) {
        // Full-width A, EF BC A1, becomes EF BD 81: the second byte changes too, and the length
        // stays the same.
        out[i + 1] = static_cast<char>(kFullWidthLowerSecond);
        out[i + 2] = static_cast<char>(third - kFullWidthCaseShift);
      }
      // With the loop's own step this passes the whole three-byte character, letter or not.
      i += 2;
    }
  }
  return out;
}

}  // namespace mavelt
