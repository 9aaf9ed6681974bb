#pragma once

// Starting other programs and documents for a game (`winexec`, `shell`), and the per-user store
// of values that games read (`getreg`) in place of the current user's registry hive.
//
// A program is started from an argument vector, never through a shell, so no text of a script
// is ever read as a command line by anything but the engine's own splitter. The headless back
// end records what would be started and starts nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mavelt {

// What a game asked to start, as the dump lists it (UTF-8).
struct StartedProgram {
  enum class Kind { Program, Document };
  Kind kind = Kind::Program;
  // Program: the argument vector; Document: the one target.
  std::vector<std::string> arguments;
};

class Programs {
 public:
  virtual ~Programs() = default;

  // Starts a program: arguments[0] is a host path or a bare name looked up on the search path,
  // the rest are its arguments (UTF-8), run in `folder`; maximised asks for a maximised window.
  // Returns a handle (> 0) for Running, or 0 when nothing could be started.
  virtual int Start(const std::vector<std::string>& arguments, const std::string& folder,
                    bool maximised) = 0;
  // Whether the program of a handle still runs (false for 0 and unknown handles).
  virtual bool Running(int handle) = 0;
  // Opens a document, folder or address (UTF-8: a host path or a URL) with the desktop's
  // default handler; false when the handler could not be started.
  virtual bool Open(const std::string& target, const std::string& folder) = 0;

  // Everything started (or, headless, that would have been), oldest first.
  const std::vector<StartedProgram>& started() const { return started_; }

 protected:
  void Record(StartedProgram program) { started_.push_back(std::move(program)); }

 private:
  std::vector<StartedProgram> started_;
};

// The per-user value store: an INI-style file of the engine's own, one section per key path
// (`[Software\Maker\Game]`) holding `name=value` lines, UTF-8. Names are matched without regard
// to the case of single-byte letters, as the registry does.
class UserRegistry {
 public:
  virtual ~UserRegistry() = default;
  // The value's text in Shift-JIS (at most max_bytes bytes), or nullopt when the key path or
  // the value is missing.
  virtual std::optional<std::string> Value(std::string_view key_path_sjis,
                                           std::string_view value_name_sjis, size_t max_bytes) = 0;
};

}  // namespace mavelt
