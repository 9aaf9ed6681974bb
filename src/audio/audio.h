#pragma once

// Audio state: players, channels and music.

namespace mavelt {

struct Engine;

struct Audio {};

// Stop music, the wave player and every sound-effect channel.
void StopAllSound(Engine& engine);
// Timer 1's housekeeping step.
void AudioHousekeeping(Engine& engine);
void AudioGameReset(Engine& engine);

}  // namespace mavelt
