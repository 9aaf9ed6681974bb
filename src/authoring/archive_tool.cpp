#include "authoring/archive_tool.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "authoring/tka_writer.h"
#include "base/chars.h"
#include "graphics/bmp.h"
#include "graphics/spb_surface.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "storage/archive.h"
#include "storage/lzss.h"
#include "storage/spb.h"

namespace mavelt {

namespace {

// Only uncompressed 24-bit BMP pictures are SPB-coded; other depths stay as they are.
constexpr size_t kBmpBitCountOffset = 28;
constexpr size_t kBmpCompressionOffset = 30;
constexpr size_t kBmpHeadersSize = 54;
bool IsPlain24BitBmp(const std::vector<uint8_t>& d) {
  if (d.size() < kBmpHeadersSize || d[0] != 'B' || d[1] != 'M') return false;
  uint32_t compression = d[kBmpCompressionOffset] | d[kBmpCompressionOffset + 1] << 8 |
                         d[kBmpCompressionOffset + 2] << 16 |
                         uint32_t{d[kBmpCompressionOffset + 3]} << 24;
  return d[kBmpBitCountOffset] == 24 && d[kBmpBitCountOffset + 1] == 0 && compression == 0;
}

namespace fs = std::filesystem;

constexpr std::string_view kBmpExtension = ".bmp";

struct Listed {
  std::string name;  // as stored (Shift-JIS)
  uint8_t kind;
  uint64_t position;  // in the file: leading bytes + B + offset
  uint32_t storedSize;
  uint32_t unpackedSize;
};

bool ReadEntries(const std::vector<uint8_t>& archive, size_t leading, std::vector<Listed>& out,
                 std::string& error) {
  uint32_t base = 0;
  bool intact =
      ReadTkaDirectory(archive.data(), archive.size(), leading, base, [&](const TkaEntry& e) {
        out.push_back({std::string(e.name), e.kind, 0, e.storedSize, e.unpackedSize});
        out.back().position = uint64_t{leading} + base + e.offset;
        return true;
      });
  if (!intact) error = "damaged archive directory";
  return intact;
}

// The stored name as a relative host path (UTF-8, `/`), or empty when it would leave its folder.
std::string HostRelativeName(const std::string& name) {
  if (!IsSafeResourceName(name)) return {};
  std::string out;
  std::string part;
  auto flush = [&]() {
    if (part.empty() || part == ".") {
      part.clear();
      return true;
    }
    std::string host = SjisToUtf8(part);
    if (host == ".." || host.find('/') != std::string::npos) return false;
    if (!out.empty()) out += '/';
    out += host;
    part.clear();
    return true;
  };
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (IsSjisLead(c) && i + 1 < name.size()) {
      part += name[i];
      part += name[++i];
    } else if (c == '\\' || c == '/') {
      if (!flush()) return {};
    } else {
      part += name[i];
    }
  }
  if (!flush()) return {};
  return out;
}

// `/` to `\` and single-byte letters lowered; double-byte characters are kept whole, so that
// extracted names stay as they were.
std::string ArchiveEntryName(std::string name) {
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (IsSjisLead(c) && i + 1 < name.size()) {
      ++i;
    } else if (c == '/') {
      name[i] = '\\';
    } else {
      name[i] = ToAsciiLower(name[i]);
    }
  }
  return name;
}

bool HasBmpExtension(std::string_view name) {
  return EndsWithNoCase(name, kBmpExtension);
}

const char* KindName(uint8_t kind) {
  switch (kind) {
    case kArchiveStored:
      return "stored";
    case kArchiveSpb:
      return "spb";
    case kArchiveLzss:
      return "lzss";
    default:
      return "unknown";
  }
}

}  // namespace

bool ListArchive(const std::vector<uint8_t>& archive, size_t leading, std::string& listing,
                 std::string& error) {
  std::vector<Listed> entries;
  bool intact = ReadEntries(archive, leading, entries, error);
  for (const Listed& e : entries) {
    std::string name = SjisToUtf8(e.name);
    std::replace(name.begin(), name.end(), '\\', '/');
    listing += name + "\t" + KindName(e.kind) + "\t" + std::to_string(e.storedSize) + "\t" +
               std::to_string(e.unpackedSize) + "\n";
  }
  return intact;
}

bool ExtractArchive(const std::vector<uint8_t>& archive, size_t leading, const std::string& dir,
                    std::string& error) {
  std::vector<Listed> entries;
  bool ok = ReadEntries(archive, leading, entries, error);
  for (const Listed& e : entries) {
    std::string relative = HostRelativeName(e.name);
    if (relative.empty()) {
      error += "refused entry name: " + SjisToUtf8(e.name) + "\n";
      ok = false;
      continue;
    }
    // The entry's bytes as far as the file holds them.
    uint64_t start = std::min<uint64_t>(e.position, archive.size());
    uint32_t length = e.kind == kArchiveStored ? e.unpackedSize : e.storedSize;
    uint64_t end = std::min<uint64_t>(start + length, archive.size());
    const uint8_t* data = archive.data() + start;
    size_t size = static_cast<size_t>(end - start);
    std::vector<uint8_t> content;
    if (e.kind == kArchiveStored) {
      content.assign(data, data + size);
    } else if (e.kind == kArchiveSpb) {
      Surface picture;
      if (!DecodeSpb(data, size, picture)) {
        error += "bad SPB picture: " + relative + "\n";
        ok = false;
        continue;
      }
      content = EncodeBmp(picture);
      if (!HasBmpExtension(relative)) relative += kBmpExtension;
    } else {
      content = DecodeLzss(data, size);
    }
    fs::path target = fs::path(dir) / relative;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (!WriteHostFileAtomic(target.string(), content.data(), content.size())) {
      error += "cannot write " + target.string() + "\n";
      ok = false;
    }
  }
  return ok;
}

bool PackFolder(const std::string& dir, const PackOptions& options, std::vector<uint8_t>& archive,
                std::string& error) {
  std::vector<std::pair<std::string, fs::path>> files;  // archive name, host path
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::error_code same_ec;
    if (!options.exclude.empty() && fs::equivalent(it->path(), options.exclude, same_ec)) continue;
    std::string relative = fs::relative(it->path(), dir).generic_string();
    std::string name = Utf8ToSjis(relative);
    if (SjisToUtf8(name) != relative) {
      error = "name has no Shift-JIS form: " + relative;
      return false;
    }
    name = ArchiveEntryName(name);
    if (name.size() > kMaxArchiveNameLength) {
      error = "name longer than 255 bytes: " + relative;
      return false;
    }
    files.emplace_back(std::move(name), it->path());
  }
  if (ec) {
    error = "cannot read " + dir + ": " + ec.message();
    return false;
  }
  std::sort(files.begin(), files.end());
  std::vector<TkaFileEntry> entries;
  std::set<std::string> seen;
  for (const auto& [name, path] : files) {
    if (!seen.insert(name).second) {
      error = "two files share the name " + SjisToUtf8(name);
      return false;
    }
    auto data = ReadHostFile(path.string());
    if (!data) {
      error = "cannot read " + path.string();
      return false;
    }
    TkaFileEntry entry{name, kArchiveStored, {}, static_cast<uint32_t>(data->size())};
    bool bmp = HasBmpExtension(name);
    Surface picture;
    if (options.spb && bmp && IsPlain24BitBmp(*data) &&
        DecodeBmp(data->data(), data->size(), picture)) {
      entry.kind = kArchiveSpb;
      entry.stored = EncodeSpb(picture);
    }
    if (entry.kind == kArchiveStored && options.lzss) {
      std::vector<uint8_t> coded = EncodeLzss(data->data(), data->size());
      // The picture loader reads BMP entries only when they are coded.
      if (coded.size() < data->size() || bmp) {
        entry.kind = kArchiveLzss;
        entry.stored = std::move(coded);
      }
    }
    if (entry.kind == kArchiveStored) entry.stored = std::move(*data);
    entries.push_back(std::move(entry));
  }
  archive = BuildTkaArchive(entries, options.leading);
  if (archive.empty()) {
    error = "too many files or too much data for one archive";
    return false;
  }
  return true;
}

}  // namespace mavelt
