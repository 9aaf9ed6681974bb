/*
 * Checks a MIDI file in one forward pass and returns the first fault as text, or an empty string.
 * The header is tested first, then chunks are stepped through by their lengths until the declared
 * number of tracks has been met. Each track body goes to a TrackWalk, which follows its events and
 * keeps its position within that body. Every length is compared with the bytes left before it is
 * used to read or advance.
 */
#include "audio/decoders/midi_file.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace mavelt {

namespace {

constexpr size_t kChunkHeaderSize = 8;
constexpr uint32_t kHeaderLength = 6;
constexpr uint16_t kLastFormat = 2;
constexpr uint16_t kFramesPerSecondTiming = 0x8000;
constexpr int kMaxLengthBytes = 4;  // a variable-length number holds at most 28 bits
constexpr uint8_t kStatusBit = 0x80;
constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kSystemExclusive = 0xF0;
constexpr uint8_t kSystemExclusiveEscape = 0xF7;
constexpr uint8_t kFirstSystemStatus = 0xF0;
constexpr uint8_t kProgramChange = 0xC0;
constexpr uint8_t kChannelPressure = 0xD0;
constexpr uint8_t kEndOfTrack = 0x2F;
constexpr uint8_t kTempo = 0x51;
constexpr uint32_t kTempoLength = 3;

// Most significant byte first: 01 E0 gives 480. The caller makes sure the bytes are there, and at
// most four fit the result.
uint32_t Be(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}

// A walk over one track's events, [pos, end) of the file.
class TrackWalk {
 public:
  TrackWalk(const uint8_t* data, size_t pos, size_t end) : d_(data), pos_(pos), end_(end) {}

  std::string Fault() {
    // The last channel status, reused when an event starts with a data byte; 0 means there is
    // none.
    uint8_t running = 0;
    while (pos_ < end_) {
      uint32_t delta = 0;
      if (!Number(delta)) return "a delta time is damaged";
      if (pos_ == end_) return "an event is cut short by the end of its track";
      uint8_t status = d_[pos_];
      if (status & kStatusBit) {
        ++pos_;
      } else if (running == 0) {
        return "a running status has no status before it";
      } else {
        // The position stays put because this byte is already the first data byte. After 90 3C 40,
        // the bytes 00 3E 40 are a delta of 0 and another 90 event.
        status = running;
      }
      if (status < kFirstSystemStatus) {
        running = status;
        const uint8_t kind = status & 0xF0;
        const size_t bytes = kind == kProgramChange || kind == kChannelPressure ? 1 : 2;
        // Compares with the bytes left rather than adding to the position, which cannot wrap since
        // pos_ never passes end_.
        if (end_ - pos_ < bytes) return "an event is cut short by the end of its track";
        for (size_t i = 0; i < bytes; ++i) {
          if (d_[pos_ + i] & kStatusBit) return "a data byte has its top bit set";
        }
        pos_ += bytes;
        continue;
      }
      // Meta events and system exclusive messages end any running status.
      running = 0;
      uint8_t type = 0;
      if (status == kMeta) {
        if (pos_ == end_) return "an event is cut short by the end of its track";
        type = d_[pos_++];
      } else if (status != kSystemExclusive && status != kSystemExclusiveEscape) {
        return "a status byte that has no place in a file";
      }
      uint32_t length = 0;
      if (!Number(length) || end_ - pos_ < length) return "an event is longer than its track";
      // The length test comes first, so the three tempo bytes are known to lie inside the track
      // when they are read.
      if (status == kMeta && type == kTempo && (length != kTempoLength || Be(d_ + pos_, 3) == 0)) {
        return "a tempo is damaged";
      }
      pos_ += length;
      // The reader stops at the end mark; what follows in the chunk is never read.
      if (status == kMeta && type == kEndOfTrack) return {};
    }
    // A track without an end mark passes too, as long as its last event is whole.
    return {};
  }

 private:
  // A variable-length number; false when it is longer than four bytes or cut short.
  bool Number(uint32_t& value) {
    value = 0;
    // Each byte adds seven low bits, and a clear top bit ends the number: 81 48 gives 1 * 128 + 72
    // = 200. If the fourth byte still has its top bit set, the number is refused.
    for (int i = 0; i < kMaxLengthBytes; ++i) {
      if (pos_ == end_) return false;
      const uint8_t b = d_[pos_++];
      value = value << 7 | (b & 0x7F);
      if (!(b & kStatusBit)) return true;
    }
    return false;
  }

  const uint8_t* d_;
  size_t pos_;
  const size_t end_;
};

}  // namespace

std::string MidiFileFault(const uint8_t* data, size_t size, size_t* checked) {
  // The size is tested first, so the fixed header reads below stay within the 14 bytes.
  if (size < kChunkHeaderSize + kHeaderLength || std::memcmp(data, "MThd", 4) != 0) {
    return "no MIDI header";
  }
  if (size > INT32_MAX) return "larger than a MIDI file can be";
  if (Be(data + 4, 4) != kHeaderLength) return "the header is not six bytes long";
  const uint32_t format = Be(data + 8, 2), declared = Be(data + 10, 2), division = Be(data + 12, 2);
  if (format > kLastFormat) return "an unknown format " + std::to_string(format);
  if (declared == 0) return "the header declares no track";
  if (division == 0) return "a division of zero ticks a beat";
  if (division & kFramesPerSecondTiming) return "frames-per-second timing, which is not played";
  uint32_t tracks = 0;
  size_t pos = kChunkHeaderSize + kHeaderLength;
  while (tracks < declared) {
    // pos never exceeds size here, so the subtraction cannot wrap.
    if (size - pos < kChunkHeaderSize) {
      if (tracks == 0) return "no track";
      return "the header declares " + std::to_string(declared) + " tracks, the file holds " +
             std::to_string(tracks);
    }
    const uint32_t length = Be(data + pos + 4, 4);
    const size_t body = pos + kChunkHeaderSize;
    // With a size of 100 and a body at 22, a length of 78 is accepted and 79 is refused.
    if (length > size - body) return "a chunk runs past the end of the file";
    // Chunks of other kinds are stepped over and do not count towards the declared tracks.
    if (std::memcmp(data + pos, "MTrk", 4) == 0) {
      std::string fault = TrackWalk(data, body, body + length).Fault();
      if (!fault.empty()) return "track " + std::to_string(tracks + 1) + ": " + fault;
      ++tracks;
    }
    pos = body + length;
  }
  if (checked) *checked = pos;
  return {};
}

}  // namespace mavelt
