#pragma once

// Starting programs and documents for a script: `winexec` and `shell`.
//
// A command line is split into an argument vector by the engine, as Windows programs split
// theirs, and started without a shell. Its program is a file of the game folder when the name
// finds one there, else a bare name looked up on the search path; a name with a folder that is
// not in the game folder starts nothing. `shell` opens a file of the game folder or an address
// (`http://...`, `mailto:...`) with the desktop's default handler.

#include <string>
#include <string_view>
#include <vector>

namespace mavelt {

// The words of a command line: blanks separate them; double quotes group blanks into a word
// (a doubled quote inside quotes is one quote); backslashes are plain except before a quote,
// where each pair gives one backslash and an odd one makes the quote plain. The first word,
// the program, ends at its closing quote or the first blank and keeps its backslashes.
// Two-byte Shift-JIS characters are taken whole.
std::vector<std::string> SplitCommandLine(std::string_view line);

// Whether a target is an address with a scheme (two or more letters, digits, `+`, `-` or `.`
// before a colon, the first a letter), rather than a file name or a drive letter.
bool IsAddress(std::string_view target);

}  // namespace mavelt
