/*
 * Makes tiny movies by running ffmpeg through the shell, and runs a game headless while sampling
 * it at each step of the virtual clock. Run fills moments_ from the clock's callback; BusyFrom,
 * BusyUntil and At then search that list from the front, so Run has to come first. Samples are
 * appended and not cleared, so the searches describe a single run when the object is used for one
 * Run.
 */
#include "movie_test_movies.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "core/engine.h"
#include "core/startup.h"
#include "platform/posix/posix_files.h"

namespace mavelt::test {

namespace {

// The ffmpeg arguments (before the output name) of each kind.
const std::map<std::string, std::string>& Recipes() {
  static const std::map<std::string, std::string> recipes = {
      {"red.mpg", "-f lavfi -i color=red:size=64x48:rate=25 -t 1 -c:v mpeg1video -f mpeg"},
      {"redblue.mpg",
       "-f lavfi -i color=red:size=64x48:rate=25:duration=0.5 "
       "-f lavfi -i color=blue:size=64x48:rate=25:duration=0.5 "
       "-filter_complex [0:v][1:v]concat=n=2:v=1:a=0 -c:v mpeg1video -f mpeg"},
      {"tone.avi",
       "-f lavfi -i color=red:size=32x24:rate=10 "
       "-f lavfi -i 'aevalsrc=0.5*sin(2*PI*1000*t):s=44100:d=1' "
       "-t 1 -c:v mjpeg -c:a pcm_s16le -f avi"},
  };
  return recipes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// The result is kept per kind even when ffmpeg fails: the empty string is stored, so a machine
// without ffmpeg pays for one attempt per kind. A kind without a recipe makes at() throw.
std::string TestMovie(const std::string& kind) {
  static std::map<std::string, std::string> made;
  static std::string folder;
  auto found = made.find(kind);
  if (found != made.end()) return found->second;
  if (folder.empty()) {
    char pattern[] = "/tmp/mavelt-movies-XXXXXX";
    if (!mkdtemp(pattern)) return {};
    folder = pattern;
  }
  const std::string out = folder + "/" + kind;
  // The shell splits this line, which is why the tone recipe quotes its expression: bare
  // parentheses would be shell syntax.
  const std::string command =
      "ffmpeg -nostdin -v error -y " + Recipes().at(kind) + " '" + out + "' >/dev/null 2>&1";
  std::string bytes;
  if (std::system(command.c_str()) == 0) bytes = ReadFile(out);
  std::filesystem::remove(out);
  made[kind] = bytes;
  return bytes;
}

int ObservedRun::Run(TestGame& g, const std::string& input, HeadlessOptions options) {
  if (!input.empty()) {
    std::string error;
    if (!ParseInputScript(input, options.events, error)) ADD_FAILURE() << error;
  }
  // The display keeps its pixels only when a snapshot is asked for: one that never comes.
  options.snapshots.push_back({std::numeric_limits<uint32_t>::max(), "/dev/null"});
  PosixFiles files(g.dir());
  HeadlessPlatform host(files, std::move(options));
  Engine engine(host.platform());
  host.clock().OnAdvance([&](uint64_t from, uint64_t to) {
    Moment m{from, to, engine.window.busy, {}, false};
    const std::vector<uint8_t>& frame = host.frame();
    const int w = host.frameWidth(), h = host.frameHeight();
    for (auto [x, y] : points_) {
      Rgb c;
      if (x >= 0 && y >= 0 && x < w && y < h && !frame.empty()) {
        // Rows are stored bottom up and pixels as blue, green, red: in a frame 48 high, y = 0 is
        // read from row 47.
        const uint8_t* p = frame.data() + static_cast<size_t>(h - 1 - y) * host.frameStride() +
                           static_cast<size_t>(x) * 3;
        c = {p[2], p[1], p[0]};
      }
      // A point outside the frame still adds an entry, left at 0,0,0, so colours[i] belongs to
      // points_[i].
      m.colours.push_back(c);
    }
    const std::string& copy = engine.audio.movie.temporaryCopy;
    struct stat st;
    m.copyExists = !copy.empty() && ::stat(copy.c_str(), &st) == 0;
    moments_.push_back(std::move(m));
  });
  const int code = RunProgram(engine);
  // The engine ends with this function, so what the tests ask for later is copied out.
  outcome_ = engine.outcome;
  numeric_.assign(std::begin(engine.vars.numeric), std::end(engine.vars.numeric));
  return code;
}

uint64_t ObservedRun::BusyFrom() const {
  for (const Moment& m : moments_) {
    if (m.busy) return m.from;
  }
  ADD_FAILURE() << "the busy flag was never set";
  return 0;
}

uint64_t ObservedRun::BusyUntil() const {
  uint64_t until = 0;
  for (const Moment& m : moments_) {
    // Overwritten by each busy moment, so the end of the last one remains; 0 means none was busy.
    if (m.busy) until = m.to;
  }
  return until;
}

const Moment& ObservedRun::At(uint64_t t) const {
  for (const Moment& m : moments_) {
    // The end is exclusive: a time on the border of two moments belongs to the later one.
    if (m.from <= t && t < m.to) return m;
  }
  static const Moment none;
  ADD_FAILURE() << "no moment holds " << t << " ms";
  return none;
}

}  // namespace mavelt::test
