// mavelt-arc: lists, extracts and packs the engine's TKA archives.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/archive_tool.h"
#include "base/chars.h"
#include "platform/build_info.h"
#include "platform/files.h"

namespace {

constexpr int kExitUsage = 2;
constexpr size_t kMaxLeading = 3;
constexpr uint64_t kMiB = uint64_t{1} << 20;
// Even this many MiB is below 2^51 bytes, so the multiplication by the 64-bit kMiB cannot
// overflow.
constexpr int32_t kMaxOutputMiB = INT32_MAX;

// Keep in step with the parser in main. The default output limit quoted here is not set in this
// tool: without --max-output, the value that ExtractOptions starts with applies.
constexpr const char* kHelp =
    "usage: mavelt-arc list ARCHIVE [--leading N]\n"
    "       mavelt-arc extract ARCHIVE DIR [--leading N] [--max-output MIB]\n"
    "       mavelt-arc pack DIR ARCHIVE [--lzss] [--spb] [--code EXT=CODING]... [--leading N]\n"
    "Names are stored in lower case, as the engine looks them up. BMP pictures are LZSS-coded\n"
    "(the engine refuses them stored), everything else is stored.\n"
    "--spb         code 24-bit BMP pictures as SPB instead\n"
    "--lzss        also LZSS-code the other files that get smaller (never JPEG, Ogg or MP3,\n"
    "              which the engine reads only stored)\n"
    "--code EXT=CODING  code every .EXT file as stored, lzss or spb; refused when the engine\n"
    "              could not read such an entry\n"
    "--leading N   the archive has N leading bytes (tk2: 1, tk3: 2)\n"
    "--max-output MIB  stop extracting before the output passes MIB mebibytes (default: 1024\n"
    "              or 16 times the archive's size, whichever is larger)\n"
    "--help        show this help and exit\n"
    "--version     show the version and exit\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written or an entry was\n"
    "skipped, 2 for a bad command line. See mavelt-arc(1) and the guide's page on archives.\n";

// A command-line mistake: one line, with the way to the help.
int UsageError(const std::string& what) {
  std::fprintf(stderr, "mavelt-arc: %s (see 'mavelt-arc --help')\n", what.c_str());
  // Returned rather than exited with, so main can report and leave in one statement.
  return kExitUsage;
}

// A whole decimal number from 0 to max, or nothing.
std::optional<int32_t> Count(std::string_view text, int32_t max) {
  // Ten digits are enough for INT32_MAX. Longer text is refused even when it is only padded with
  // zeros.
  if (text.empty() || text.size() > 10) return std::nullopt;
  for (char c : text) {
    // Refuses signs, spaces and trailing letters, so "-1" and "2x" are no numbers. The cast keeps
    // bytes above 127 from turning negative.
    if (!mavelt::IsDigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  // Ten digits can still exceed 32 bits. Saturating keeps 9999999999 large, so it fails a small
  // limit such as 3 instead of wrapping into range.
  const int32_t n = mavelt::LeadingDecimal(text, mavelt::Overflow::Saturate);
  if (n > max) return std::nullopt;
  return n;
}

// "EXT=CODING" into the forced codings; false when it is no such text.
bool AddForcedCoding(std::string_view text, mavelt::PackOptions& options) {
  const size_t eq = text.find('=');
  // Refusing an empty extension here also makes ext.front() below valid.
  if (eq == std::string_view::npos || eq == 0) return false;
  // ".BMP=spb" and "bmp=spb" both end up under the key "bmp". The coding itself is compared as
  // typed, so "SPB" is refused.
  std::string ext = mavelt::LowerAscii(text.substr(0, eq));
  if (ext.front() == '.') ext.erase(0, 1);
  const std::string_view coding = text.substr(eq + 1);
  if (coding == "stored") {
    // Assignment replaces an earlier entry, so the last --code for an extension wins.
    options.forced[ext] = mavelt::EntryCoding::Stored;
  } else if (coding == "lzss") {
    options.forced[ext] = mavelt::EntryCoding::Lzss;
  } else if (coding == "spb") {
    options.forced[ext] = mavelt::EntryCoding::Spb;
  } else {
    return false;
  }
  return true;
}

// Prints its own message on failure; callers only have to return 1.
std::optional<std::vector<uint8_t>> ReadArchiveFile(std::string_view path) {
  auto data = mavelt::ReadHostFile(std::string(path));
  if (!data) std::fprintf(stderr, "mavelt-arc: cannot read %s\n", std::string(path).c_str());
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  // The views point into argv, which lives as long as main, so nothing is copied.
  std::vector<std::string_view> args;
  mavelt::PackOptions options;
  mavelt::ExtractOptions extract;
  // Options and names may come in any order, and names are only collected here. Arguments act from
  // left to right: --help ends the run at once, unless a bad option before it already did.
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // The next argument is taken as the value whatever it looks like, so "--leading --lzss" fails
    // as a bad number and does not set --lzss.
    const bool hasValue = i + 1 < argc;
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--version") {
      std::fputs(mavelt::VersionText("mavelt-arc").c_str(), stdout);
      return 0;
    } else if (a == "--lzss") {
      options.lzss = true;
    } else if (a == "--spb") {
      options.spb = true;
    } else if (a == "--leading" && hasValue) {
      auto n = Count(argv[++i], static_cast<int32_t>(kMaxLeading));
      if (!n) return UsageError("--leading wants 0 to " + std::to_string(kMaxLeading));
      // Stored for both directions, because the command may not have been seen yet; list and pack
      // use options, extract uses its own.
      options.leading = extract.leading = static_cast<size_t>(*n);
    } else if (a == "--max-output" && hasValue) {
      auto n = Count(argv[++i], kMaxOutputMiB);
      if (!n || *n == 0) return UsageError("--max-output wants a number of MiB from 1");
      extract.maxOutputBytes = static_cast<uint64_t>(*n) * kMiB;
    } else if (a == "--code" && hasValue) {
      if (!AddForcedCoding(argv[++i], options)) {
        return UsageError("--code wants EXT=stored, EXT=lzss or EXT=spb");
      }
    } else if (a == "--leading" || a == "--max-output" || a == "--code") {
      // Reached only when the option is the last argument, since the branches above take it
      // whenever a value follows.
      return UsageError(std::string(a) + " needs a value");
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" is one character long and so counts as a name, not as an option.
      return UsageError("unknown option '" + std::string(a) + "'");
    } else {
      args.push_back(a);
    }
  }
  if (args.empty()) return UsageError("no command given: list, extract or pack");
  std::string error;
  if (args[0] == "list" && args.size() == 2) {
    auto data = ReadArchiveFile(args[1]);
    if (!data) return 1;
    std::string listing;
    bool ok = mavelt::ListArchive(*data, options.leading, listing, error);
    // Printed before the result is looked at, so entries listed ahead of a failure still reach
    // stdout while the error goes to stderr.
    std::fputs(listing.c_str(), stdout);
    if (!ok) std::fprintf(stderr, "mavelt-arc: %s\n", error.c_str());
    return ok ? 0 : 1;
  }
  if (args[0] == "extract" && args.size() == 3) {
    auto data = ReadArchiveFile(args[1]);
    if (!data) return 1;
    bool ok = mavelt::ExtractArchive(*data, extract, std::string(args[2]), error);
    if (!ok) {
      // One line a problem, each under the tool's name.
      size_t start = 0;
      // "a\nb\n" gives two lines: after the last newline start equals the size, so no empty line
      // is printed.
      while (start < error.size()) {
        size_t end = error.find('\n', start);
        if (end == std::string::npos) end = error.size();
        std::fprintf(stderr, "mavelt-arc: %s\n", error.substr(start, end - start).c_str());
        start = end + 1;
      }
    }
    return ok ? 0 : 1;
  }
  if (args[0] == "pack" && args.size() == 3) {
    std::vector<uint8_t> archive;
    // Names the target as excluded, which matters when ARCHIVE lies inside DIR and an earlier run
    // left one there.
    options.exclude = std::string(args[2]);
    if (!mavelt::PackFolder(std::string(args[1]), options, archive, error)) {
      std::fprintf(stderr, "mavelt-arc: %s\n", error.c_str());
      return 1;
    }
    std::string target(args[2]);
    // The whole archive is in memory by now, so a failed PackFolder has returned before the target
    // is touched.
    if (!mavelt::WriteHostFileAtomic(target, archive.data(), archive.size(), &error)) {
      std::fprintf(stderr, "mavelt-arc: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  // A known command with the wrong number of names matches no branch above and falls through to
  // the last return, which says what it wants.
  if (args[0] != "list" && args[0] != "extract" && args[0] != "pack") {
    return UsageError("unknown command '" + std::string(args[0]) + "': list, extract or pack");
  }
  return UsageError(std::string(args[0]) +
                    (args[0] == "list" ? " wants ARCHIVE" : " wants two names"));
}
