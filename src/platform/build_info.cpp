/*
 * Builds the version report as plain text, one line per library. VersionText asks the linked
 * libraries directly, except for libjpeg-turbo, whose version is fixed when this is compiled. For
 * the SDL, MIDI and movie modules it goes through ModuleLine, which loads the module and hands it
 * to a callback that looks up a version function by symbol name. A missing module or symbol still
 * yields a line, so the report is completed either way.
 */
#include "platform/build_info.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>
#include <jconfig.h>
#include <png.h>
#include <sndfile.h>
#include <vorbis/codec.h>
#include <zlib.h>

#include <cstdio>
#include <memory>

#include "platform/midi_module.h"
#include "platform/movie_module.h"
#include "platform/posix/library.h"
#include "platform/sdl/sdl_platform.h"

#ifndef MAVELT_VERSION
#define MAVELT_VERSION "unknown"
#endif
#ifndef MAVELT_BUILD
#define MAVELT_BUILD "unknown"
#endif

namespace mavelt {

namespace {

// Two steps are needed because # does not expand its argument: MAVELT_TEXT expands the macro
// first, so a version defined as 3.0.1 gives "3.0.1" and not the macro's name.
#define MAVELT_TEXT_OF(x) #x
#define MAVELT_TEXT(x) MAVELT_TEXT_OF(x)

// SDL_GetVersion fills this through a pointer, so the three bytes must keep this order and size.
struct SdlVersion {
  uint8_t major, minor, patch;
};

std::string FreeTypeVersion() {
  FT_Library library = nullptr;
  // FreeType reports its version only through an initialised library object, hence the short-lived
  // one here.
  if (FT_Init_FreeType(&library) != 0) return "unknown";
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(library, &major, &minor, &patch);
  FT_Done_FreeType(library);
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d.%d", major, minor, patch);
  return text;
}

std::string FontconfigVersion() {
  const int v = FcGetVersion();
  char text[32];
  // The number packs two decimal digits each for minor and revision: 21402 gives 2, 214 % 100 = 14
  // and 2, so "2.14.2".
  std::snprintf(text, sizeof text, "%d.%d.%d", v / 10000, v / 100 % 100, v % 100);
  return text;
}

// A module's line: where it was found and the version its library reports, through a symbol
// of that library (dlsym on the module's handle also searches the libraries it links).
std::string ModuleLine(std::string_view module, std::string_view library,
                       std::string (*version)(const Library&)) {
  std::string line = "  " + std::string(library) + ": ";
  std::unique_ptr<Library> loaded = OpenProgramModule(module, nullptr, true);
  if (!loaded) return line + "not available (" + std::string(module) + " not found)\n";
  return line + version(*loaded) + " (" + std::string(module) + ")\n";
}

std::string SdlVersionOf(const Library& module) {
  auto get = reinterpret_cast<void (*)(SdlVersion*)>(module.Symbol("SDL_GetVersion"));
  if (!get) return "unknown";
  SdlVersion v{};
  get(&v);
  char text[32];
  std::snprintf(text, sizeof text, "%u.%u.%u", v.major, v.minor, v.patch);
  return text;
}

std::string NamedVersionOf(const Library& module, const char* symbol) {
  auto get = reinterpret_cast<const char* (*)()>(module.Symbol(symbol));
  const char* text = get ? get() : nullptr;
  // The text is copied into a string here, while the caller still holds the module open.
  return text ? text : "unknown";
}

}  // namespace

std::string VersionText(std::string_view program) {
  std::string out = std::string(program) + " " + MAVELT_VERSION + "\n";
  // Adjacent literals are joined, so MAVELT_BUILD must be defined as a quoted string.
  out += "build: " MAVELT_BUILD "\n";
  out += "libraries:\n";
  out += "  libpng: " + std::string(png_get_header_ver(nullptr)) + "\n";
  out += "  zlib: " + std::string(zlibVersion()) + "\n";
  out += "  libjpeg-turbo: " MAVELT_TEXT(LIBJPEG_TURBO_VERSION) "\n";
  out += "  FreeType: " + FreeTypeVersion() + "\n";
  out += "  HarfBuzz: " + std::string(hb_version_string()) + "\n";
  out += "  fontconfig: " + FontconfigVersion() + "\n";
  out += "  libvorbis: " + std::string(vorbis_version_string()) + "\n";
  out += "  libsndfile: " + std::string(sf_version_string()) + "\n";
  out += ModuleLine(kSdlModuleName, "SDL", SdlVersionOf);
  out += ModuleLine(kMidiModuleName, "FluidSynth",
                    [](const Library& m) { return NamedVersionOf(m, "fluid_version_str"); });
  out += ModuleLine(kMovieModuleName, "FFmpeg",
                    [](const Library& m) { return NamedVersionOf(m, "av_version_info"); });
  return out;
}

}  // namespace mavelt
