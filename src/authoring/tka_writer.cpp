/*
 * Builds a whole TKA archive in memory. A first pass checks the names and adds up the sizes,
 * because the header holds the start of the data area and is written before the directory; the
 * directory and the data then follow in the same entry order. An empty result means the entries do
 * not fit the format.
 */
#include "authoring/tka_writer.h"

#include "storage/archive.h"

namespace mavelt {

namespace {

constexpr size_t kMaxEntries = 65535;
constexpr size_t kHeaderSize = 6;
constexpr size_t kEntryFixedSize = 1 + 1 + 4 + 4 + 4;  // NUL, kind, three sizes

// High byte first: 258 becomes 0, 0, 1, 2.
void Put32(std::vector<uint8_t>& out, uint64_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

std::vector<uint8_t> BuildTkaArchive(const std::vector<TkaFileEntry>& entries, size_t leading) {
  if (entries.size() > kMaxEntries) return {};
  size_t directory = kHeaderSize;
  uint64_t data_size = 0;
  for (const TkaFileEntry& e : entries) {
    // A NUL ends the name in the directory, so a name cannot contain one.
    if (e.name.size() > kMaxArchiveNameLength || e.name.find('\0') != std::string::npos) return {};
    directory += e.name.size() + kEntryFixedSize;
    data_size += e.stored.size();
  }
  // B counts from the count field, so the data area starts right after the directory.
  uint64_t base = directory;
  // This bound also keeps each offset and stored size within 32 bits.
  if (base + data_size > UINT32_MAX) return {};
  std::vector<uint8_t> out(leading, 0);
  out.reserve(leading + directory + data_size);
  out.push_back(static_cast<uint8_t>(entries.size() >> 8));
  out.push_back(static_cast<uint8_t>(entries.size()));
  Put32(out, base);
  uint64_t offset = 0;
  for (const TkaFileEntry& e : entries) {
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.push_back(0);
    out.push_back(e.kind);
    Put32(out, offset);
    Put32(out, e.stored.size());
    Put32(out, e.unpackedSize);
    offset += e.stored.size();
  }
  for (const TkaFileEntry& e : entries) out.insert(out.end(), e.stored.begin(), e.stored.end());
  return out;
}

}  // namespace mavelt
