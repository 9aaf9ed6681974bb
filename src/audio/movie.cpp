#include "audio/movie.h"

#include "audio/audio.h"
#include "audio/audio_messages.h"
#include "audio/movie_messages.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "graphics/graphics.h"
#include "platform/files.h"
#include "platform/movie_player.h"
#include "storage/archive.h"
#include "ui/wait.h"
#include "ui/window.h"

namespace mavelt {

namespace {

// The movie's sound at full attenuation is one step short of silence.
constexpr int32_t kMovieSilentLevel = -9999;

// How a movie is played: the sound level, the click and the loop.
struct PlayRequest {
  bool fullLevel = false;  // `avi`: its own sound level, not the music's
  bool clickable = false;
  bool loop = false;
  bool async = false;
};

MovieState& State(Engine& engine) {
  return engine.audio.movie;
}

SoundShared& Shared(Engine& engine) {
  return *engine.audio.shared;
}

MoviePlayer& Player(Engine& engine) {
  MovieState& m = State(engine);
  if (!m.player) m.player = CreateMoviePlayer(*engine.platform.clock);
  return *m.player;
}

void RemoveCopy(MovieState& m) {
  if (!m.temporaryCopy.empty()) RemoveHostFile(m.temporaryCopy);
  m.temporaryCopy.clear();
}

// Starts the movie's sound from its start.
void StartSound(Engine& engine) {
  SoundShared& s = Shared(engine);
  if (!s.DevicePresent() || !State(engine).player) return;
  auto sound = State(engine).player->Sound();
  if (!sound) return;
  s.out->Load(kMovieVoice, sound);
  s.out->Play(kMovieVoice, false);
}

// Shows the pictures that are due; the window then shows the newest over its picture.
void ShowDuePicture(Engine& engine) {
  MovieState& m = State(engine);
  if (m.player && m.player->Update()) PresentWindow(engine);
}

// Back to the start: picture and sound together.
void Rewind(Engine& engine) {
  MovieState& m = State(engine);
  m.player->SeekToStart();
  m.rewound = true;
  m.rewoundAt = engine.platform.clock->NowMs();
  StartSound(engine);
  ShowDuePicture(engine);
}

// At the end of a looping movie: whether to go round again. A movie that ended the moment it
// went back to its start has no length, and stays ended.
bool LoopsAgain(Engine& engine) {
  MovieState& m = State(engine);
  return !(m.rewound && m.rewoundAt == engine.platform.clock->NowMs());
}

// Opens the movie and starts it in the rectangle. False (everything released) when the player
// cannot play it.
bool Start(Engine& engine, const MovieSource& source, const PlayRequest& request,
           std::string* error) {
  MovieState& m = State(engine);
  MoviePlayer& player = Player(engine);
  const bool opened = source.inMemory ? player.OpenMemory(source.bytes, error)
                                      : player.Open(source.hostPath, error);
  if (source.temporary) m.temporaryCopy = source.hostPath;
  if (!opened) {
    RemoveCopy(m);
    return false;
  }
  m.loop = request.loop;
  m.async = request.async;
  m.rewound = false;
  engine.window.busy = 1;
  SoundShared& s = Shared(engine);
  if (request.fullLevel) {
    m.aviPlaying = true;
  } else {
    m.moviePlaying = true;
    s.moviePlaying = true;
  }
  if (s.DevicePresent()) {
    // Decoding the whole sound comes first: it reads the movie through.
    if (player.Sound()) {
      s.out->SetLevel(kMovieVoice,
                      request.fullLevel ? 0 : MovieLevelOfAttenuation(s.musicAttenuation));
    }
  }
  if (player.HasPicture()) {
    player.Place(m.width, m.height);
    const MoviePicture& p = player.Picture();
    engine.graphics.overlay = {p.pixels.data(), m.left, m.top, p.width, p.height, p.stride};
  }
  player.Play();
  StartSound(engine);
  // The rectangle shows black until the first picture is due.
  player.Update();
  PresentWindow(engine);
  return true;
}

// Plays until the end (round again with loop), a click when clickable, or a flag that abandons
// waits; the click is taken.
void WaitForEnd(Engine& engine, const PlayRequest& request) {
  Window& w = engine.window;
  MovieState& m = State(engine);
  DropPendingClicks(engine);
  w.leftClicked = 0;
  Wait(engine,
       {.done =
            [&](const Message*) {
              // The movie may have been closed under the wait (all sound stopped).
              if (!m.player || !m.player->IsOpen()) return true;
              if (request.clickable && w.leftClicked) return true;
              ShowDuePicture(engine);
              if (!m.player->Ended()) return false;
              if (!request.loop || !LoopsAgain(engine)) return true;
              Rewind(engine);
              return false;
            },
        .wakeIn = [&] { return !request.loop && m.player ? m.player->NextDueMs() : -1; },
        // A looping movie ends only by a click or a reset: its frames wait for input.
        .displayWakeIn = [&] { return request.loop && m.player ? m.player->NextDueMs() : -1; }});
  // Clicks made during the movie belong to it.
  w.leftClicked = w.rightClicked = 0;
}

// Closes the movie when the play ends, or when an error or the program's end unwinds through it.
struct CloseOnExit {
  Engine& engine;
  ~CloseOnExit() { CloseMovie(engine); }
};

// Finds the file and plays it to its end. False when the player could not play it; *found is
// false when the file was not found under `noloaderror`.
bool PlayToEnd(Engine& engine, const std::string& name, const PlayRequest& request, bool* found,
               std::string* error) {
  CloseMovie(engine);
  MovieSource source;
  *found = FindMovie(engine, name, source);
  if (!*found) return false;
  if (!Start(engine, source, request, error)) return false;
  {
    CloseOnExit close{engine};
    WaitForEnd(engine, request);
  }
  PresentScreen(engine);
  return true;
}

}  // namespace

MovieState::MovieState() = default;
MovieState::~MovieState() = default;

int32_t MovieLevelOfAttenuation(int32_t attenuation) {
  return attenuation >= kFullVolume ? kMovieSilentLevel : -25 * attenuation;
}

bool FindMovie(Engine& engine, const std::string& name, MovieSource& source) {
  Files& files = *engine.platform.files;
  source = MovieSource{};
  if (files.OnDisk()) {
    if (auto path = files.Resolve(name, Links::Follow)) {
      source.hostPath = *path;
      return true;
    }
  } else if (auto bytes = files.ReadAll(name, Links::Follow)) {
    source.inMemory = true;
    source.bytes = std::move(*bytes);
    return true;
  }
  std::string copy = name;
  if (FetchResourceToTemp(engine, copy)) {
    source.hostPath = copy;
    source.temporary = true;
    return true;
  }
  if (engine.settings.noloaderror) return false;
  ReportFatalError(engine, text_sjis::kTitleLoad, FormatText(audio_sjis::kFmtCannotOpen, {name}));
}

void PlayAvi(Engine& engine, const std::string& name, bool clickable) {
  MovieState& m = State(engine);
  m.left = m.top = 0;
  m.width = engine.window.screenWidth;
  m.height = engine.window.screenHeight;
  bool found = false;
  std::string error;
  if (PlayToEnd(engine, name, {.fullLevel = true, .clickable = clickable}, &found, &error) ||
      !found) {
    return;
  }
  ReportFatalError(engine, movie_sjis::kTitleAviOpen, error);
}

int32_t PlayMovieSimple(Engine& engine, const std::string& name, bool clickable) {
  MovieState& m = State(engine);
  m.left = m.top = 0;
  m.width = engine.window.screenWidth;
  m.height = engine.window.screenHeight;
  m.loop = m.async = false;
  bool found = false;
  return PlayToEnd(engine, name, {.clickable = clickable}, &found, nullptr) ? 1 : 0;
}

void PlayMovie(Engine& engine, const MovieSource& source, const MovieOptions& options) {
  MovieState& m = State(engine);
  m.left = options.left;
  m.top = options.top;
  m.width = options.width;
  m.height = options.height;
  const PlayRequest request{
      .clickable = options.click, .loop = options.loop, .async = options.async};
  if (Start(engine, source, request, nullptr) && !options.async) {
    CloseOnExit close{engine};
    WaitForEnd(engine, request);
  }
  PresentScreen(engine);
}

bool MovieIsPlaying(const Engine& engine) {
  const MovieState& m = engine.audio.movie;
  return m.moviePlaying || m.aviPlaying;
}

void CloseMovie(Engine& engine) {
  MovieState& m = State(engine);
  engine.graphics.overlay = {};
  SoundShared& s = Shared(engine);
  if ((m.moviePlaying || m.aviPlaying) && s.DevicePresent()) s.out->Release(kMovieVoice);
  if (m.player) m.player->Stop();
  RemoveCopy(m);
  m.moviePlaying = m.aviPlaying = false;
  m.loop = m.async = false;
  s.moviePlaying = false;
  engine.window.busy = 0;
}

void MovieTimerStep(Engine& engine) {
  if (!MovieTimerDue(engine)) return;
  MovieState& m = State(engine);
  ShowDuePicture(engine);
  if (m.loop && m.player->Ended() && LoopsAgain(engine)) Rewind(engine);
}

bool MovieTimerDue(Engine& engine) {
  const MovieState& m = State(engine);
  if (!m.moviePlaying || !m.async || !m.player || !m.player->IsOpen()) return false;
  // A finished movie that does not loop keeps its last picture until it is stopped.
  return m.loop || !m.player->Ended();
}

}  // namespace mavelt
