#pragma once

// The argument shape of each command word, read from its handler: the order in which the
// handler calls the script readers. The checker walks a statement's arguments with the same
// readers in this order, so a shape must say exactly what the handler reads; a word without a
// shape has its arguments passed over unchecked.
//
// Letters (each reads one argument with the named reader; blanks as the readers skip them):
//   N number            s sprite number      c sound channel number
//   v volume (0 to 100)
//   V numeric variable  $ string variable    A array element (`?`)    D array declaration
//   S string            P picture (image tag, a file; a layer plug-in's `*n` tag ends the
//                       statement's checked part, since the handler reads no place for it)
//                                                                     F file (sound, movie, ...)
//   O the text of a choice or menu item (a string laid out two half-width characters to a cell)
//   L label             C colour             W word                   K one letter (ld, cl)
//   l label that may be missing (labelexist asks)
//   E effect: number, or X
//   X effect type, then duration and the mask picture (types 15 and 18) or plug-in
//   M `%`, `$` or `?` target, a comma, then a number or a string by the target
//   Y `%`, `$` or `?` target alone
//   w the text window's background: a colour and its rectangle, or a picture and its place
//   B btndef's picture, or the word clear
//   x exec_dll's plug-in and its parameters ("name.dll/parameters")
//   y a plug-in and its parameters ("name.dll/parameters"), which the engine can do without
//   f a plug-in by its whole name (dllfont)
//   z a plug-in registration ("name.dll|extension": spi, soundpressplgin)
//   U mousecursor's pointer file, or the word off
//   n layer plug-in slot number                k click-wait cursor number (setcursor)
//   G bg's picture: `#rrggbb`, black, white or a picture
//   T trap argument: a label, or the words off, stop and resume
//   Q choices: text and label pairs (commas may stand at line ends)
//   R choices without labels
//   ,   the comma
//   [...]  optional: read when a comma follows; `]*` repeats it while one does
//   .   the rest of the statement is not checked

#include <span>
#include <string_view>

namespace mavelt {

struct WordShape {
  std::string_view word;
  const char* shape;
};

// Every word with a shape, sorted by word.
std::span<const WordShape> ArgumentShapes();

// The shape of a built-in word, or null when the checker does not walk its arguments.
const char* ArgumentShape(std::string_view word);

}  // namespace mavelt
