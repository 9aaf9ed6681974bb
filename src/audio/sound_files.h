#pragma once

// Finding the file a player names: a loose file, else a copy out of the archives; a file whose
// extension the player does not take is converted by the sound press plug-in registered for it.

#include <cstdint>
#include <string>
#include <vector>

namespace mavelt {

struct Engine;

enum class SoundUse { Wave, Midi, Channel, Music, Cd };

// The file's bytes. False when there is nothing to play: after the error box
// "ファイル%sを開けません。" unless `noloaderror` (or `nodv` for channels) is in effect, or
// quietly when the converting plug-in has no `expand`.
bool ReadSoundFile(Engine& engine, const std::string& name, SoundUse use,
                   std::vector<uint8_t>& out);

}  // namespace mavelt
