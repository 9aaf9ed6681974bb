#pragma once

// The script buffer, its file end table and the label table.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/limits.h"

namespace mavelt {

class Files;
struct Engine;

struct Label {
  std::string name;  // lower case
  int32_t position;  // where execution continues after a jump
};

struct Script {
  // The whole script, Shift-JIS, lines ended by line feeds; buffer[length] is always NUL.
  std::string buffer;
  int32_t length = 0;
  std::array<int32_t, kScriptFileCount> fileEnds{};
  bool textSource = false;  // loaded from numbered text files
  std::vector<Label> labels;
  // Labels defined again, each with the position of its name: kept here instead of the error
  // box while the script checker builds the table.
  std::vector<Label> duplicateLabels;
  // Open-addressed index over labels (positions into `labels`, -1 empty) for fast lookup.
  std::vector<int32_t> labelIndex;

  const char* data() const { return buffer.c_str(); }
  unsigned char at(int32_t pos) const {
    return pos >= 0 && pos < static_cast<int32_t>(buffer.size())
               ? static_cast<unsigned char>(buffer[pos])
               : 0;
  }
};

// The two one-byte keys of the scrambled script files.
constexpr uint8_t kSceneZatKey = 0x84;  // mvscene.zat
constexpr uint8_t kSceneDatKey = 0x71;  // mvscene.dat

// Header results of a load.
struct ScriptHeader {
  int screenWidth = kDefaultScreenWidth;
  int screenHeight = kDefaultScreenHeight;
  bool modeMatched = false;
  bool valueMatched = false;
  int firstGlobal = kDefaultFirstGlobal;
};

// What loading found besides the text.
struct ScriptLoadReport {
  bool foundAny = false;                    // some script file was read
  std::vector<std::string> convertedFiles;  // files written in UTF-8, converted
  // The first UTF-8 file with a character that has no Shift-JIS form (empty: none), the line
  // of that character and its code point (hexadecimal digits).
  std::string unconvertibleFile;
  int32_t unconvertibleLine = 0;
  std::string unconvertibleCodePoint;
  // The first file in an encoding that cannot be read (UTF-16, EUC-JP, ...) and its name;
  // such a file is left out.
  std::string otherEncodingFile;
  std::string otherEncoding;
};

// Builds the buffer from the numbered text files or a scrambled file of the game folder. A text
// file written in UTF-8 is converted to Shift-JIS; one that cannot be, or one in another
// encoding, is left out (the report names it).
ScriptLoadReport LoadScriptFrom(Files& files, Script& script);
// Whether the folder holds a script the loader would read (a numbered file or a scene file).
bool HoldsScript(Files& files);
// The warning line of the UTF-8 files a load converted (empty when there were none).
std::string ConvertedFilesWarning(const ScriptLoadReport& report);
// Reads the mode and value headers at the start of the buffer.
ScriptHeader ReadScriptHeader(const Script& script, int current_first_global);

// The file number and line of a script position.
struct FileLine {
  int file;
  int line;
};
FileLine PositionToFileLine(const Script& script, int32_t position);

// Engine-level steps: load (setting screen size and first global) and build the labels.
void LoadScript(Engine& engine);
void BuildLabelTable(Engine& engine);
// Position of the first label of that name (any case), or -1.
int32_t FindLabel(const Script& script, std::string_view name);
// Index in script.labels of the first label of that name (any case), or -1.
int32_t FindLabelIndex(const Script& script, std::string_view name);
// The same for a name already in lower case with its hash (the command-word reader's).
int32_t FindLoweredLabelIndex(const Script& script, std::string_view name, uint32_t hash);

}  // namespace mavelt
