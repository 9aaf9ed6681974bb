// The check of a MIDI file before the synthesizer is given it: the chunks, the header and a walk
// over every track's events.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "audio/decoders/midi_file.h"
#include "audio_test_sounds.h"

namespace mavelt::test {
namespace {

// Puts the most significant byte first, the order MIDI files use, and keeps only the lowest bytes
// asked for: Be(480, 2) gives 01 e0.
std::string Be(uint32_t v, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>(v >> (8 * i)));
  return out;
}

// The length comes from the body and so matches it; a case that needs a false length writes the
// identifier and Be by hand.
std::string Chunk(const std::string& id, const std::string& body) {
  return id + Be(static_cast<uint32_t>(body.size()), 4) + body;
}

std::string Header(uint16_t format, uint16_t tracks, uint16_t division) {
  return Chunk("MThd", Be(format, 2) + Be(tracks, 2) + Be(division, 2));
}

constexpr char kNoteOn[] = "\x00\x90\x3c\x7f";
// The length 4 is passed because the bytes include zeros: a delta time of 0, then the meta event
// ff 2f with no data.
const std::string kEndOfTrack("\x00\xff\x2f\x00", 4);

// Adds the end mark itself, so a case about a track that lacks one or breaks off inside an event
// calls Chunk directly.
std::string Track(const std::string& events) {
  return Chunk("MTrk", events + kEndOfTrack);
}

std::string OneTrack(const std::string& events) {
  return Header(0, 1, 480) + Track(events);
}

// An empty result means the file was accepted.
std::string Fault(const std::string& file) {
  return MidiFileFault(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

TEST(MidiFileCheck, PlayableFilesPass) {
  struct Case {
    const char* name;
    std::string file;
  };
  // In the long case the bytes 10 40 7f reuse the status 90 before them, the tempo 07 a1 20 is
  // 500000 microseconds a quarter note, and the delta time 83 60 is 3 * 128 + 96 = 480 ticks. The
  // length 0xfffffff9 passes in the last case because it lies behind the declared tracks; the next
  // test has it refused inside them.
  const Case cases[] = {
      {"one note", MidiBytes()},
      {"running status, a tempo, a text and a system exclusive message",
       OneTrack(std::string("\x00\x90\x3c\x7f\x10\x40\x7f\x00\xff\x51\x03\x07\xa1\x20", 14) +
                std::string("\x00\xff\x01\x02hi\x00\xf0\x03\x7e\x09\xf7", 12) +
                std::string("\x00\xc0\x05\x00\xd0\x40\x83\x60\x80\x3c\x00", 11))},
      {"two tracks with an unknown chunk between",
       Header(1, 2, 96) + Track(kNoteOn) + Chunk("XFIH", "abc") + Track("")},
      {"a track without its end mark", Header(0, 1, 480) + Chunk("MTrk", kNoteOn)},
      {"padding after the last chunk", MidiBytes() + std::string(3, '\0')},
      {"anything after the declared tracks",
       MidiBytes() + "MTrk" + Be(0xfffffff9, 4) + std::string(200, '\x1a')},
  };
  for (const Case& c : cases) EXPECT_EQ(Fault(c.file), "") << c.name;
}

TEST(MidiFileCheck, DamagedFilesAreRefusedBeforeTheSynthesizer) {
  struct Case {
    const char* name;
    std::string file;
  };
  // Format 0, one track and 480 ticks, without identifier or length, so that cases can put it
  // behind a false length or lengthen it to eight bytes.
  const std::string header6 = Be(0, 2) + Be(1, 2) + Be(480, 2);
  // The length 0xfffffff9 is -7 as a signed number. A division with its top bit set, as in 0xe728,
  // means frames per second instead of ticks per quarter note. A meta event cancels running
  // status, so the 3c after one has no status to reuse.
  const Case cases[] = {
      // Found by hand: FluidSynth reads the header as six bytes and then seeks back for ever
      // over a chunk whose length is negative as a signed number.
      {"a header length of 0x0e000006 and no track",
       "MThd" + Be(0x0e000006, 4) + header6 + std::string("\x00\xff\xff\xff\xff\xff\xff\xf9", 8)},
      {"a header of eight bytes", Chunk("MThd", header6 + "xx") + Track(kNoteOn)},
      {"a header cut short", std::string("MThd\x00\x00\x00\x06\x00\x00", 10)},
      {"no track", Header(0, 1, 480)},
      {"only an unknown chunk", Header(0, 1, 480) + Chunk("XFIH", "abc")},
      {"a track longer than the file", Header(0, 1, 480) + "MTrk" + Be(100, 4) + kNoteOn},
      {"a chunk length negative as a signed number",
       Header(1, 2, 480) + Track(kNoteOn) + "MTrk" + Be(0xfffffff9, 4)},
      {"no tracks declared", Header(0, 0, 480) + Track(kNoteOn)},
      {"more tracks declared than there are", Header(1, 3, 480) + Track(kNoteOn) + Track("")},
      {"a format above 2", Header(3, 1, 480) + Track(kNoteOn)},
      {"a division of zero", Header(0, 1, 0) + Track(kNoteOn)},
      {"frames-per-second timing", Header(0, 1, 0xe728) + Track(kNoteOn)},
      {"running status with no status before it", OneTrack(std::string("\x00\x3c\x7f", 3))},
      {"running status after a meta event",
       OneTrack(std::string("\x00\x90\x3c\x7f\x00\xff\x01\x00\x00\x3c\x00", 11))},
      {"a note cut by the end of its track",
       Header(0, 1, 480) + Chunk("MTrk", std::string("\x00\x90\x3c", 3))},
      {"a meta event longer than its track",
       Header(0, 1, 480) + Chunk("MTrk", std::string("\x00\xff\x01\x7f", 4) + "short")},
      {"a system exclusive message longer than its track",
       Header(0, 1, 480) + Chunk("MTrk", std::string("\x00\xf0\x40\x7e", 4))},
      {"a delta time of five bytes", OneTrack(std::string("\x81\x81\x81\x81\x01\x90\x3c\x7f", 8))},
      {"a tempo of zero", OneTrack(std::string("\x00\xff\x51\x03\x00\x00\x00", 7))},
      {"a status that has no place in a file", OneTrack(std::string("\x00\xf4", 2))},
      {"a data byte with its top bit set",
       OneTrack(std::string("\x00\x90\x3c\x7f\x00\x80\x90", 7))},
  };
  // Only some fault text is required; its wording is not compared, so a file refused for another
  // reason would pass too.
  for (const Case& c : cases) EXPECT_NE(Fault(c.file), "") << c.name;
}

}  // namespace
}  // namespace mavelt::test
