#pragma once

// The check a standard MIDI file passes before the synthesizer is given it: FluidSynth trusts
// the lengths it reads (a chunk length negative as a signed number makes its reader seek back
// for ever), so the chunks, the header and every track's events are walked here first.

#include <cstddef>
#include <cstdint>
#include <string>

namespace mavelt {

// Why the bytes are no MIDI file the synthesizer may read (a short English phrase), or empty
// when they are one; then *checked (when given) is the length of the header and the chunks up
// to the last track the header declares, all that the synthesizer is to be given (what follows
// is never played, and may be padding or anything).
std::string MidiFileFault(const uint8_t* data, size_t size, size_t* checked = nullptr);

}  // namespace mavelt
