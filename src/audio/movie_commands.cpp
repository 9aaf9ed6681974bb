#include "audio/movie_commands.h"

#include <string>
#include <string_view>

#include "audio/movie.h"
#include "audio/movie_messages.h"
#include "base/chars.h"
#include "core/command_args.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/reader.h"

namespace mavelt {

namespace {

// Leaves the rest of the statement unread: the position moves to its end (a line feed, a `:`
// outside quotes, or the end of the script), over double-byte characters whole.
void SkipRestOfStatement(Engine& engine) {
  const std::string& s = engine.interp.script.buffer;
  int32_t& pos = engine.interp.position;
  bool quoted = false;
  while (pos < static_cast<int32_t>(s.size())) {
    const unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c == '\0' || c == '\n' || (c == ':' && !quoted)) return;
    if (c == '"') quoted = !quoted;
    pos += IsSjisLead(c) && s[pos + 1] != '\0' ? 2 : 1;
  }
}

[[noreturn]] void WrongParameter(Engine& engine) {
  ReportFatalError(engine, text_sjis::kTitleError, movie_sjis::kMsgMovieParameter);
}

// The options after the name: each after a comma, `position` or `pos` with four numbers,
// `click`, `loop`, `async`.
void ReadMovieOptions(Engine& engine, MovieOptions& options) {
  while (ReadOptionalComma(engine)) {
    const unsigned char c = PeekByte(engine);
    if (!IsAsciiLetter(c)) WrongParameter(engine);
    const std::string word(ReadWord(engine));
    if (word == "position" || word == "pos") {
      ReadComma(engine);
      options.left = ReadNumber(engine);
      ReadComma(engine);
      options.top = ReadNumber(engine);
      ReadComma(engine);
      options.width = ReadNumber(engine);
      ReadComma(engine);
      options.height = ReadNumber(engine);
    } else if (word == "click") {
      options.click = true;
    } else if (word == "loop") {
      options.loop = true;
    } else if (word == "async") {
      options.async = true;
    } else {
      WrongParameter(engine);
    }
  }
}

// `movie stop`: ends an asynchronous movie; without a movie the statement is passed over.
void MovieStopForm(Engine& engine) {
  if (!MovieIsPlaying(engine)) {
    SkipRestOfStatement(engine);
    return;
  }
  if (ReadWord(engine) != "stop") {
    ReportFatalError(engine, text_sjis::kTitleError, movie_sjis::kMsgMovieWord);
  }
  CloseMovie(engine);
  PresentScreen(engine);
}

}  // namespace

// `avi` name, clickable
void CmdAvi(Engine& engine) {
  const std::string name = ReadStringExpression(engine);
  ReadComma(engine);
  const bool clickable = ReadNumber(engine) != 0;
  PlayAvi(engine, name, clickable);
}

// `mpegplay` name, clickable
void CmdMpegplay(Engine& engine) {
  const std::string name = ReadStringExpression(engine);
  ReadComma(engine);
  const bool clickable = ReadNumber(engine) != 0;
  PlayMovieSimple(engine, name, clickable);
}

// `mpegplay2` %result, name, clickable: the result is 1 when the movie played, 0 when it could
// not be (also for a file not found under `noloaderror`, so that the script never reads an
// earlier success).
void CmdMpegplay2(Engine& engine) {
  const int32_t variable =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, movie_sjis::kMsgMpegplay2Variable);
  ReadComma(engine);
  const std::string name = ReadStringExpression(engine);
  ReadComma(engine);
  const bool clickable = ReadNumber(engine) != 0;
  StoreLimited(engine, variable, PlayMovieSimple(engine, name, clickable));
}

// `movie` name[, option...] or `movie stop`
void CmdMovie(Engine& engine) {
  const unsigned char c = PeekByte(engine);
  if (c == 's' || c == 'S') {
    MovieStopForm(engine);
    return;
  }
  const std::string name = ReadStringExpression(engine);
  // One movie at a time; the old one goes before the new one's copy is made.
  CloseMovie(engine);
  MovieOptions options;
  options.width = engine.window.screenWidth;
  options.height = engine.window.screenHeight;
  MovieSource source;
  if (!FindMovie(engine, name, source)) {
    SkipRestOfStatement(engine);
    return;
  }
  ReadMovieOptions(engine, options);
  PlayMovie(engine, source, options);
}

// `swf`: accepted, does nothing (whatever follows it on the statement is passed over).
void CmdSwf(Engine& engine) {
  SkipRestOfStatement(engine);
}

}  // namespace mavelt
