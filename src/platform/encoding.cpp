#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>

namespace mavelt {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The converters of this thread, opened on first use and closed when the thread ends. Opening
// one costs more than most conversions, and a descriptor keeps a conversion state, so it may
// not be shared between threads; one set a thread is the narrowest scope that every caller
// (the engine, the sound thread, tools) reaches without passing it around. The cache holds no
// state that a result depends on: each conversion starts by resetting its descriptor.
class Converters {
 public:
  Converters() = default;
  Converters(const Converters&) = delete;
  Converters& operator=(const Converters&) = delete;
  ~Converters() {
    if (toUtf8_ != kNoConverter) iconv_close(toUtf8_);
    if (toSjis_ != kNoConverter) iconv_close(toSjis_);
  }
  iconv_t ToUtf8() { return Opened(toUtf8_, "UTF-8", "CP932"); }
  iconv_t ToSjis() { return Opened(toSjis_, "CP932", "UTF-8"); }

 private:
  static iconv_t Opened(iconv_t& cd, const char* to, const char* from) {
    if (cd == kNoConverter) cd = iconv_open(to, from);
    if (cd != kNoConverter) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return cd;
  }
  iconv_t toUtf8_ = kNoConverter;
  iconv_t toSjis_ = kNoConverter;
};

Converters& ThreadConverters() {
  thread_local Converters converters;
  return converters;
}

// One conversion. Input that does not convert is replaced by `bad` (for UTF-8 input, a whole
// sequence at a time) unless `stop_at` is given: then the conversion ends there and *stop_at
// holds the offset of the first byte that did not convert.
std::string Convert(iconv_t cd, std::string_view in, bool from_utf8, std::string_view bad,
                    size_t* stop_at) {
  if (cd == kNoConverter) return std::string(in);
  std::string out;
  out.reserve(in.size() * 3 / 2 + 8);
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char buffer[1024];
  while (src_left > 0) {
    char* dst = buffer;
    size_t dst_left = sizeof(buffer);
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buffer, dst - buffer);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      if (stop_at) {
        *stop_at = in.size() - src_left;
        return out;
      }
      // EILSEQ or EINVAL: skip one byte (for UTF-8 input, the whole sequence) and go on.
      size_t skip = 1;
      if (from_utf8) {
        while (skip < src_left && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
      }
      src += skip;
      src_left -= skip;
      out.append(bad);
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
  return Convert(ThreadConverters().ToUtf8(), sjis, false, "\xEF\xBF\xBD", nullptr);
}

std::string Utf8ToSjis(std::string_view utf8) {
  return Convert(ThreadConverters().ToSjis(), utf8, true, "?", nullptr);
}

bool IsCp932Text(std::string_view sjis) {
  iconv_t cd = ThreadConverters().ToUtf8();
  if (cd == kNoConverter) return false;
  size_t stop = sjis.size() + 1;
  Convert(cd, sjis, false, {}, &stop);
  return stop > sjis.size();
}

std::optional<std::string> Utf8ToSjisExactly(std::string_view utf8, size_t* bad_offset) {
  size_t stop = utf8.size() + 1;
  iconv_t cd = ThreadConverters().ToSjis();
  if (cd == kNoConverter) {
    if (bad_offset) *bad_offset = 0;
    return std::nullopt;
  }
  std::string out = Convert(cd, utf8, true, {}, &stop);
  if (stop <= utf8.size()) {
    if (bad_offset) *bad_offset = stop;
    return std::nullopt;
  }
  return out;
}

}  // namespace mavelt
