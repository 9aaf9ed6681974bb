// The checker's argument shapes against the handlers they are written from: for every word, a
// statement built from its shape (each optional group left out and put in) is run by the real
// engine, followed on the same line by `:mov %300,1`. Only when the handler reads exactly the
// shape's arguments does that statement run: a handler that reads less leaves the rest as
// display text, one that reads more stumbles on the colon.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "check/argument_shapes.h"
#include "check/checker.h"
#include "core/vocabulary.h"
#include "platform/memory_files.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

// Words the probe cannot run through to the next statement: they jump, wait for the player,
// end or restart the game, or play a movie.
const std::set<std::string_view> kNotProbed = {
    "goto",     "gosub",   "return",   "tablegoto", "select",      "selgosub",    "selnum",
    "csel",     "click",   "end",      "reset",     "definereset", "game",        "jumpf",
    "jumpb",    "skip",    "next",     "avi",       "mpegplay",    "btn",         "effect",
    "noreturn", "btnwait", "btnwait2", "exec_dll",  "cselgoto",    "layermessage"};

// Samples where the shape's letters alone do not make a statement the handler takes: the
// arguments without and with the optional groups.
struct Override {
  std::string_view word;
  const char* minimal;
  const char* full;
};
constexpr Override kOverrides[] = {
    {"rmenu", "\"x\",save", "\"x\",save,\"y\",load"},
    {"kinsoku", "on", "off"},
    // An extended-button string: show sprite 1.
    {"spstr", "\"P1\"", "\"P1\""},
    // Effect 1 reads nothing more; the effects with a picture read it all.
    {"windoweffect", "1", "15,10,\"star.png\""},
};

std::string ReadAsset(const std::string& name) {
  std::ifstream in(std::string(MAVELT_SOURCE_DIR) + "/docs/assets/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file a word's F argument names.
std::string SoundFor(std::string_view word) {
  if (word.starts_with("play")) return "\"music.mid\"";
  if (word.starts_with("bgm") || word.starts_with("mp3") || word == "loopbgm") {
    return "\"music.ogg\"";
  }
  return "\"se.wav\"";
}

// The arguments of a shape, each optional group taken when `optional` is set.
std::string Sample(std::string_view word, const char*& shape, bool optional, int& names) {
  std::string out;
  for (; *shape && *shape != ']'; ++shape) {
    switch (*shape) {
      case ',':
        out += ",";
        break;
      case 'N':
      case 'v':
      case 's':
      case 'c':
      case 'E':
        out += "1";
        break;
      case 'V':
      case 'M':
        out += *shape == 'M' ? "%10,1" : "%10";
        break;
      case '$':
        out += "$10";
        break;
      case 'A':
        out += "?0[0]";
        break;
      case 'D':
        out += "?5[2]";
        break;
      case 'S':
      case 'O':
        out += "\"x\"";
        break;
      case 'P':
      case 'G':
        out += "\"star.png\"";
        break;
      case 'F':
        out += SoundFor(word);
        break;
      case 'L':
      case 'T':
      case 'l':
        out += "*probe";
        break;
      case 'X':
        out += "1";
        break;
      case 'Y':
        out += "%10";
        break;
      case 'w':
        out += "#000000,0,0,639,479";
        break;
      case 'B':
        out += "\"star.png\"";
        break;
      case 'C':
        out += "#ff0000";
        break;
      case 'W':
        out += "w" + std::to_string(++names);
        break;
      case 'K':
        out += "c";
        break;
      case 'k':
      case 'n':
        out += "1";
        break;
      case 'U':
        out += "off";
        break;
      case 'y':
      case 'f':
        out += "\"none.dll\"";
        break;
      case 'z':
        out += "\"none.dll|abc\"";
        break;
      case 'Q':
        out += "\"a\",*probe";
        break;
      case 'R':
        out += "\"a\"";
        break;
      case '[': {
        ++shape;
        const std::string group = Sample(word, shape, optional, names);
        if (optional) out += group;
        if (shape[1] == '*') ++shape;
        break;
      }
      default:
        break;
    }
  }
  return out;
}

Phase PhaseOf(std::string_view word) {
  for (const VocabularyWord& w : Vocabulary()) {
    if (w.word == word) return w.phase;
  }
  return Phase::Both;
}

TEST(ArgumentShapes, ReadExactlyWhatTheirHandlersRead) {
  for (const WordShape& entry : ArgumentShapes()) {
    if (kNotProbed.count(entry.word)) continue;
    for (bool optional : {false, true}) {
      int names = 0;
      const char* shape = entry.shape;
      std::string arguments = Sample(entry.word, shape, optional, names);
      for (const Override& o : kOverrides) {
        if (o.word == entry.word) arguments = optional ? o.full : o.minimal;
      }
      // A global variable: the game's start clears the local ones the definition block set.
      const std::string statement = std::string(entry.word) + " " + arguments + ":mov %300,1";
      SCOPED_TRACE(statement);
      const bool define = PhaseOf(entry.word) == Phase::Define;
      TestGame g;
      for (const char* asset : {"star.png", "se.wav", "music.ogg", "music.mid"}) {
        g.Write(asset, ReadAsset(asset));
      }
      g.Script(std::string("dim ?0[1]\n") + (define ? statement + "\n" : ""),
               "lsp 1,\"star.png\",0,0\n" + (define ? std::string() : statement + "\n") +
                   "end\n*probe\nend\n");
      g.Run();
      EXPECT_EQ(g.errorMessage(), "");
      EXPECT_EQ(g.Num(300), 1);
    }
  }
}

}  // namespace
}  // namespace mavelt::test
