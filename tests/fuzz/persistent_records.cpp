// Random bytes read as each persistent file's record (gloval.sav, kidoku.dat, envdata, the
// logs): reading never crashes or reads out of bounds, and what was read, written and read
// again is the same record, so that no damaged file can make the engine write something it
// cannot read back.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/limits.h"
#include "core/variables.h"
#include "storage/persistent_data.h"
#include "storage/serializer.h"

namespace {

using mavelt::Serializer;

template <typename Record>
std::vector<uint8_t> Write(Record& record) {
  std::vector<uint8_t> out;
  auto s = Serializer::Writer(out);
  Sync(s, record);
  return out;
}

template <typename Record>
void Read(std::span<const uint8_t> bytes, Record& record) {
  auto s = Serializer::Reader(bytes);
  Sync(s, record);
  if (s.remaining() > bytes.size()) std::abort();
}

// read(write(read(x))) written again gives the same bytes.
template <typename Make>
void Stable(std::span<const uint8_t> bytes, Make make) {
  auto first = make();
  Read(bytes, first.record());
  std::vector<uint8_t> once = Write(first.record());
  auto second = make();
  Read(once, second.record());
  if (Write(second.record()) != once) std::abort();
}

// Two variable stores for the whole process (a store is large): cleared before each use.
mavelt::Variables& Store(int which) {
  static mavelt::Variables stores[2];
  stores[which].ClearAll();
  return stores[which];
}

struct Globals {
  mavelt::GlobalVariableRecord r;
  Globals(int which, int32_t border) : r{Store(which), border} {}
  mavelt::GlobalVariableRecord& record() { return r; }
};

struct Settings {
  mavelt::SettingsRecord r;
  mavelt::SettingsRecord& record() { return r; }
};

struct Flags {
  std::vector<uint8_t> flags;
  explicit Flags(size_t n) : flags(n) {}
  std::vector<uint8_t>& record() { return flags; }
};

struct Log {
  std::vector<std::string> log;
  mavelt::NameLogRecord r{log};
  mavelt::NameLogRecord& record() { return r; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the global border and the read-flag array's length.
  const int32_t border = mavelt::kVariableCount - 1 - data[0] * 8;
  const size_t flagBytes = data[0];
  std::span<const uint8_t> bytes(data + 1, size - 1);
  int which = 0;
  Stable(bytes, [&] { return Globals(which++, border); });
  Stable(bytes, [] { return Settings(); });
  Stable(bytes, [&] { return Flags(flagBytes); });
  Stable(bytes, [] { return Log(); });
  return 0;
}
