// The movie decoder module: movies demuxed and decoded through FFmpeg, pictures converted to
// blue-green-red rows with libswscale, sound resampled to the device format with libswresample.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/movie_module.h"

namespace mavelt {

namespace {

constexpr int kIoBufferSize = 64 * 1024;
constexpr int kStereo = 2;
constexpr int kBytesPerPixel = 3;
constexpr int64_t kMsPerSecond = 1000;
// A picture whose frame rate the movie does not tell lasts this long.
constexpr int64_t kDefaultFrameMs = 40;
// Decoder threads: enough for movies of a game's size, few enough for a busy machine.
constexpr int kDecoderThreads = 2;

// Where the movie's bytes come from: a file the module opened, or memory.
struct Source {
  // Null means the movie is in memory and the three fields below apply; otherwise the stream's own
  // file position counts.
  std::FILE* file = nullptr;
  // Borrowed from OpenMemory's caller and not copied, so the bytes must stay in place until
  // CloseMovie.
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t position = 0;
};

// FFmpeg's read callback. A short read is fine, but zero bytes must be reported as AVERROR_EOF.
// The subtraction for memory can't wrap, because SeekSource keeps position at or below size.
int ReadSource(void* opaque, uint8_t* buffer, int size) {
  Source& s = *static_cast<Source*>(opaque);
  size_t n = 0;
  if (s.file) {
    n = std::fread(buffer, 1, static_cast<size_t>(size), s.file);
  } else {
    n = std::min(static_cast<size_t>(size), s.size - s.position);
    std::memcpy(buffer, s.data + s.position, n);
    s.position += n;
  }
  return n == 0 ? AVERROR_EOF : static_cast<int>(n);
}

int64_t SeekSource(void* opaque, int64_t offset, int whence) {
  Source& s = *static_cast<Source*>(opaque);
  // AVSEEK_FORCE is only a hint added to whence; left in, it would make the comparisons below
  // miss.
  whence &= ~AVSEEK_FORCE;
  if (s.file) {
    // FFmpeg asks for the length here and expects the position to stay put, so the old offset is
    // restored after measuring.
    if (whence == AVSEEK_SIZE) {
      const off_t here = ftello(s.file);
      if (here < 0 || fseeko(s.file, 0, SEEK_END) != 0) return AVERROR(EIO);
      const off_t end = ftello(s.file);
      fseeko(s.file, here, SEEK_SET);
      return end;
    }
    if (fseeko(s.file, offset, whence) != 0) return AVERROR(EIO);
    return ftello(s.file);
  }
  int64_t base = 0;
  switch (whence) {
    case AVSEEK_SIZE:
      return static_cast<int64_t>(s.size);
    case SEEK_SET:
      break;
    case SEEK_CUR:
      base = static_cast<int64_t>(s.position);
      break;
    case SEEK_END:
      base = static_cast<int64_t>(s.size);
      break;
    default:
      return AVERROR(EINVAL);
  }
  // Compared without first adding base and offset, which could overflow. With size 100 and
  // position 40, offsets from -40 to 60 pass; landing on the end is allowed and the next read
  // reports the end.
  if (offset > static_cast<int64_t>(s.size) - base || offset < -base) return AVERROR(EINVAL);
  s.position = static_cast<size_t>(base + offset);
  return static_cast<int64_t>(s.position);
}

// Demuxers that would open another file or address (playlists, references, image sequences)
// are refused: only the movie's own bytes are read.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

// All that one handle owns. Open builds the demuxer and decoders, and Close takes them down but
// keeps the source, packet, frame and scaler, so rewinding is another Open on the same source. The
// I/O context holds a pointer to source, so a Movie must not move in memory while open.
struct Movie {
  Source source;
  std::string error;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* sound = nullptr;
  // The indices, not the decoder pointers, tell the other functions whether a stream is usable; -1
  // means none.
  int videoIndex = -1;
  int soundIndex = -1;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  // True while frame holds a picture of the current run. Close clears it, so after a rewind
  // ScaleFrame paints black until NextFrame succeeds.
  bool haveFrame = false;
  // Set once the video decoder has been told that no more packets come; NextFrame then only drains
  // what it still holds.
  bool inputEnded = false;
  int64_t lastTimeMs = -1;
  int64_t lastLengthMs = kDefaultFrameMs;
  SwsContext* scaler = nullptr;

  // The file is closed last, after the demuxer that reads through it is gone.
  ~Movie() {
    Close();
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(scaler);
    if (source.file) std::fclose(source.file);
  }

  // Also cleans up a half-built movie, since the freeing calls accept null and reset the pointers.
  // The demuxer goes before the I/O context it reads from.
  void Close() {
    avcodec_free_context(&video);
    avcodec_free_context(&sound);
    if (format) avformat_close_input(&format);
    if (io) {
      // FFmpeg may have replaced the buffer given at creation, so the current one is freed through
      // io; freeing the context alone would leak it.
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    videoIndex = soundIndex = -1;
    haveFrame = inputEnded = false;
    lastTimeMs = -1;
  }

  AVCodecContext* OpenDecoder(int index) {
    const AVCodecParameters* par = format->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c) return nullptr;
    c->thread_count = kDecoderThreads;
    if (avcodec_parameters_to_context(c, par) < 0 || avcodec_open2(c, codec, nullptr) < 0) {
      // This also sets c to null, so a decoder that fails to open is returned as null.
      avcodec_free_context(&c);
    }
    return c;
  }

  // Opens the demuxer and the decoders at the start of the source.
  bool Open() {
    // Starting from a closed state lets the same function serve the first opening, Rewind and the
    // reset after DecodeSound.
    Close();
    if (source.file) {
      if (fseeko(source.file, 0, SEEK_SET) != 0) return Fail("cannot read the file");
    } else {
      source.position = 0;
    }
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer) return Fail("out of memory");
    io = avio_alloc_context(buffer, kIoBufferSize, 0, &source, ReadSource, nullptr, SeekSource);
    if (!io) {
      // Until the I/O context exists the buffer belongs to this function; afterwards Close frees
      // it through io.
      av_free(buffer);
      return Fail("out of memory");
    }
    format = avformat_alloc_context();
    if (!format) return Fail("out of memory");
    format->pb = io;
    // Tells FFmpeg that pb is ours, so closing the demuxer leaves it for Close to free.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = RefuseNestedOpen;
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) {
      // avformat_open_input frees the context on failure.
      format = nullptr;
      return Fail("not a movie the decoders know");
    }
    if (avformat_find_stream_info(format, nullptr) < 0)
      return Fail("the movie's streams are unreadable");
    int v = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // A cover picture of a sound file is no movie picture.
    if (v >= 0 && !(format->streams[v]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
      video = OpenDecoder(v);
      // A video stream whose size is still unknown after opening counts as absent, but the movie
      // can go on with its sound.
      if (video && video->width > 0 && video->height > 0) {
        videoIndex = v;
      } else {
        avcodec_free_context(&video);
      }
    }
    int a = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (a >= 0) {
      sound = OpenDecoder(a);
      if (sound) soundIndex = a;
    }
    // One usable stream is enough, so picture-only and sound-only sources both open.
    if (videoIndex < 0 && soundIndex < 0) return Fail("no picture or sound that decodes");
    return true;
  }

  // The reason outlives Close, so Finish can still read it. Returning false lets Open leave in one
  // statement.
  bool Fail(const char* reason) {
    error = reason;
    Close();
    return false;
  }

  // Times count from the stream's own start. With a time base of 1/90000 and a start of 9000, a
  // timestamp of 99000 gives 1000 ms.
  int64_t StreamMs(int index, int64_t ts) const {
    const AVStream* st = format->streams[index];
    const int64_t start = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    return av_rescale_q(ts - start, st->time_base, AVRational{1, static_cast<int>(kMsPerSecond)});
  }

  int64_t FrameLengthMs() {
    AVRational rate = av_guess_frame_rate(format, format->streams[videoIndex], frame);
    if (rate.num <= 0 || rate.den <= 0) return kDefaultFrameMs;
    // 25 frames a second give 40 ms, and 30000/1001 rounds to 33. The lower limit keeps a very
    // high rate from giving a length of 0.
    return std::max<int64_t>(1, av_rescale(kMsPerSecond, rate.den, rate.num));
  }
};

// Takes ownership of m: it comes back as the handle or is deleted. The reason is copied to thread
// storage first because it would die with m; the pointer handed out holds until the next such
// failure on the same thread.
void* Finish(Movie* m, const char** error) {
  if (m->Open()) return m;
  static thread_local std::string reason;
  reason = m->error;
  if (error) *error = reason.c_str();
  delete m;
  return nullptr;
}

void* OpenFile(const char* path, const char** error) {
  // This level applies to FFmpeg in the whole process, not just to this movie.
  av_log_set_level(AV_LOG_QUIET);
  auto* m = new Movie;
  m->source.file = std::fopen(path, "rb");
  if (!m->source.file) {
    if (error) *error = "cannot open the file";
    delete m;
    return nullptr;
  }
  return Finish(m, error);
}

void* OpenMemory(const uint8_t* data, size_t size, const char** error) {
  av_log_set_level(AV_LOG_QUIET);
  auto* m = new Movie;
  m->source.data = data;
  m->source.size = size;
  return Finish(m, error);
}

void Streams(void* handle, MovieStreams* out) {
  Movie& m = *static_cast<Movie*>(handle);
  out->width = m.videoIndex >= 0 ? m.video->width : 0;
  out->height = m.videoIndex >= 0 ? m.video->height : 0;
  out->hasSound = m.soundIndex >= 0;
  // The format is null after a failed rewind, and then the length is -1, as for an unknown one.
  // FFmpeg counts in microseconds: 2500000 becomes 2500 ms.
  out->durationMs = m.format && m.format->duration != AV_NOPTS_VALUE
                        ? av_rescale(m.format->duration, kMsPerSecond, AV_TIME_BASE)
                        : -1;
}

// Reopens from the first byte instead of seeking, which also gives fresh decoders. After a failure
// the handle has no streams but still has to go through CloseMovie.
bool Rewind(void* handle) {
  return static_cast<Movie*>(handle)->Open();
}

// Resamples one decoded block (or, with in null, what the resampler still holds) into the
// sink. A mono sound is resampled as it is and then put on both sides at full level.
struct Resampler {
  // Allocated and freed by DecodeSound; this struct has no destructor for it.
  SwrContext* swr = nullptr;
  bool mono = false;
  std::vector<int16_t> block;
  std::vector<int16_t> stereo;

  // Returns whether decoding should go on: false after a conversion error or once left reaches 0,
  // true when the resampler merely has nothing to give yet.
  bool Run(const AVFrame* in, int64_t& left, MovieSoundSink sink, void* context) {
    const int inSamples = in ? in->nb_samples : 0;
    // An upper bound that includes samples held over from earlier blocks; the real count comes
    // from swr_convert.
    const int room = swr_get_out_samples(swr, inSamples);
    if (room <= 0) return true;
    block.resize(static_cast<size_t>(room) * (mono ? 1 : kStereo));
    uint8_t* out[] = {reinterpret_cast<uint8_t*>(block.data())};
    const int n = swr_convert(
        swr, out, room, in ? const_cast<const uint8_t**>(in->extended_data) : nullptr, inSamples);
    if (n <= 0) return n == 0;
    // Cuts the last block at the frame limit: with 1000 converted and 300 left, the sink gets 300.
    const int64_t take = std::min<int64_t>(n, left);
    const int16_t* samples = block.data();
    if (mono) {
      stereo.resize(static_cast<size_t>(take) * kStereo);
      for (int64_t i = 0; i < take; ++i) stereo[2 * i] = stereo[2 * i + 1] = block[i];
      samples = stereo.data();
    }
    sink(context, samples, static_cast<size_t>(take));
    left -= take;
    return left > 0;
  }
};

// Reads through the same demuxer as NextFrame and drops the picture packets it meets, so the
// picture position is lost. The Open at the end puts the movie back at its start.
void DecodeSound(void* handle, int rate, int64_t maxFrames, MovieSoundSink sink, void* context) {
  Movie& m = *static_cast<Movie*>(handle);
  if (m.soundIndex < 0) return;
  AVChannelLayout inLayout{};
  // Some streams give only a channel count; the resampler needs a real layout, so the usual one
  // for that count is used.
  if (m.sound->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_default(&inLayout, std::max(1, m.sound->ch_layout.nb_channels));
  } else {
    av_channel_layout_copy(&inLayout, &m.sound->ch_layout);
  }
  Resampler r;
  r.mono = inLayout.nb_channels == 1;
  AVChannelLayout outLayout{};
  av_channel_layout_default(&outLayout, r.mono ? 1 : kStereo);
  const bool ready = swr_alloc_set_opts2(&r.swr, &outLayout, AV_SAMPLE_FMT_S16, rate, &inLayout,
                                         m.sound->sample_fmt, m.sound->sample_rate, 0,
                                         nullptr) >= 0 &&
                     swr_init(r.swr) >= 0;
  av_channel_layout_uninit(&inLayout);
  av_channel_layout_uninit(&outLayout);
  // If the resampler failed, both stay null, the loop is skipped and the freeing calls below
  // accept the nulls.
  AVPacket* packet = ready ? av_packet_alloc() : nullptr;
  AVFrame* frame = ready ? av_frame_alloc() : nullptr;
  int64_t left = maxFrames;
  bool more = packet && frame && left > 0;
  bool flushed = false;
  while (more) {
    int got = avcodec_receive_frame(m.sound, frame);
    if (got == 0) {
      // A block whose format differs from the stream's (rare mid-stream changes) is skipped.
      if (frame->format == m.sound->sample_fmt && frame->sample_rate == m.sound->sample_rate) {
        more = r.Run(frame, left, sink, context);
      }
      av_frame_unref(frame);
      continue;
    }
    // EAGAIN means the decoder wants a packet; other errors, or having nothing left after the
    // flush, end the loop.
    if (got != AVERROR(EAGAIN) || flushed) break;
    if (av_read_frame(m.format, packet) < 0) {
      // An empty packet makes the decoder hand out the frames it still holds; without it the end
      // of the sound would be missing.
      avcodec_send_packet(m.sound, nullptr);
      flushed = true;
      continue;
    }
    if (packet->stream_index == m.soundIndex) avcodec_send_packet(m.sound, packet);
    av_packet_unref(packet);
  }
  // Fetches the tail still inside the resampler, unless the frame limit has already been reached.
  if (ready && left > 0) r.Run(nullptr, left, sink, context);
  av_frame_free(&frame);
  av_packet_free(&packet);
  swr_free(&r.swr);
  // A drained decoder takes no more packets, so both decoders are rebuilt here.
  m.Open();
}

// Decodes up to the next picture and keeps it in m.frame for ScaleFrame. A sound-only movie, the
// end of the input and a decoding error all return kMovieFrameEnd.
int NextFrame(void* handle, int64_t* timeMs, int64_t* lengthMs) {
  Movie& m = *static_cast<Movie*>(handle);
  if (m.videoIndex < 0) return kMovieFrameEnd;
  if (!m.packet) m.packet = av_packet_alloc();
  if (!m.frame) m.frame = av_frame_alloc();
  if (!m.packet || !m.frame) return kMovieFrameEnd;
  for (;;) {
    // Receiving releases the previous picture, so a caller has to scale a picture before asking
    // for the next.
    const int got = avcodec_receive_frame(m.video, m.frame);
    if (got == 0) {
      m.haveFrame = true;
      const int64_t ts = m.frame->best_effort_timestamp;
      const int64_t length = m.FrameLengthMs();
      // A picture without a timestamp follows the one before: after 80 ms with a length of 40 it
      // gets 120.
      int64_t t =
          ts == AV_NOPTS_VALUE ? m.lastTimeMs + m.lastLengthMs : m.StreamMs(m.videoIndex, ts);
      // Pictures come out in showing order; a damaged time never goes back.
      t = std::max<int64_t>({t, m.lastTimeMs, 0});
      m.lastTimeMs = t;
      m.lastLengthMs = length;
      *timeMs = t;
      *lengthMs = length;
      return kMovieFrameReady;
    }
    if (got != AVERROR(EAGAIN) || m.inputEnded) return kMovieFrameEnd;
    if (av_read_frame(m.format, m.packet) < 0) {
      avcodec_send_packet(m.video, nullptr);
      m.inputEnded = true;
      continue;
    }
    // A damaged packet is skipped; the decoder goes on with the next.
    if (m.packet->stream_index == m.videoIndex) avcodec_send_packet(m.video, m.packet);
    // Each packet read holds its own reference, which has to be dropped even when it belongs to
    // another stream.
    av_packet_unref(m.packet);
  }
}

// Writes width by height pixels of three bytes, with rows stride bytes apart. Without a picture,
// or if scaling fails, the area turns black, and bytes between the row end and the stride are left
// alone.
void ScaleFrame(void* handle, int width, int height, uint8_t* pixels, size_t stride) {
  Movie& m = *static_cast<Movie*>(handle);
  if (width <= 0 || height <= 0) return;
  const AVFrame* f = m.frame;
  bool drawn = false;
  // haveFrame is tested first because f is null before the first NextFrame.
  if (m.haveFrame && f->width > 0 && f->height > 0 && f->format >= 0) {
    // Reuses the scaler while sizes and format match; otherwise it frees the old one, so the
    // returned pointer must replace m.scaler.
    m.scaler = sws_getCachedContext(m.scaler, f->width, f->height,
                                    static_cast<AVPixelFormat>(f->format), width, height,
                                    AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (m.scaler) {
      uint8_t* out[] = {pixels, nullptr, nullptr, nullptr};
      const int outStride[] = {static_cast<int>(stride), 0, 0, 0};
      drawn = sws_scale(m.scaler, f->data, f->linesize, 0, f->height, out, outStride) > 0;
    }
  }
  if (!drawn) {
    for (int y = 0; y < height; ++y) {
      std::memset(pixels + static_cast<size_t>(y) * stride, 0,
                  static_cast<size_t>(width) * kBytesPerPixel);
    }
  }
}

void CloseMovie(void* handle) {
  delete static_cast<Movie*>(handle);
}

// Filled by position, so the order must follow the fields of MovieModule.
constexpr MovieModule kModule{kMovieModuleVersion, OpenFile,   OpenMemory, Streams,   DecodeSound,
                              NextFrame,           ScaleFrame, Rewind,     CloseMovie};

}  // namespace

}  // namespace mavelt

// C linkage keeps the name unmangled for lookup by name, and default visibility exports it even
// when other symbols are hidden. The table is static, so the caller must not free it.
extern "C" __attribute__((visibility("default"))) const mavelt::MovieModule* mavelt_movie_module() {
  return &mavelt::kModule;
}
