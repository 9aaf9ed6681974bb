#pragma once

// The movie decoder module (mavelt-movie.so): the FFmpeg libraries behind a small C table,
// loaded on the first movie so that runs without movies never load FFmpeg and the many codec
// libraries it links.
//
// A movie is read from a file the module opens itself or from memory, never through FFmpeg's
// own protocols, and no demuxer may open further files or addresses (playlists, references):
// a movie's bytes decide only what is shown and heard.

#include <cstddef>
#include <cstdint>

namespace mavelt {

inline constexpr const char* kMovieModuleName = "mavelt-movie.so";
inline constexpr const char* kMovieModuleSymbol = "mavelt_movie_module";
inline constexpr int kMovieModuleVersion = 1;

struct MovieStreams {
  // The picture's size; 0 when the movie has no picture the module can decode.
  int width;
  int height;
  bool hasSound;
  // The container's duration, or -1 when it does not say.
  int64_t durationMs;
};

// Receives the decoded sound, interleaved 16-bit stereo at the rate asked for.
using MovieSoundSink = void (*)(void* context, const int16_t* samples, size_t frames);

enum MovieFrameResult : int { kMovieFrameEnd = 0, kMovieFrameReady = 1 };

struct MovieModule {
  int version;
  // A movie from a file (host path, UTF-8) or from bytes that stay valid until close; null
  // when it cannot be read or has neither a picture nor sound that decode. *error (when given)
  // receives a short reason, valid until the next call.
  void* (*openFile)(const char* path, const char** error);
  void* (*openMemory)(const uint8_t* data, size_t size, const char** error);
  void (*streams)(void* movie, MovieStreams* out);
  // Decodes the whole sound track (at most maxFrames) into sink, then goes back to the start.
  void (*decodeSound)(void* movie, int rate, int64_t maxFrames, MovieSoundSink sink, void* context);
  // Decodes the next picture; its time from the movie's start goes to *timeMs and its length
  // (the time until the next picture is due) to *lengthMs. kMovieFrameEnd after the last.
  int (*nextFrame)(void* movie, int64_t* timeMs, int64_t* lengthMs);
  // The last decoded picture scaled to width x height: 24-bit blue-green-red rows, top row
  // first, `stride` bytes apart. Black when there is none.
  void (*scaleFrame)(void* movie, int width, int height, uint8_t* pixels, size_t stride);
  // Back to the first picture; false when the movie cannot be read again.
  bool (*rewind)(void* movie);
  void (*close)(void* movie);
};

using MovieModuleFunction = const MovieModule* (*)();

}  // namespace mavelt
