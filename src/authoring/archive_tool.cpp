/*
 * Lists, unpacks and builds TKA archives held in memory. Listing and extraction both start from
 * ReadEntries, which flattens the directory into entries with absolute positions; extraction then
 * checks each name and length, decodes by kind and writes beneath the target folder while counting
 * the output against a limit. Packing goes the other way: it turns host names into archive names,
 * sorts them, picks a coding for each file and hands the entries to BuildTkaArchive. Extraction
 * skips a bad entry and goes on, while packing gives up at the first error.
 */
#include "authoring/archive_tool.h"

#include <algorithm>
#include <optional>
#include <set>

#include "authoring/tka_writer.h"
#include "base/chars.h"
#include "graphics/bmp.h"
#include "graphics/spb_surface.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/tree_output.h"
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
  // The size test comes first because the fields read below reach up to byte 33.
  if (d.size() < kBmpHeadersSize || d[0] != 'B' || d[1] != 'M') return false;
  // The field is little-endian; the top byte is widened to unsigned before the shift so that it
  // cannot run into the sign bit of an int.
  uint32_t compression = d[kBmpCompressionOffset] | d[kBmpCompressionOffset + 1] << 8 |
                         d[kBmpCompressionOffset + 2] << 16 |
                         uint32_t{d[kBmpCompressionOffset + 3]} << 24;
  return d[kBmpBitCountOffset] == 24 && d[kBmpBitCountOffset + 1] == 0 && compression == 0;
}

constexpr std::string_view kBmpExtension = ".bmp";

struct Listed {
  std::string name;  // as stored (Shift-JIS)
  uint8_t kind;
  uint64_t position;  // in the file: leading bytes + B + offset
  uint32_t storedSize;
  uint32_t unpackedSize;
};

// Entries handed over before damage is found stay in out, so the callers can still list or extract
// them while reporting failure.
bool ReadEntries(const std::vector<uint8_t>& archive, size_t leading, std::vector<Listed>& out,
                 std::string& error) {
  uint32_t base = 0;
  bool intact =
      ReadTkaDirectory(archive.data(), archive.size(), leading, base, [&](const TkaEntry& e) {
        out.push_back({std::string(e.name), e.kind, 0, e.storedSize, e.unpackedSize});
        // The sum is taken in 64 bits because base and offset can together pass 32. With 1 leading
        // byte, base 100 and offset 20, the data starts at 121.
        out.back().position = uint64_t{leading} + base + e.offset;
        return true;
      });
  if (!intact) error = "damaged archive directory";
  return intact;
}

// The stored name's parts as host names (UTF-8), or nothing when it would leave its folder.
std::optional<std::vector<std::string>> HostNameParts(const std::string& name) {
  if (!IsSafeResourceName(name)) return std::nullopt;
  std::vector<std::string> parts;
  std::string part;
  // Ends one part. Empty parts and `.` are dropped, so `a\.\b` gives `a` and `b`.
  auto flush = [&]() {
    if (part.empty() || part == ".") {
      part.clear();
      return true;
    }
    std::string host = SjisToUtf8(part);
    // Checked again after the conversion, since it is the UTF-8 form that reaches the host's file
    // system.
    if (host == ".." || host.find('/') != std::string::npos) return false;
    parts.push_back(std::move(host));
    part.clear();
    return true;
  };
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // Both bytes are taken together: the second byte of a double-byte character can be 0x5C, the
    // code of `\`, and would otherwise split the name.
    if (IsSjisLead(c) && i + 1 < name.size()) {
      part += name[i];
      part += name[++i];
    } else if (c == '\\' || c == '/') {
      if (!flush()) return std::nullopt;
    } else {
      part += name[i];
    }
  }
  // The last part has no separator behind it, so it is flushed here. A name with no parts left,
  // such as `.\`, is refused.
  if (!flush() || parts.empty()) return std::nullopt;
  return parts;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr uint64_t kBmpFileHeadersSize = 54;  // file header and BITMAPINFOHEADER of EncodeBmp

// `/` to `\` and single-byte letters lowered; double-byte characters are kept whole, so that
// extracted names stay as they were.
std::string ArchiveEntryName(std::string name) {
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (IsSjisLead(c) && i + 1 < name.size()) {
      // The second byte can equal a capital letter: lowering 0x83 0x41 to 0x83 0x61 would make it
      // another character.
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

// The extension of an archive name (after the last `.` of its last part), lower case.
std::string ExtensionOf(std::string_view name) {
  // Cutting the folders off first keeps their dots out: `v1.2\readme` has no extension.
  const std::string_view base = name.substr(SjisBaseNameStart(name));
  const size_t dot = base.rfind('.');
  return dot == std::string_view::npos ? std::string() : LowerAscii(base.substr(dot + 1));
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
    // Done after the conversion, because in UTF-8 a `\` byte is never part of a longer character,
    // as it can be in Shift-JIS.
    std::replace(name.begin(), name.end(), '\\', '/');
    listing += name + "\t" + KindName(e.kind) + "\t" + std::to_string(e.storedSize) + "\t" +
               std::to_string(e.unpackedSize) + "\n";
  }
  return intact;
}

bool ExtractArchive(const std::vector<uint8_t>& archive, const ExtractOptions& options,
                    const std::string& dir, std::string& error) {
  std::vector<Listed> entries;
  bool ok = ReadEntries(archive, options.leading, entries, error);
  // ReadEntries sets its message without a line end; the lines of skipped entries follow it.
  if (!ok) error += "\n";
  // By default a 10 MiB archive may give 1 GiB, since 16 times its size is only 160 MiB; a 100 MiB
  // archive may give 1600 MiB.
  const uint64_t limit =
      options.maxOutputBytes != 0
          ? options.maxOutputBytes
          : std::max(kMinDefaultExtractBytes, kDefaultExpansion * uint64_t{archive.size()});
  uint64_t written = 0;
  for (const Listed& e : entries) {
    std::optional<std::vector<std::string>> parts = HostNameParts(e.name);
    if (!parts) {
      error += "refused entry name: " + SjisToUtf8(e.name) + "\n";
      ok = false;
      continue;
    }
    const std::string shown = Joined(*parts);
    // The entry's bytes, which must all be in the file.
    const uint64_t length = e.kind == kArchiveStored ? e.unpackedSize : e.storedSize;
    // A position past the end counts as 0 bytes, which also keeps the subtraction from wrapping.
    // In a 100-byte archive, an entry of 20 bytes at 90 has 10 and is skipped.
    const uint64_t have =
        e.position >= archive.size() ? 0 : std::min<uint64_t>(length, archive.size() - e.position);
    if (have < length) {
      error += shown + ": cut short by the end of the archive (" + std::to_string(have) + " of " +
               std::to_string(length) + " bytes); not written\n";
      ok = false;
      continue;
    }
    const uint8_t* data = archive.data() + e.position;
    const size_t size = static_cast<size_t>(length);
    // Output that exactly reaches the limit is still allowed.
    auto passes = [&](uint64_t more) { return written + more > limit; };
    // Ends the whole extraction, unlike the skips around it; files already written stay.
    auto stop = [&] {
      error += "stopped before " + shown + ": the output would pass " +
               std::to_string(limit / kMiB) + " MiB (raise the limit with --max-output MIB)\n";
      return false;
    };
    std::vector<uint8_t> content;
    if (e.kind == kArchiveStored) {
      if (passes(size)) return stop();
      content.assign(data, data + size);
    } else if (e.kind == kArchiveSpb) {
      // The BMP's size is known from the stream's first bytes: a picture that would pass the
      // limit is not decoded at all.
      int32_t width = 0;
      int32_t height = 0;
      // When the size cannot be read, the entry goes on to DecodeSpb, whose failure skips it as
      // damaged.
      if (ReadSpbSize(data, size, width, height) &&
          passes(kBmpFileHeadersSize +
                 uint64_t{static_cast<uint32_t>(Surface::StrideFor(width, 24))} *
                     static_cast<uint32_t>(height))) {
        return stop();
      }
      Surface picture;
      if (!DecodeSpb(data, size, picture)) {
        error += shown + ": damaged SPB picture; not written\n";
        ok = false;
        continue;
      }
      content = EncodeBmp(picture);
      if (passes(content.size())) return stop();
      // The content is now a BMP file, so a name without that extension gets it added; messages
      // keep the name without it.
      if (!HasBmpExtension(parts->back())) parts->back() += kBmpExtension;
    } else {
      // LZSS (and unknown kinds, as the engine reads them), decoded no further than the limit.
      bool over = false;
      // The limit is tested on the bytes as they are decoded, not on the unpacked size in the
      // directory. Returning false ends the decoding before the piece is added.
      DecodeLzss(data, size, [&](const uint8_t* bytes, size_t count) {
        if (passes(content.size() + count)) {
          over = true;
          return false;
        }
        content.insert(content.end(), bytes, bytes + count);
        return true;
      });
      if (over) return stop();
    }
    std::string why;
    if (!WriteFileBeneath(dir, *parts, content.data(), content.size(), &why)) {
      error += why + "\n";
      ok = false;
      continue;
    }
    // Only files that were written count towards the limit.
    written += content.size();
  }
  return ok;
}

std::string UnreadableCoding(const std::string& extension, EntryCoding coding) {
  const bool bmp = extension == "bmp";
  const bool onlyStored =
      extension == "jpg" || extension == "jpeg" || extension == "ogg" || extension == "mp3";
  if (bmp && coding == EntryCoding::Stored) {
    return "the engine refuses BMP entries stored plain (use lzss or spb)";
  }
  // This comes before the SPB test below, so that a `.jpg` forced to SPB is told it must be
  // stored.
  if (onlyStored && coding != EntryCoding::Stored) {
    return "the engine reads ." + extension + " entries only stored";
  }
  if (!bmp && coding == EntryCoding::Spb) return "only BMP pictures can be SPB-coded";
  return {};
}

bool PackFolder(const std::string& dir, const PackOptions& options, std::vector<uint8_t>& archive,
                std::string& error) {
  std::vector<ListedFile> listed;
  if (!ListFilesBeneath(dir, options.exclude, listed, &error)) return false;
  std::vector<std::pair<std::string, std::string>> files;  // archive name, host path
  for (ListedFile& file : listed) {
    const std::string& relative = file.relative;
    std::string name = Utf8ToSjis(relative);
    // A character without a Shift-JIS form does not survive the way there and back, so comparing
    // the two names finds it.
    if (SjisToUtf8(name) != relative) {
      error = "name has no Shift-JIS form: " + relative;
      return false;
    }
    name = ArchiveEntryName(name);
    // The length is counted in Shift-JIS bytes, as stored, not in the host's UTF-8.
    if (name.size() > kMaxArchiveNameLength) {
      error = "name longer than 255 bytes: " + relative;
      return false;
    }
    files.emplace_back(std::move(name), std::move(file.path));
  }
  // Sorting by archive name makes the entry order independent of the order in which the files were
  // listed.
  std::sort(files.begin(), files.end());
  std::vector<TkaFileEntry> entries;
  std::set<std::string> seen;
  for (const auto& [name, path] : files) {
    // `A.txt` and `a.txt` both become `a.txt`; a second entry of the same name is refused, not
    // dropped.
    if (!seen.insert(name).second) {
      error = "two files share the name " + SjisToUtf8(name);
      return false;
    }
    auto data = ReadHostFile(path);
    if (!data) {
      error = "cannot read " + path;
      return false;
    }
    // The unpacked size is fixed here from the file itself and stays the same whatever coding is
    // chosen below.
    TkaFileEntry entry{name, kArchiveStored, {}, static_cast<uint32_t>(data->size())};
    const std::string ext = ExtensionOf(name);
    const bool bmp = ext == "bmp";
    auto forced = options.forced.find(ext);
    EntryCoding coding = bmp ? EntryCoding::Lzss : EntryCoding::Stored;
    if (bmp && options.spb) coding = EntryCoding::Spb;
    // A forced coding overrides both the default and options.spb. SPB forced on a file that is not
    // a BMP passes the next block by and is refused after it.
    if (forced != options.forced.end()) coding = forced->second;
    Surface picture;
    if (coding == EntryCoding::Spb && bmp) {
      if (IsPlain24BitBmp(*data) && DecodeBmp(data->data(), data->size(), picture)) {
        entry.kind = kArchiveSpb;
        entry.stored = EncodeSpb(picture);
      } else {
        coding = EntryCoding::Lzss;  // a BMP of another depth: the engine reads it LZSS-coded
      }
    }
    // Tested after the fallback to LZSS, so that it judges the coding really used.
    if (std::string why = UnreadableCoding(ext, coding); !why.empty()) {
      error = SjisToUtf8(name) + ": " + why;
      return false;
    }
    if (coding == EntryCoding::Lzss) {
      entry.kind = kArchiveLzss;
      entry.stored = EncodeLzss(data->data(), data->size());
    } else if (coding == EntryCoding::Stored && options.lzss && forced == options.forced.end() &&
               UnreadableCoding(ext, EntryCoding::Lzss).empty()) {
      // Optional coding is kept only when it saves space: 100 bytes that code to 100 stay stored.
      // An extension with a forced coding does not come here.
      std::vector<uint8_t> coded = EncodeLzss(data->data(), data->size());
      if (coded.size() < data->size()) {
        entry.kind = kArchiveLzss;
        entry.stored = std::move(coded);
      }
    }
    // The file's bytes are moved out last, since the coders above still read them.
    if (entry.kind == kArchiveStored) entry.stored = std::move(*data);
    entries.push_back(std::move(entry));
  }
  archive = BuildTkaArchive(entries, options.leading);
  // Empty can only mean refusal: even a folder without files gives the six header bytes.
  if (archive.empty()) {
    error = "too many files or too much data for one archive";
    return false;
  }
  return true;
}

}  // namespace mavelt
