#pragma once

// Movies over the game window, one at a time: `avi` and `mpegplay` play to the end or a click,
// `movie` also in a rectangle, looping, or asynchronously while the script goes on. The player
// (platform/movie_player.h) decodes; this side places its pictures over the window's picture,
// sends its sound to the movie voice of the mixer, waits through the one wait routine and keeps
// the busy flag.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mavelt {

struct Engine;
class MoviePlayer;

struct MovieState {
  MovieState();
  ~MovieState();
  MovieState(const MovieState&) = delete;
  MovieState& operator=(const MovieState&) = delete;

  // A movie of `mpegplay`, `mpegplay2` or `movie` exists (the music volume and the ducking
  // read it); `avi` has its own flag.
  bool moviePlaying = false;
  bool aviPlaying = false;
  // Options of `movie`.
  bool loop = false;
  bool async = false;
  // The video rectangle in window coordinates.
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  // The copy FetchResourceToTemp made (host path), removed when the movie ends; empty: none.
  std::string temporaryCopy;
  // Made on the first movie; it loads the decoder module then.
  std::unique_ptr<MoviePlayer> player;
  // Clock time of the last return to the start, so that a movie with no length does not loop
  // on the spot.
  uint32_t rewoundAt = 0;
  bool rewound = false;
};

// How `movie` plays: the rectangle and the options after the name.
struct MovieOptions {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool click = false;
  bool loop = false;
  bool async = false;
};

// `avi`: the movie over the whole screen until its end or, when clickable, a click. A movie
// that cannot be opened is the error box "AVI Error 1" with the reason.
void PlayAvi(Engine& engine, const std::string& name, bool clickable);
// `mpegplay`: the same through the movie player; 1 when the movie was played, 0 when it could
// not be opened (quietly) or the file was not found under `noloaderror`.
int32_t PlayMovieSimple(Engine& engine, const std::string& name, bool clickable);

// `movie`: the file found (false: not found under `noloaderror`, nothing done). The caller
// reads the options after it and then calls PlayMovie.
struct MovieSource {
  // A file on disk (host path), or the bytes of a game kept in memory.
  std::string hostPath;
  bool inMemory = false;
  std::vector<uint8_t> bytes;
  // hostPath is a copy in the temporary folder.
  bool temporary = false;
};
bool FindMovie(Engine& engine, const std::string& name, MovieSource& source);
void PlayMovie(Engine& engine, const MovieSource& source, const MovieOptions& options);

// Any movie is open (the stop form of `movie` acts only then).
bool MovieIsPlaying(const Engine& engine);
// Ends whatever movie is open: its picture leaves the window, its sound stops, its copy is
// removed and the flags are cleared. Nothing happens without one.
void CloseMovie(Engine& engine);

// Timer 1's step for an asynchronous movie: its due pictures shown, a looping one taken back to
// its start at its end.
void MovieTimerStep(Engine& engine);
// Whether the step has anything to do.
bool MovieTimerDue(Engine& engine);

// The movie's sound level for a music attenuation (-9999 for 100, else -25 per step).
int32_t MovieLevelOfAttenuation(int32_t attenuation);

}  // namespace mavelt
