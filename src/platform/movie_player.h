#pragma once

// Movies as the engine sees them: a player that opens a movie, is placed in a rectangle of the
// game window, plays by the platform's clock, reports its completion, goes back to its start
// and stops. Its pictures are handed to the engine as pixels (the engine shows them over the
// game screen through Display) and its sound as one decoded sound for the mixer, so the same
// player serves the window and the headless back end, where the virtual clock makes every
// frame land at the same moment in every run.
//
// The player decodes through the movie module (mavelt-movie.so), loaded on the first movie.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_out.h"

namespace mavelt {

class Clock;

// The largest side of the rectangle a movie is drawn in; larger rectangles are cut to it (no
// screen is that large, and the picture buffer stays bounded whatever a script asks).
constexpr int32_t kMaxMovieSide = 4096;

// One picture in the rectangle's size: 24-bit blue-green-red rows, top row first.
struct MoviePicture {
  int32_t width = 0;
  int32_t height = 0;
  size_t stride = 0;
  std::vector<uint8_t> pixels;
};

class MoviePlayer {
 public:
  virtual ~MoviePlayer() = default;
  // Opens a movie file (host path, UTF-8) or a movie held in memory, replacing any open one;
  // false with *error (when given) when it cannot be played.
  virtual bool Open(const std::string& hostPath, std::string* error = nullptr) = 0;
  virtual bool OpenMemory(std::vector<uint8_t> bytes, std::string* error = nullptr) = 0;
  virtual bool IsOpen() const = 0;
  // Whether the movie has a picture; without one only its sound plays.
  virtual bool HasPicture() const = 0;
  // The sound track, decoded whole in the device format (at most kMaxSoundSeconds); null
  // when the movie has none. Decoded on the first call.
  virtual std::shared_ptr<const PcmSound> Sound() = 0;
  // The rectangle's size; pictures are scaled to it (sides cut to 0..kMaxMovieSide). The
  // picture is black until the first frame is due.
  virtual void Place(int32_t width, int32_t height) = 0;
  // Starts playing from the current position at the clock's present time.
  virtual void Play() = 0;
  // Decodes up to the clock's present time; true when Picture() changed.
  virtual bool Update() = 0;
  virtual const MoviePicture& Picture() const = 0;
  // Milliseconds until the next picture is due or the movie ends, or -1 when nothing is due
  // any more (ended, or not playing).
  virtual int32_t NextDueMs() = 0;
  // The last picture has been shown for its time and the sound has had its length.
  virtual bool Ended() = 0;
  // Back to the first picture, playing from the present time.
  virtual void SeekToStart() = 0;
  // Stops and closes the movie.
  virtual void Stop() = 0;
};

// The player on the movie module; it loads the module on the first Open.
std::unique_ptr<MoviePlayer> CreateMoviePlayer(Clock& clock);

}  // namespace mavelt
