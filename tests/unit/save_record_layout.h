#pragma once

// The save record's table of fields, written and walked by the tests themselves (not by the
// engine's serializer), so that the tests check the engine against the file format.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace mavelt::test {

// What decides the record's length besides its values: the variable border, the declared
// arrays' element counts, the version (0 or less: no bar and number tables) and whether the
// backlog and the position were appended.
struct RecordShape {
  int border = 200;
  std::vector<int> arraySizes;
  int32_t version = 1;
  bool appended = true;
};

inline std::string Field(const char* group, int index, const char* name) {
  return std::string(group) + std::to_string(index) + "." + name;
}

// The save record's fields in file order. The visitor's Int(name) and Str(name) write or read
// one field; Int returns its value, so that the counts in the record steer the walk.
template <class Visitor>
void WalkRecord(Visitor& v, const RecordShape& shape) {
  const int32_t version = v.Int("version");
  for (const char* f : {"textBold", "textShadow", "pageRecordLength", "rightClickEnabled",
                        "textRed", "textBlue", "textGreen"}) {
    v.Int(f);
  }
  v.Str("waitCursor0.image");
  v.Str("waitCursor1.image");
  v.Int("windowEffect");
  v.Int("windowEffectTime");
  v.Str("windowEffectImage");
  for (const char* f :
       {"textLeft", "textTop", "textColumns", "textLines", "fontWidth", "fontHeight", "pitchX",
        "pitchY", "windowColor", "charDelay", "windowX1", "windowY1", "windowX2", "windowY2"}) {
    v.Int(f);
  }
  v.Str("windowImage");
  for (const char* f : {"relative", "offsetX", "offsetY"}) {
    v.Int(Field("waitCursor", 0, f));
    v.Int(Field("waitCursor", 1, f));
  }
  v.Str("background");
  for (const char* f : {"tag", "x", "y", "cell", "alpha"}) {
    for (int i = 0; i < 3; ++i) {
      if (f[0] == 't') {
        v.Str(Field("standing", i, f));
      } else {
        v.Int(Field("standing", i, f));
      }
    }
  }
  for (int i = 0; i < 1000; ++i) {
    v.Str(Field("sprite", i, "tag"));
    for (const char* f : {"x", "y", "visible", "cell", "alpha"}) v.Int(Field("sprite", i, f));
  }
  for (int i = 0; i < shape.border; ++i) {
    v.Int("numeric" + std::to_string(i));
    v.Str("string" + std::to_string(i));
  }
  const int32_t depth = v.Int("callDepth");
  for (int32_t i = 0; i < depth && i < 1000; ++i) v.Int("return" + std::to_string(i));
  for (const char* f : {"monochrome", "monoBlue", "monoGreen", "monoRed", "nega"}) v.Int(f);
  v.Str("midi");
  v.Str("wave");
  for (const char* f :
       {"cdTrack", "midiLooping", "waveLooping", "cdLooping", "musicLooping", "musicSaved"}) {
    v.Int(f);
  }
  v.Str("music");
  v.Int("eraseWindow");
  v.Int("textMode");
  if (version >= 1) {
    for (int i = 0; i < 100; ++i) {
      for (const char* f : {"value", "x", "y", "width", "height", "maximum", "colour"}) {
        v.Int(Field("bar", i, f));
      }
    }
    for (int i = 0; i < 100; ++i) {
      for (const char* f : {"value", "x", "y", "charWidth", "charHeight", "colour"}) {
        v.Int(Field("number", i, f));
      }
    }
  }
  v.Int("reserved");
  v.Int("allSpritesHidden");
  v.Int("backlogOn");
  v.Str("btndef");
  for (size_t a = 0; a < shape.arraySizes.size(); ++a) {
    for (int e = 0; e < shape.arraySizes[a]; ++e) {
      v.Int("array" + std::to_string(a) + "[" + std::to_string(e) + "]");
    }
  }
  v.Int("effectSpeed");
  v.Int("eraseWindowOnCharacters");
  v.Str("loopbgmIntro");
  v.Str("loopbgmLoop");
  v.Int("rubyOn");
  v.Int("rubyWidth");
  v.Int("rubyHeight");
  v.Str("rubyFace");
  v.Int("rubyReserve");
  for (int i = 0; i < 256; ++i) {
    v.Str(Field("sprite2_", i, "tag"));
    for (const char* f :
         {"centreX", "centreY", "scaleX", "scaleY", "angle", "visible", "alpha", "additive"}) {
      v.Int(Field("sprite2_", i, f));
    }
  }
  for (const char* f : {"pageTagSet", "tagHandled", "pageCommitted", "pageTagSetAgain",
                        "allSpritesHiddenAgain", "allSprites2Hidden", "loopPointSet"}) {
    v.Int(f);
  }
  v.Str("loopPointText");
  if (!shape.appended) return;
  const int32_t pages = v.Int("backlogPages");
  for (int32_t i = 0; i < pages; ++i) v.Str("backlogPage" + std::to_string(i));
  const int32_t tags = v.Int("backlogTags");
  for (int32_t i = 0; i < tags; ++i) v.Str("backlogTag" + std::to_string(i));
  v.Int("line");
  v.Int("colon");
}

// Writes a record: every field the test does not name is 0 or empty.
class RecordWriter {
 public:
  std::map<std::string, int32_t> ints;
  std::map<std::string, std::string> strings;  // Shift-JIS

  std::string Write(const RecordShape& shape) {
    bytes_.clear();
    ints["version"] = shape.version;
    WalkRecord(*this, shape);
    return bytes_;
  }
  int32_t Int(const std::string& name) {
    auto it = ints.find(name);
    int32_t value = it == ints.end() ? 0 : it->second;
    for (int i = 0; i < 4; ++i)
      bytes_.push_back(static_cast<char>(static_cast<uint32_t>(value) >> (8 * i)));
    return value;
  }
  void Str(const std::string& name) {
    auto it = strings.find(name);
    if (it != strings.end()) bytes_ += it->second;
    bytes_.push_back('\0');
  }

 private:
  std::string bytes_;
};

// Reads a record field by field, keeping where each field starts; a field that runs past the
// end of the bytes marks the walk cut.
class RecordWalker {
 public:
  explicit RecordWalker(const std::string& bytes) : bytes_(bytes) {}

  std::map<std::string, size_t> offset;
  std::map<std::string, int32_t> ints;
  std::map<std::string, std::string> strings;
  bool cut = false;
  size_t end() const { return pos_; }

  int32_t Int(const std::string& name) {
    offset[name] = pos_;
    if (pos_ + 4 > bytes_.size()) {
      cut = true;
      return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{static_cast<uint8_t>(bytes_[pos_ + i])} << (8 * i);
    pos_ += 4;
    return ints[name] = static_cast<int32_t>(v);
  }
  void Str(const std::string& name) {
    offset[name] = pos_;
    size_t nul = bytes_.find('\0', pos_);
    if (nul == std::string::npos) {
      cut = true;
      pos_ = bytes_.size();
      return;
    }
    strings[name] = bytes_.substr(pos_, nul - pos_);
    pos_ = nul + 1;
  }

 private:
  const std::string& bytes_;
  size_t pos_ = 0;
};

// Number of line feeds before pos, and of colons from the start of its line up to pos.
inline std::pair<int32_t, int32_t> LineAndColon(const std::string& script, size_t pos) {
  int32_t lines = 0;
  size_t lineStart = 0;
  for (size_t i = 0; i < pos; ++i) {
    if (script[i] == '\n') {
      ++lines;
      lineStart = i + 1;
    }
  }
  int32_t colons = 0;
  for (size_t i = lineStart; i <= pos; ++i) colons += script[i] == ':';
  return {lines, colons};
}

}  // namespace mavelt::test
