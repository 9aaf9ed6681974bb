/*
 * Holds a constant table from command word to argument shape and looks words up by binary search.
 * The search relies on the table's order, which is checked at compile time, so a misplaced entry
 * stops the build instead of making a word unfindable.
 */
#include "check/argument_shapes.h"

#include <algorithm>
#include <array>

namespace mavelt {

namespace {

// Sorted by word.
constexpr WordShape kShapes[] = {
    {"add", "M"},
    {"atoi", "V,S"},
    {"avi", "F,N"},
    {"bg", "G,E"},
    {"bgm", "F"},
    {"bgmonce", "F"},
    {"bgmstop", ""},
    {"bgmvol", "N"},
    {"br", ""},
    {"btn", "N,N,N,N,N,N,N"},
    {"caption", "S"},
    {"chvol", "c,N"},
    {"cl", "K,E"},
    {"click", ""},
    {"clickstr", "S,N"},
    {"cmp", "V,S,S"},
    {"csel", "Q"},
    {"csp", "N"},
    {"dec", "V"},
    {"definereset", ""},
    {"delay", "N"},
    {"dim", "D"},
    {"div", "V,N"},
    {"dwave", "c,F"},
    {"dwaveload", "c,F"},
    {"dwaveloop", "c,F"},
    {"dwaveplay", "N"},
    {"dwavestop", "N"},
    {"effect", "N,N[,N[,P]]"},
    {"end", ""},
    {"font", "S"},
    {"game", ""},
    {"getcursorpos", "V,V"},
    {"gosub", "L"},
    {"goto", "L"},
    {"humanz", "N"},
    {"inc", "V"},
    {"intlimit", "N,N,N"},
    {"itoa", "$,N"},
    {"itoa2", "$,N"},
    {"jumpb", ""},
    {"jumpf", ""},
    {"labelexist", "V,L"},
    {"ld", "K,P,E"},
    {"len", "V,S"},
    {"locate", "N,N"},
    {"loopbgm", "F,F"},
    {"lr_trap", "T"},
    {"lsp", "s,P,N,N[,N]"},
    {"lsph", "s,P,N,N[,N]"},
    {"mid", "$,S,N,N"},
    {"mod", "V,N"},
    {"mov", "M"},
    {"mp3", "F"},
    {"mp3loop", "F"},
    {"mp3stop", ""},
    {"mp3vol", "N"},
    {"mpegplay", "F,N"},
    {"msp", "s,N,N[,N]"},
    {"mul", "V,N"},
    {"next", ""},
    {"noreturn", ""},
    {"numalias", "W,N"},
    {"play", "F"},
    {"playonce", "F"},
    {"playstop", ""},
    {"pretextgosub", "L"},
    {"print", "E"},
    {"r_trap", "T"},
    {"reset", ""},
    {"rgosub", "L"},
    {"rmenu", "S,W[,S,W]*"},
    {"rnd", "V,N"},
    {"rnd2", "V,N,N"},
    {"savename", "S,S,S"},
    {"savenumber", "N"},
    {"select", "Q"},
    {"selectcolor", "C,C"},
    {"selgosub", "Q"},
    {"selnum", "V,R"},
    {"skip", "N"},
    {"stralias", "W,S"},
    {"sub", "V,N"},
    {"tablegoto", "N,L[,L]*"},
    {"textclear", ""},
    {"textgosub", "L"},
    {"textoff", ""},
    {"texton", ""},
    {"trap", "T"},
    {"underline", "N"},
    {"voicevol", "N"},
    {"vsp", "s,N"},
    {"wait", "N"},
    {"wave", "F"},
    {"waveloop", "F"},
    {"wavestop", ""},
    {"windoweffect", "N[,N[,P]]"},
};

constexpr bool Sorted() {
  for (size_t i = 1; i < std::size(kShapes); ++i) {
    // Strictly less, so a duplicate word fails as well as a misplaced one. The order is by bytes:
    // `_` comes before the lower-case letters, which puts "r_trap" ahead of "reset".
    if (!(kShapes[i - 1].word < kShapes[i].word)) return false;
  }
  return true;
}
static_assert(Sorted(), "argument shapes must be sorted by word");

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const WordShape> ArgumentShapes() {
  return kShapes;
}

// An empty shape and null differ: "click" gives "" because it is listed without arguments, while
// an unlisted word gives null. Matching is by exact bytes, so the word must come in lower case.
const char* ArgumentShape(std::string_view word) {
  auto it = std::lower_bound(std::begin(kShapes), std::end(kShapes), word,
                             [](const WordShape& s, std::string_view w) { return s.word < w; });
  // The search yields the first entry not less than the word, which need not be equal: "bgx" lands
  // on "br" and gives null. The end test must come first, since a word sorting after
  // "windoweffect" leaves no entry to read.
  return it != std::end(kShapes) && it->word == word ? it->shape : nullptr;
}

}  // namespace mavelt
