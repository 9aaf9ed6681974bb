/*
 * Plays a movie through the decoder module's function table, timing its pictures by the given
 * clock. Opening loads the module once and reads the stream facts; Play then sets the time origin,
 * and Update scales each picture that has come due into the buffer that Place sized. One decoded
 * picture at most waits in pending_, and Update, NextDueMs and Ended share it, so whichever runs
 * first may do the decoding. Sound uses the same movie handle and leaves it at the start, which is
 * why it also resets the picture position.
 */
#include "platform/movie_player.h"

#include <algorithm>

#include "platform/movie_module.h"
#include "platform/platform.h"
#include "platform/posix/library.h"

namespace mavelt {

namespace {

constexpr int kBytesPerPixel = 3;
constexpr size_t kRowAlign = 4;
constexpr int64_t kMsPerSecond = 1000;

void AppendSound(void* context, const int16_t* samples, size_t frames) {
  auto& out = static_cast<PcmSound*>(context)->samples;
  out.insert(out.end(), samples, samples + frames * kDeviceChannels);
}

class ModuleMoviePlayer final : public MoviePlayer {
 public:
  explicit ModuleMoviePlayer(Clock& clock) : clock_(clock) {}
  ~ModuleMoviePlayer() override { Stop(); }

  bool Open(const std::string& hostPath, std::string* error) override {
    Stop();
    if (!LoadModule(error)) return false;
    const char* reason = nullptr;
    movie_ = module_->openFile(hostPath.c_str(), &reason);
    return Opened(reason, error);
  }

  bool OpenMemory(std::vector<uint8_t> bytes, std::string* error) override {
    Stop();
    if (!LoadModule(error)) return false;
    // The module reads these bytes until the movie is closed, so the player keeps them as a
    // member.
    bytes_ = std::move(bytes);
    const char* reason = nullptr;
    movie_ = module_->openMemory(bytes_.data(), bytes_.size(), &reason);
    return Opened(reason, error);
  }

  bool IsOpen() const override { return movie_ != nullptr; }
  bool HasPicture() const override { return movie_ && streams_.width > 0; }

  std::shared_ptr<const PcmSound> Sound() override {
    if (!movie_ || !streams_.hasSound) return nullptr;
    if (!soundDecoded_) {
      // Set before decoding, so a track that yields no samples is tried once and later calls
      // return null without reading the movie again.
      soundDecoded_ = true;
      auto pcm = std::make_shared<PcmSound>();
      pcm->rate = kDeviceRate;
      pcm->channels = kDeviceChannels;
      module_->decodeSound(movie_, kDeviceRate, kMaxSoundSeconds * kDeviceRate, AppendSound,
                           pcm.get());
      // Decoding read the movie through and went back to its start.
      ResetPosition();
      // The length is taken here because the next line may move pcm away.
      soundMs_ = pcm->Frames() * kMsPerSecond / kDeviceRate;
      if (!pcm->samples.empty()) sound_ = std::move(pcm);
    }
    return sound_;
  }

  void Place(int32_t width, int32_t height) override {
    picture_.width = std::clamp(width, 0, kMaxMovieSide);
    picture_.height = std::clamp(height, 0, kMaxMovieSide);
    // Rounds a row up to a multiple of 4 bytes: width 5 needs 15 bytes and gets 16, width 4 needs
    // 12 and stays at 12.
    picture_.stride =
        (static_cast<size_t>(picture_.width) * kBytesPerPixel + kRowAlign - 1) & ~(kRowAlign - 1);
    picture_.pixels.assign(picture_.stride * static_cast<size_t>(picture_.height), 0);
  }

  void Play() override {
    if (!movie_) return;
    playing_ = true;
    startMs_ = clock_.NowMs();
  }

  bool Update() override {
    if (!playing_ || !HasPicture()) return false;
    const int64_t now = Elapsed();
    bool changed = false;
    // Catches up after a delay: with pictures at 0, 40, 80 and 120 ms and now at 90, the first
    // three are scaled in turn, the third stays visible and the fourth remains pending.
    for (;;) {
      // scaleFrame draws the last decoded picture, so the next one must not be fetched while one
      // is pending, or the waiting picture would be lost.
      if (!pending_ && !pictureDone_) Fetch();
      if (!pending_ || pendingTimeMs_ > now) break;
      module_->scaleFrame(movie_, picture_.width, picture_.height, picture_.pixels.data(),
                          picture_.stride);
      pictureEndMs_ = pendingTimeMs_ + pendingLengthMs_;
      pending_ = false;
      changed = true;
    }
    return changed;
  }

  const MoviePicture& Picture() const override { return picture_; }

  int32_t NextDueMs() override {
    if (!playing_) return -1;
    const int64_t now = Elapsed();
    if (HasPicture() && !pictureDone_) {
      if (!pending_) Fetch();
      // An overdue picture gives 0, which asks for an Update at once.
      if (pending_) return static_cast<int32_t>(std::max<int64_t>(0, pendingTimeMs_ - now));
    }
    const int64_t end = EndMs();
    return now < end ? static_cast<int32_t>(end - now) : -1;
  }

  bool Ended() override {
    if (!movie_) return true;
    if (!playing_) return false;
    if (HasPicture()) {
      if (!pending_ && !pictureDone_) Fetch();
      // A picture that Update has not yet shown keeps the movie from ending, however late the
      // clock is.
      if (pending_) return false;
    }
    return Elapsed() >= EndMs();
  }

  void SeekToStart() override {
    if (!movie_) return;
    if (!module_->rewind(movie_)) {
      // The movie cannot be read again: it stays at its end.
      pictureDone_ = true;
      pending_ = false;
      return;
    }
    ResetPosition();
    startMs_ = clock_.NowMs();
  }

  void Stop() override {
    // The movie is closed before bytes_ is cleared, since the module may still read from them. The
    // module itself stays loaded for the next Open.
    if (movie_) module_->close(movie_);
    movie_ = nullptr;
    bytes_.clear();
    bytes_.shrink_to_fit();
    sound_.reset();
    soundDecoded_ = false;
    soundMs_ = 0;
    playing_ = false;
    streams_ = {};
    ResetPosition();
  }

 private:
  bool LoadModule(std::string* error) {
    if (module_) return true;
    std::string reason;
    // Resident: decoder threads of the libraries may outlive a closed movie briefly.
    library_ = OpenProgramModule(kMovieModuleName, &reason, true);
    if (!library_) {
      if (error) *error = "cannot load " + std::string(kMovieModuleName) + ": " + reason;
      return false;
    }
    auto entry = reinterpret_cast<MovieModuleFunction>(library_->Symbol(kMovieModuleSymbol));
    module_ = entry ? entry() : nullptr;
    // The version is checked before any function of the table is called, because another version
    // may lay the table out differently.
    if (!module_ || module_->version != kMovieModuleVersion) {
      module_ = nullptr;
      library_.reset();
      if (error) *error = std::string(kMovieModuleName) + " is not this program's movie module";
      return false;
    }
    return true;
  }

  bool Opened(const char* reason, std::string* error) {
    if (!movie_) {
      // The module's reason is valid only until its next call, so it is copied into the caller's
      // string here.
      if (error) *error = reason ? reason : "cannot open the movie";
      bytes_.clear();
      return false;
    }
    module_->streams(movie_, &streams_);
    ResetPosition();
    return true;
  }

  void ResetPosition() {
    pending_ = false;
    pictureDone_ = false;
    pendingTimeMs_ = pendingLengthMs_ = 0;
    pictureEndMs_ = 0;
  }

  // Callers make sure that a movie is open and nothing is pending. Once this reaches the end,
  // pictureDone_ stops further calls until the position is reset.
  void Fetch() {
    int64_t t = 0, length = 0;
    if (module_->nextFrame(movie_, &t, &length) == kMovieFrameReady) {
      pending_ = true;
      pendingTimeMs_ = t;
      pendingLengthMs_ = length;
    } else {
      pictureDone_ = true;
    }
  }

  int64_t Elapsed() const {
    // Unsigned subtraction survives the clock's wrap: a start of 4294967290 and a present time of
    // 10 give 16 ms.
    const int32_t e = static_cast<int32_t>(clock_.NowMs() - startMs_);
    return std::max<int32_t>(e, 0);
  }

  // When the movie is over: its last picture's end, its sound's end, or, for a movie whose
  // sound was not asked for and that has no picture, the length the container gives.
  int64_t EndMs() const {
    int64_t end = std::max(pictureEndMs_, soundMs_);
    // An unknown duration of -1 loses to the 0 already in end, so such a movie counts as over at
    // once.
    if (!HasPicture() && !soundDecoded_) end = std::max<int64_t>(end, streams_.durationMs);
    return end;
  }

  Clock& clock_;
  std::unique_ptr<Library> library_;
  // Points into library_, so both are dropped together when the version does not match.
  const MovieModule* module_ = nullptr;
  void* movie_ = nullptr;
  std::vector<uint8_t> bytes_;
  MovieStreams streams_{};
  std::shared_ptr<const PcmSound> sound_;
  bool soundDecoded_ = false;
  int64_t soundMs_ = 0;
  MoviePicture picture_;
  bool playing_ = false;
  uint32_t startMs_ = 0;
  bool pending_ = false;
  bool pictureDone_ = false;
  int64_t pendingTimeMs_ = 0;
  int64_t pendingLengthMs_ = 0;
  int64_t pictureEndMs_ = 0;
};

}  // namespace

std::unique_ptr<MoviePlayer> CreateMoviePlayer(Clock& clock) {
  return std::make_unique<ModuleMoviePlayer>(clock);
}

}  // namespace mavelt
