/*
 * Finds a named resource in archives and delivers it as bytes in memory or as a copy in the
 * temporary folder. TKA lookup goes through the index once that is built, else through a scan of
 * the directories, and yields a location that the readers open again for the data. Names found
 * there are settled there: a failure to read such an entry is the fatal error box, while a name
 * not found goes on to the registered archives. Those deliver through a copy on disk, so the
 * temporary folder is created before they are tried.
 */
#include "storage/archive.h"

#include <algorithm>
#include <memory>

#include "base/chars.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "storage/lzss.h"
#include "storage/storage_messages.h"

namespace mavelt {

namespace {

// The buffer of ByteInput and the upper limit of one step in CopyBytes.
constexpr size_t kReadChunk = 65536;
constexpr std::string_view kBuiltinArchiveReader = "mvunarc.dll";
// Splits a registration into archive and plug-in at its first occurrence.
constexpr char kRegistrationSeparator = '|';
constexpr const char* kGetFileInfo = "GetFileInfo";
constexpr const char* kGetFile = "GetFile";

// Buffered byte input over a file from its start or over a memory block; the directory readers
// take one byte at a time from it.
class ByteInput {
 public:
  // Without a file Refill fails, so the input ends with the block. The block is borrowed and must
  // outlive the reader.
  ByteInput(const uint8_t* data, size_t size) : next_(data), end_(data + size) {}
  // next_ and end_ both start as null, so the first read triggers Refill. The stream is borrowed
  // too.
  explicit ByteInput(ReadStream& file) : file_(&file), buffer_(new uint8_t[kReadChunk]) {}

  bool Get(uint8_t& byte) {
    if (next_ == end_ && !Refill()) return false;
    byte = *next_++;
    return true;
  }
  // Goes byte by byte so that a skip may cross a refill; a count of 0 succeeds even on an empty
  // input.
  bool Skip(size_t count) {
    uint8_t ignored;
    for (size_t i = 0; i < count; ++i) {
      if (!Get(ignored)) return false;
    }
    return true;
  }
  bool Get16(uint32_t& value) { return GetBigEndian(value, 2); }
  bool Get32(uint32_t& value) {
    // Shortcut for a number that lies whole in the buffer. One that straddles a refill is put
    // together byte by byte below, with the same result.
    if (end_ - next_ >= 4) {
      // Each byte is widened before its shift: as a promoted int, a first byte of 0x80 or more
      // would be shifted into the sign bit.
      value = uint32_t{next_[0]} << 24 | uint32_t{next_[1]} << 16 | uint32_t{next_[2]} << 8 |
              uint32_t{next_[3]};
      next_ += 4;
      return true;
    }
    return GetBigEndian(value, 4);
  }
  // The bytes up to the next NUL (taken too) into name, at most max of them; false when the
  // input ends first or there are more. Whole runs of the buffer at a time: a directory is
  // mostly names.
  bool GetName(char* name, size_t max, size_t& length) {
    length = 0;
    for (;;) {
      if (next_ == end_ && !Refill()) return false;
      using Chars = std::char_traits<char>;
      const char* from = reinterpret_cast<const char*>(next_);
      const size_t available = static_cast<size_t>(end_ - next_);
      const char* nul = Chars::find(from, available, '\0');
      // Without a NUL in the buffer the whole rest belongs to the name, and the loop goes on after
      // a refill with length carried over.
      const size_t run = nul ? static_cast<size_t>(nul - from) : available;
      // Tested before the copy, so name is not overrun. With max 255, a name of 255 bytes passes
      // and one of 256 is refused, even when it arrives in two runs.
      if (length + run > max) return false;
      Chars::copy(name + length, from, run);
      length += run;
      next_ += run;
      if (nul) {
        ++next_;
        return true;
      }
    }
  }

 private:
  // The bytes 01 02 give 1 * 256 + 2 = 258. On failure value holds what was read so far, so
  // callers must drop it.
  bool GetBigEndian(uint32_t& value, int bytes) {
    value = 0;
    for (int i = 0; i < bytes; ++i) {
      uint8_t b;
      if (!Get(b)) return false;
      value = (value << 8) | b;
    }
    return true;
  }
  // Overwrites the buffer, so nothing may keep a pointer into it across a read; GetName copies for
  // that reason. A read error counts as the end of the input.
  bool Refill() {
    if (!file_) return false;
    int64_t n = file_->ReadAt(position_, buffer_.get(), kReadChunk);
    if (n <= 0) return false;
    // Advances by what was really read, so a short read loses no bytes.
    position_ += static_cast<uint64_t>(n);
    next_ = buffer_.get();
    end_ = next_ + n;
    return true;
  }

  // The unread bytes are next_ up to end_, in the caller's block or in buffer_.
  const uint8_t* next_ = nullptr;
  const uint8_t* end_ = nullptr;
  ReadStream* file_ = nullptr;
  // Where the next refill reads, which is ahead of the byte Get returns next.
  uint64_t position_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
};

using FilePtr = std::unique_ptr<ReadStream>;

// A NUL-terminated name of at most kMaxArchiveNameLength bytes; false when cut short or longer.
bool ReadName(ByteInput& in, char (&name)[kMaxArchiveNameLength + 1], size_t& length) {
  if (!in.GetName(name, kMaxArchiveNameLength, length)) return false;
  name[length] = '\0';
  return true;
}

// True means the directory was intact as far as it was read: a visitor that stops early also gives
// true, so callers note a hit themselves. Damage behind the hit goes unnoticed.
bool ReadTkaFrom(ByteInput& in, size_t leading, uint32_t& base,
                 const std::function<bool(const TkaEntry&)>& visit) {
  uint32_t count = 0;
  if (!in.Skip(leading) || !in.Get16(count) || !in.Get32(base)) return false;
  // One buffer serves all entries and is overwritten by the next, so a visitor that keeps a name
  // must copy it.
  char name[kMaxArchiveNameLength + 1];
  for (uint32_t i = 0; i < count; ++i) {
    size_t length;
    uint8_t kind;
    TkaEntry entry;
    if (!ReadName(in, name, length) || !in.Get(kind) || !in.Get32(entry.offset) ||
        !in.Get32(entry.storedSize) || !in.Get32(entry.unpackedSize)) {
      return false;
    }
    entry.name = std::string_view(name, length);
    entry.kind = kind;
    if (!visit(entry)) return true;
  }
  return true;
}

// The mvunarc.dll format: N (2 bytes), B (4 bytes), then N entries of name, offset, length.
struct MvunarcEntry {
  uint32_t offset = 0;
  uint32_t length = 0;
};
// This format has no leading bytes to skip, and offsets count from B. Stored names are compared
// exactly, so wanted must already be in the stored form. False covers both an absent name and a
// directory cut short.
bool FindMvunarcEntry(ByteInput& in, std::string_view wanted, uint32_t& base, MvunarcEntry& out) {
  uint32_t count = 0;
  if (!in.Get16(count) || !in.Get32(base)) return false;
  char name[kMaxArchiveNameLength + 1];
  for (uint32_t i = 0; i < count; ++i) {
    size_t length;
    MvunarcEntry entry;
    if (!ReadName(in, name, length) || !in.Get32(entry.offset) || !in.Get32(entry.length)) {
      return false;
    }
    if (std::string_view(name, length) == wanted) {
      out = entry;
      return true;
    }
  }
  return false;
}

bool IsHostAbsolute(std::string_view path) {
  return !path.empty() && path[0] == '/';
}

// Host path of a file the engine names (Shift-JIS); absolute POSIX paths are taken as they are
// when the game's files are on disk.
std::optional<std::string> HostPathOf(Engine& engine, std::string_view path) {
  Files& files = *engine.platform.files;
  if (IsHostAbsolute(path)) {
    std::string host = SjisToUtf8(path);
    if (files.OnDisk() && IsHostFile(host)) return host;
    return std::nullopt;
  }
  // Archives hold pictures, sounds and movies by the gigabyte, which players keep on another
  // disk: they follow links as those files do. A file outside gives entries only if it is an
  // archive itself.
  return files.Resolve(path, Links::Follow);
}

// Null when the archive is missing, and for an absolute path also when the game's files are not on
// disk.
FilePtr OpenArchive(Engine& engine, std::string_view path) {
  Files& files = *engine.platform.files;
  if (IsHostAbsolute(path)) {
    return files.OnDisk() ? OpenHostFile(SjisToUtf8(path)) : nullptr;
  }
  return files.OpenRead(path, Links::Follow);
}

// Copies up to count bytes from offset (fewer at the end of the file); false when reading or
// writing fails.
bool CopyBytes(ReadStream& in, uint64_t offset, WriteStream& out, uint64_t count) {
  // A count of 100000 takes a step of 65536 and one of 34464; a count of 0 gives an empty chunk
  // and skips the loop.
  std::vector<uint8_t> chunk(static_cast<size_t>(std::min<uint64_t>(count, kReadChunk)));
  while (count > 0) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(count, chunk.size()));
    int64_t got = in.ReadAt(offset, chunk.data(), want);
    if (got < 0) return false;
    // The end of the file is no error: the copy is just shorter than asked.
    if (got == 0) break;
    if (!out.Write(chunk.data(), static_cast<size_t>(got))) return false;
    offset += static_cast<uint64_t>(got);
    count -= static_cast<uint64_t>(got);
  }
  return true;
}

// Reads up to count bytes from offset (fewer at the end of the file); false when reading fails.
bool ReadBytes(ReadStream& in, uint64_t offset, uint64_t count, std::vector<uint8_t>& out) {
  uint64_t size = in.Size();
  // Limits the request to what the file holds before memory is taken, as sizes come from the
  // directory and may be damaged. In a file of 1000 bytes, 200 bytes from offset 900 become 100;
  // an offset past the end gives an empty result and true.
  uint64_t available = offset < size ? size - offset : 0;
  out.resize(static_cast<size_t>(std::min(count, available)));
  if (out.empty()) return true;
  int64_t got = in.ReadAt(offset, out.data(), out.size());
  if (got < 0) {
    out.clear();
    return false;
  }
  // The file may have shrunk since it was opened.
  out.resize(static_cast<size_t>(got));
  return true;
}

// Damaged is kept apart from NotFound because LocateArchiveEntry goes on to the additional folder
// after NotFound but gives up after Damaged in the archive folder.
enum class ScanResult { Found, NotFound, Damaged };

// Scans the archives of one folder for a name compared as stored.
ScanResult ScanFolder(Engine& engine, std::string_view folder, std::string_view name,
                      ArchiveLocation& out) {
  const uint32_t leading = engine.storage.LeadingBytes();
  for (int n = 0; n < kArchiveNumbers; ++n) {
    std::string path = ArchivePath(folder, n);
    FilePtr file = OpenArchive(engine, path);
    // The first missing number ends the scan: without arc1.tka, arc2.tka is not looked at.
    if (!file) return ScanResult::NotFound;
    ByteInput in(*file);
    uint32_t base = 0;
    bool found = false;
    bool intact = ReadTkaFrom(in, leading, base, [&](const TkaEntry& e) {
      if (e.name != name) return true;
      // The leading bytes are left out here and added by the readers. With B = 100, an entry
      // offset of 20 and 3 leading bytes, 120 is reported and the data is read at 123.
      out = ArchiveLocation{e.kind, base + e.offset, e.storedSize, e.unpackedSize, path};
      found = true;
      return false;
    });
    if (found) return ScanResult::Found;
    if (!intact) return ScanResult::Damaged;
  }
  return ScanResult::NotFound;
}

// Inserts the entries of one archive into the index; false when it is missing or damaged.
bool IndexArchive(Engine& engine, const std::string& path, uint8_t number) {
  FilePtr file = OpenArchive(engine, path);
  if (!file) return false;
  ByteInput in(*file);
  uint32_t base = 0;
  ArchiveIndex& index = engine.storage.archiveIndex;
  return ReadTkaFrom(in, engine.storage.LeadingBytes(), base, [&](const TkaEntry& e) {
    // Names are normalised on the way in, as LocateArchiveEntry does with the name it looks up;
    // both sides must use the same function.
    index.Insert({NormaliseArchiveName(e.name), number, e.kind, base + e.offset, e.storedSize,
                  e.unpackedSize});
    return true;
  });
}

// Builds the path and creates nothing. Callers pass a base name, so that the copy lies directly in
// the folder.
std::string TempCopyPath(Engine& engine, std::string_view base_name) {
  return engine.storage.resources.tempFolder.path() + "/" + SjisToUtf8(base_name);
}

// The registered archive whose plug-in is the built-in reader.
bool FetchFromMvunarc(Engine& engine, std::string_view archive, std::string_view name,
                      std::string& copy) {
  // The lowered name serves the lookup and also names the copy.
  std::string lowered = NormaliseArchiveName(name);
  FilePtr file = OpenArchive(engine, archive);
  if (!file) return false;
  uint32_t base = 0;
  MvunarcEntry entry;
  {
    ByteInput in(*file);
    if (!FindMvunarcEntry(in, lowered, base, entry)) return false;
  }
  std::string target = TempCopyPath(engine, ArchiveBaseName(lowered));
  std::unique_ptr<WriteStream> out = CreateHostFile(target);
  if (!out) return false;
  // The sum is made in 64 bits, so B plus offset cannot wrap around.
  bool written = CopyBytes(*file, uint64_t{base} + entry.offset, *out, entry.length);
  // Close comes first in the test so that it is called even after a failed write. copy is set only
  // once both have succeeded.
  if (!out->Close() || !written) return false;
  copy = target;
  return true;
}

// A registered archive read by a plug-in's GetFileInfo and GetFile.
bool FetchFromPlugin(Engine& engine, std::string_view archive, std::string_view plugin,
                     std::string_view name, std::string& copy) {
  auto get_info = reinterpret_cast<SpiGetFileInfo>(GetPluginProc(engine, plugin, kGetFileInfo));
  if (!get_info) return false;
  // When the path does not resolve, the plug-in still gets the converted name and may judge it
  // itself.
  std::string host_archive = HostPathOf(engine, archive).value_or(SjisToUtf8(archive));
  std::string wanted(name);
  // Zeroed so that a plug-in that returns success without filling it in leaves position 0, which
  // counts as not found below.
  SpiFileInfo info{};
  if (engine.plugins.Call(get_info,
                          [&] {
                            return get_info(host_archive.c_str(), 0, wanted.c_str(), kSpiIgnoreCase,
                                            &info);
                          }) != 0 ||
      info.position == 0) {
    return false;
  }
  auto get_file = reinterpret_cast<SpiGetFile>(GetPluginProc(engine, plugin, kGetFile));
  if (!get_file) return false;
  std::string destination = engine.storage.resources.tempFolder.path() + "/";
  if (engine.plugins.Call(get_file, [&] {
        return get_file(host_archive.c_str(), info.position, destination.c_str(), 0, nullptr, 0);
      }) != 0) {
    return false;
  }
  // The copy is expected under the base name that was asked for; the file name the plug-in puts
  // into info is not used.
  std::string target = TempCopyPath(engine, ArchiveBaseName(name));
  // A plug-in that reports success without writing the copy has not delivered it.
  if (!IsHostFile(target)) return false;
  copy = target;
  return true;
}

// Tries the archives in the order of registration. A failure of any sort moves on to the next one,
// and the first copy delivered wins.
bool FetchFromRegistered(Engine& engine, std::string_view name, std::string& copy) {
  for (const std::string& registration : engine.storage.registeredArchives) {
    size_t bar = registration.find(kRegistrationSeparator);
    std::string_view all(registration);
    std::string_view archive = all.substr(0, bar);
    // "data.arc|dll\mvunarc.dll" gives the archive "data.arc" and a plug-in whose base name
    // selects the built-in reader. Without a separator the whole text is the archive and the
    // plug-in name is empty.
    std::string_view plugin = bar == std::string::npos ? std::string_view() : all.substr(bar + 1);
    bool done = ArchiveBaseName(plugin) == kBuiltinArchiveReader
                    ? FetchFromMvunarc(engine, archive, name, copy)
                    : FetchFromPlugin(engine, archive, plugin, name, copy);
    if (done) return true;
  }
  return false;
}

// Callers use streams right after a failed check without a return of their own, so this must not
// come back.
[[noreturn]] void CannotOpen(Engine& engine, std::string_view name) {
  ReportFatalError(engine, text_sjis::kTitleError,
                   FormatText(text_sjis::kFmtCannotOpenResource, {name}));
}

// Keeps the case, unlike NormaliseArchiveName. The byte of `/` does not occur as a second byte in
// Shift-JIS, so a plain byte loop splits no character.
std::string WithBackslashes(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

}  // namespace

bool ReadTkaDirectory(const uint8_t* data, size_t size, size_t leading, uint32_t& base,
                      const std::function<bool(const TkaEntry&)>& visit) {
  ByteInput in(data, size);
  return ReadTkaFrom(in, leading, base, visit);
}

// "ab" gives 97 * 0 + 98 * 1 = 98. A byte 0x83 at position 1 adds -125, which wraps in the
// unsigned sum and comes out as 131 modulo 256. The first byte has no weight.
size_t ArchiveIndex::Bucket(std::string_view name) {
  uint32_t sum = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    int32_t byte = static_cast<int8_t>(name[i]);
    sum += static_cast<uint32_t>(byte) * static_cast<uint32_t>(i);
  }
  return sum % kArchiveBuckets;
}

// Duplicates are stored and counted too; Find returns the earliest, so the order of insertion
// decides which archive wins. The name must be normalised already.
void ArchiveIndex::Insert(Entry entry) {
  buckets_[Bucket(entry.name)].push_back(std::move(entry));
  ++count_;
}

// The result points into a bucket and holds until the next Insert or Clear.
const ArchiveIndex::Entry* ArchiveIndex::Find(std::string_view name) const {
  for (const Entry& e : buckets_[Bucket(name)]) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

// Leaves archiveIndexBuilt alone: while that is set, BuildArchiveIndex does not fill the index
// again.
void ArchiveIndex::Clear() {
  for (auto& bucket : buckets_) bucket.clear();
  count_ = 0;
}

// "BG/Sky.BMP" becomes "bg\sky.bmp". Lowering second bytes as well turns 83 41 into 83 61, which
// does no harm to a comparison as long as both names went through here.
std::string NormaliseArchiveName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '/') c = '\\';
    c = ToAsciiLower(c);
  }
  return out;
}

std::string_view ArchiveBaseName(std::string_view name) {
  return name.substr(SjisBaseNameStart(name));
}

bool IsSafeResourceName(std::string_view name) {
  if (name.empty() || name[0] == '\\' || name[0] == '/') return false;
  if (name.size() > 1 && name[1] == ':') return false;
  // No part may be "..", separators taken Shift-JIS aware as in ArchiveBaseName.
  size_t start = 0;
  // Runs one step past the end, where a separator is assumed, so that the last part is checked as
  // well: in "a\.." the part from 2 to 4 is caught at i = 4.
  for (size_t i = 0; i <= name.size(); ++i) {
    unsigned char c = i < name.size() ? static_cast<unsigned char>(name[i]) : '\\';
    // The second byte of a character may have the value of `\`; it is stepped over so that it does
    // not split a part.
    if (i < name.size() && IsSjisLead(c) && i + 1 < name.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') {
      if (name.substr(start, i - start) == "..") return false;
      start = i + 1;
    }
  }
  std::string_view base = ArchiveBaseName(name);
  // The base name is empty for a name that ends in a separator, such as "bg\".
  if (base.empty() || base == "." || base == "..") return false;
  // The copy's name on disk must be one plain name in the temporary folder.
  std::string host = SjisToUtf8(base);
  return host.find('/') == std::string::npos && host.find('\0') == std::string::npos;
}

// Number 0 carries no digit: ("", 0) gives "arc.tka" and ("data", 1) gives "data\arc1.tka".
std::string ArchivePath(std::string_view folder, int number) {
  std::string file = number == 0 ? "arc.tka" : "arc" + std::to_string(number) + ".tka";
  if (folder.empty()) return file;
  return std::string(folder) + "\\" + file;
}

void BuildArchiveIndex(Engine& engine) {
  Storage& st = engine.storage;
  if (st.archiveIndexBuilt) return;
  // Set before anything is read, so a build that stops early is not repeated and its partial index
  // stays in use.
  st.archiveIndexBuilt = 1;
  for (int n = 0; n < kArchiveNumbers; ++n) {
    // The first missing or damaged archive ends the whole build, before the additional folder.
    // Names of that folder are then found by the scan at the end of LocateArchiveEntry.
    if (!IndexArchive(engine, ArchivePath(st.archiveFolder, n), static_cast<uint8_t>(n))) return;
  }
  if (!st.additionalArchiveFolder.empty()) {
    IndexArchive(engine, ArchivePath(st.additionalArchiveFolder, 0), kAdditionalArchiveNumber);
  }
}

// A miss in the index is not final: the additional folder is still scanned.
std::optional<ArchiveLocation> LocateArchiveEntry(Engine& engine, std::string_view name) {
  Storage& st = engine.storage;
  std::string normalised = NormaliseArchiveName(name);
  ArchiveLocation out;
  if (st.archiveIndexBuilt) {
    if (const ArchiveIndex::Entry* e = st.archiveIndex.Find(normalised)) {
      out.kind = e->kind;
      out.offset = e->offset;
      out.storedSize = e->storedSize;
      out.unpackedSize = e->unpackedSize;
      out.archivePath = e->archive == kAdditionalArchiveNumber
                            ? ArchivePath(st.additionalArchiveFolder, 0)
                            : ArchivePath(st.archiveFolder, e->archive);
      return out;
    }
  } else {
    switch (ScanFolder(engine, st.archiveFolder, normalised, out)) {
      case ScanResult::Found:
        return out;
      case ScanResult::Damaged:
        return std::nullopt;
      case ScanResult::NotFound:
        break;
    }
  }
  // An empty folder name stands for the game folder in ArchivePath, so the scan must not run with
  // it.
  if (st.additionalArchiveFolder.empty()) return std::nullopt;
  if (ScanFolder(engine, st.additionalArchiveFolder, normalised, out) == ScanResult::Found) {
    return out;
  }
  return std::nullopt;
}

std::optional<std::string> ResolveArchivePath(Engine& engine, std::string_view archive_path) {
  return HostPathOf(engine, archive_path);
}

// The length is the caller's choice because stored entries are read by their unpacked size and
// packed ones by their stored size.
bool ReadArchiveBytes(Engine& engine, const ArchiveLocation& entry, uint32_t length,
                      std::vector<uint8_t>& out) {
  out.clear();
  FilePtr file = OpenArchive(engine, entry.archivePath);
  if (!file) return false;
  return ReadBytes(*file, uint64_t{entry.offset} + engine.storage.LeadingBytes(), length, out);
}

bool ReadArchiveEntry(Engine& engine, const ArchiveLocation& entry, std::vector<uint8_t>& out) {
  return ReadArchiveBytes(engine, entry, entry.storedSize, out);
}

bool FetchResourceToTemp(Engine& engine, std::string& name) {
  std::string wanted = WithBackslashes(name);
  // Checked before any lookup, as the base name becomes a file name on disk.
  if (!IsSafeResourceName(wanted)) return false;
  Storage& st = engine.storage;
  // Copies are files on disk: a game kept in memory has none.
  if (!engine.platform.files->OnDisk()) return false;
  // The temporary folder is made for the first copy, not for a name that is found nowhere.
  if (st.archiveMode) {
    if (auto entry = LocateArchiveEntry(engine, wanted)) {
      st.resources.tempFolder.Create();
      std::string target = TempCopyPath(engine, ArchiveBaseName(wanted));
      FilePtr in = OpenArchive(engine, entry->archivePath);
      if (!in) CannotOpen(engine, wanted);
      // SPB pictures are decoded by the picture loader only.
      if (entry->kind == kArchiveSpb) CannotOpen(engine, wanted);
      std::unique_ptr<WriteStream> out =
          st.resources.tempFolder.path().empty() ? nullptr : CreateHostFile(target);
      if (!out) CannotOpen(engine, wanted);
      const uint64_t at = uint64_t{entry->offset} + st.LeadingBytes();
      bool written = true;
      if (entry->kind == kArchiveStored) {
        written = CopyBytes(*in, at, *out, entry->unpackedSize);
      } else {
        // LZSS, and any other kind, as the picture loader reads them.
        std::vector<uint8_t> stored;
        written = ReadBytes(*in, at, entry->storedSize, stored);
        if (written) {
          // The decoder hands over its output in pieces, which go straight to the file; the result
          // of each write is passed back to it.
          DecodeLzss(stored.data(), stored.size(), [&](const uint8_t* p, size_t n) {
            written = out->Write(p, n);
            return written;
          });
        }
      }
      if (!out->Close() || !written) CannotOpen(engine, wanted);
      // Changed only here, after the copy is closed, so a false return leaves the caller's name as
      // it was.
      name = target;
      return true;
    }
  }
  if (st.registeredArchives.empty()) return false;
  st.resources.tempFolder.Create();
  std::string copy;
  if (!FetchFromRegistered(engine, wanted, copy)) return false;
  name = copy;
  return true;
}

bool ReadResource(Engine& engine, std::string_view name, std::vector<uint8_t>& out, Links links) {
  // A loose file hides an entry of the same name in the archives.
  if (auto loose = engine.platform.files->ReadAll(name, links)) {
    out = std::move(*loose);
    return true;
  }
  Storage& st = engine.storage;
  std::string wanted = WithBackslashes(name);
  if (st.archiveMode) {
    if (auto entry = LocateArchiveEntry(engine, wanted)) {
      if (entry->kind == kArchiveSpb) CannotOpen(engine, wanted);
      if (entry->kind == kArchiveStored) {
        if (!ReadArchiveBytes(engine, *entry, entry->unpackedSize, out)) {
          CannotOpen(engine, wanted);
        }
        return true;
      }
      std::vector<uint8_t> stored;
      if (!ReadArchiveEntry(engine, *entry, stored)) CannotOpen(engine, wanted);
      out = DecodeLzss(stored.data(), stored.size());
      return true;
    }
  }
  // The name is checked only at this point because the ways above write no file, whereas a
  // registered archive delivers through a copy on disk.
  if (!IsSafeResourceName(wanted) || !engine.platform.files->OnDisk()) return false;
  if (st.registeredArchives.empty()) return false;
  st.resources.tempFolder.Create();
  std::string copy;
  if (!FetchFromRegistered(engine, wanted, copy)) return false;
  auto data = ReadHostFile(copy);
  // Removed before the result is tested, so the copy goes away even when it could not be read.
  RemoveHostFile(copy);
  if (!data) return false;
  out = std::move(*data);
  return true;
}

}  // namespace mavelt
