// The image tag grammar: a table of tags and the fields they give, and the malformed tags.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "graphics/image_tag.h"
#include "graphics/surface.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

// The fields that differ from a plain picture, in a fixed order, so that a case reads as one line.
std::string Describe(const ImageTag& t) {
  std::string out;
  // Puts a space before each item but the first, so the expected strings need no trailing space.
  auto add = [&out](const std::string& item) { out += (out.empty() ? "" : " ") + item; };
  if (t.layerSprite) add("layer=" + std::to_string(t.layerNumber));
  // Tests whether a brightness was given, not its value, so an explicit 0 would still print as
  // b=0.
  if (t.brightness) add("b=" + std::to_string(*t.brightness));
  if (t.hasColorMultipliers) {
    add("rgb=" + std::to_string(t.redMultiplier) + "," + std::to_string(t.greenMultiplier) + "," +
        std::to_string(t.blueMultiplier));
  }
  // Printed for each tag, sprites included, so each expected string has a trans item.
  add("trans=" + std::to_string(t.transMode));
  // A black key prints nothing here; such a tag would differ from a plain one in its trans number
  // alone.
  if (t.keyRed || t.keyGreen || t.keyBlue) {
    char key[16];
    std::snprintf(key, sizeof(key), "key=%02x%02x%02x", t.keyRed, t.keyGreen, t.keyBlue);
    add(key);
  }
  // Index 0 is left out in the same way, so a table line cannot tell it from no index.
  if (t.keyIndex) add("index=" + std::to_string(t.keyIndex));
  if (t.hasMask) add("mask=" + t.maskFile);
  if (t.cellCount != 1) add("cells=" + std::to_string(t.cellCount));
  // Any value but 0 prints, including the -1 that stands beside a list of durations.
  if (t.animInterval) add("interval=" + std::to_string(t.animInterval));
  if (!t.cellDurations.empty()) {
    std::string d;
    for (int32_t v : t.cellDurations) d += (d.empty() ? "" : ",") + std::to_string(v);
    add("durations=" + d);
  }
  if (t.animMode) add("mode=" + std::to_string(t.animMode));
  if (t.premultiplied) add("premultiplied");
  if (t.stringSprite) {
    const StringSpriteTag& s = t.stringTag;
    if (s.hasSize) {
      add("size=" + std::to_string(s.width) + "," + std::to_string(s.height) + "," +
          std::to_string(s.spacing));
    }
    // Optional like the brightness, so font 0 would print too.
    if (s.fontType) add("font=" + std::to_string(*s.fontType));
    std::string colors;
    for (uint32_t c : s.colors) {
      // Six hex digits and the closing zero need 7 bytes. The size passed to snprintf would cut a
      // longer value instead of overrunning the buffer.
      char hex[8];
      std::snprintf(hex, sizeof(hex), "%06x", c);
      colors += (colors.empty() ? "" : ",") + std::string(hex);
    }
    add("colors=" + colors);
    // A negative number means that the text does not come from a variable.
    if (s.textVariable >= 0) add("var=" + std::to_string(s.textVariable));
    // Printed even when empty, so a tag that takes its text from a variable ends in "text=".
    add("text=" + s.text);
  }
  // Sprites have no file to show. For "*12:c;x.bmp" the options change nothing either: trans stays
  // at the default.
  if (!t.stringSprite && !t.layerSprite) add("file=" + t.fileName);
  return out;
}

struct TagCase {
  const char* tag;
  const char* fields;
};

// The trans numbers are 0 leftup, 1 alpha, 2 colour key and 3 copy. Unknown or capital option
// letters fall back to the default instead of failing. When two cell parts follow each other the
// later one wins and drops the durations of the earlier. A string sprite takes at most 11 colours,
// so the twelfth stays in the text.
constexpr TagCase kTags[] = {
    // Plain names and the default transparency (leftup here).
    {"bg.bmp", "trans=0 file=bg.bmp"},
    {"", "trans=0 file="},
    {"dir\\a b.JPG", "trans=0 file=dir\\a b.JPG"},
    // Layer-plug-in sprites.
    {"*3", "layer=3 trans=0"},
    {"*12:c;x.bmp", "layer=12 trans=0"},
    // Transparency options.
    {":a;face.bmp", "trans=1 file=face.bmp"},
    {":c;x.bmp", "trans=3 file=x.bmp"},
    {":l;x.bmp", "trans=0 file=x.bmp"},
    {":r;x.bmp", "trans=4 file=x.bmp"},
    {": \t a;x.bmp", "trans=1 file=x.bmp"},
    {":#ff00FF;x.bmp", "trans=2 key=ff00ff file=x.bmp"},
    {":!5;x.bmp", "trans=2 index=5 file=x.bmp"},
    {":z;x.bmp", "trans=0 file=x.bmp"},
    {":A;x.bmp", "trans=0 file=x.bmp"},
    {":;x.bmp", "trans=0 file=x.bmp"},
    {":cjunk;x;y.bmp", "trans=3 file=x;y.bmp"},
    // Cell parts.
    {":c/3,100,0;x.bmp", "trans=3 cells=3 interval=100 file=x.bmp"},
    {":c/3,<100,200,300>,0;x.bmp", "trans=3 cells=3 interval=-1 durations=100,200,300 file=x.bmp"},
    {":c/3,100,3;x.bmp", "trans=3 cells=3 interval=16777215 mode=3 file=x.bmp"},
    {":a/2ms,50x,1;x.bmp", "trans=1 cells=2 interval=50 mode=1 file=x.bmp"},
    {":/4,10,2;x.bmp", "trans=0 cells=4 interval=10 mode=2 file=x.bmp"},
    {":c/2,<7|8>,0;x.bmp", "trans=3 cells=2 interval=-1 durations=7,8 file=x.bmp"},
    {":c/3,<1,2,3>,0/4,9,1;x.bmp", "trans=3 cells=4 interval=9 mode=1 file=x.bmp"},
    // Mask file: copy for the load; the name ends at `/`, `;` or the end.
    {":mmask.bmp;x.bmp", "trans=3 mask=mask.bmp file=x.bmp"},
    {":mm.bmp/2,0,0;x.bmp", "trans=3 mask=m.bmp cells=2 file=x.bmp"},
    // Filter prefix, alone and with options.
    {"<b128>x.bmp", "b=128 trans=0 file=x.bmp"},
    {"<RGB255,0,0>x.bmp", "rgb=255,0,0 trans=0 file=x.bmp"},
    {"< b 50 , rGb 1 , 2 , 3 ,>:c;x.bmp", "b=50 rgb=1,2,3 trans=3 file=x.bmp"},
    {"<>x.bmp", "trans=0 file=x.bmp"},
    // String sprites.
    {":s/24,24,2;#ffffff#ffff00Hello",
     "trans=1 cells=2 interval=16777215 mode=3 premultiplied size=24,24,2 "
     "colors=ffffff,ffff00 text=Hello"},
    {":s/24,24,2,1;#ffffff$5",
     "trans=1 interval=16777215 mode=3 premultiplied size=24,24,2 font=1 "
     "colors=ffffff var=5 text="},
    {":s/+20,-3,0 junk;#000000a;b",
     "trans=1 interval=16777215 mode=3 premultiplied size=20,-3,0 "
     "colors=000000 text=a;b"},
    {":s#010203", "trans=1 interval=16777215 mode=3 premultiplied colors=010203 text="},
    {":s#000001#000002#000003#000004#000005#000006#000007#000008#000009#00000a#00000b#00000c",
     "trans=1 cells=11 interval=16777215 mode=3 premultiplied "
     "colors=000001,000002,000003,000004,000005,000006,"
     "000007,000008,000009,00000a,00000b text=#00000c"},
};

TEST(ImageTag, FieldsOfEachTag) {
  for (const TagCase& c : kTags) {
    // A new tag for each case, so that no field can be left over from the one before.
    ImageTag tag;
    ImageTagError error;
    // Stops at the first tag that does not parse, as its fields would say nothing.
    ASSERT_TRUE(ParseImageTag(c.tag, kTransLeftUp, tag, error)) << c.tag;
    EXPECT_EQ(Describe(tag), c.fields) << c.tag;
  }
}

TEST(ImageTag, DefaultTransparencyAppliesOnlyWithoutOption) {
  ImageTag tag;
  ImageTagError error;
  ASSERT_TRUE(ParseImageTag("x.bmp", kTransAlpha, tag, error));
  EXPECT_EQ(tag.transMode, kTransAlpha);
  // The default is still alpha here, so copy can have come from the option alone.
  ASSERT_TRUE(ParseImageTag(":c;x.bmp", kTransAlpha, tag, error));
  EXPECT_EQ(tag.transMode, kTransCopy);
}

// A tag that must be refused, with the title and message of the error it has to give.
struct BadTagCase {
  const char* tag;
  const char* title;  // UTF-8
  const char* message;
};

constexpr const char* kBadTag = "タグの指定がおかしいです。";
constexpr const char* kBadColor =
    "カラー指定が間違っています。HTMLと同じ形式（例：#75fe1b）で指定してください。";

// Tags without the closing ; or > fail, as do cell counts of 0 and below and filters with missing
// numbers or commas. A colour needs six hex digits: #ff00f has five, and #ff00fg ends in a letter
// that is not hex. A string sprite without a colour has its own message, with or without a size
// part.
constexpr BadTagCase kBadTags[] = {
    {":c", "タグエラー", kBadTag},
    {":a x.bmp", "タグエラー", kBadTag},
    {":mmask.bmp", "タグエラー", kBadTag},
    {":c/3", "タグエラー", kBadTag},
    {":c/3,100", "タグエラー", kBadTag},
    {":c/3,<100,200", "タグエラー", kBadTag},
    {":c/3,<100,200,300>", "タグエラー", kBadTag},
    {":c/3,100,0", "タグエラー", kBadTag},
    {":c/0,100,0;x.bmp", "タグエラー", kBadTag},
    {":c/-2,100,0;x.bmp", "タグエラー", kBadTag},
    {"<b128", "タグエラー", kBadTag},
    {"<x>a.bmp", "タグエラー", kBadTag},
    {"<rg1>a.bmp", "タグエラー", kBadTag},
    {"<rgb1,2>a.bmp", "タグエラー", kBadTag},
    {"<rgb1 2 3>a.bmp", "タグエラー", kBadTag},
    {":s/24,24", "タグエラー", kBadTag},
    {":s/24,24,2#ffffff", "タグエラー", kBadTag},
    {":#ff00f;x.bmp", "構文エラー", kBadColor},
    {":#ff00fg;x.bmp", "構文エラー", kBadColor},
    {":s#12345", "構文エラー", kBadColor},
    {":stext", "エラー", "画像タグ:sの次は色指定#rrggbbです。"},
    {":s/24,24,2;text", "エラー", "画像タグ:sの次は色指定#rrggbbです。"},
};

TEST(ImageTag, MalformedTagsAreErrors) {
  for (const BadTagCase& c : kBadTags) {
    ImageTag tag;
    ImageTagError error;
    // The result alone would not tell one error from another, so the two texts are compared as
    // well.
    ASSERT_FALSE(ParseImageTag(c.tag, kTransLeftUp, tag, error)) << c.tag;
    // The parser gives its texts in the engine's encoding; they are turned into UTF-8 to match the
    // literals in the table.
    EXPECT_EQ(Utf8(std::string(error.title)), c.title) << c.tag;
    EXPECT_EQ(Utf8(std::string(error.message)), c.message) << c.tag;
  }
}

}  // namespace
}  // namespace mavelt::test
