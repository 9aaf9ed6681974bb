// The conversions at the platform's edge, with the converters each thread keeps open.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/encoding.h"

namespace mavelt {
namespace {

// A conversion that stops inside a character leaves nothing behind for the next one, on this
// thread or another.
TEST(Encoding, KeptConvertersStartEveryConversionAfresh) {
  const std::string aiu = "\x82\xa0\x82\xa2\x82\xa4";  // あいう
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(SjisToUtf8("\x82"), "\xEF\xBF\xBD");  // a lead byte cut off
    EXPECT_EQ(SjisToUtf8(aiu), "あいう");
    EXPECT_EQ(Utf8ToSjis("\xE3\x81"), "?");  // a sequence cut off
    EXPECT_EQ(Utf8ToSjis("あいう"), aiu);
  }
  std::string other;
  std::thread([&] { other = Utf8ToSjis("あいう"); }).join();
  EXPECT_EQ(other, aiu);
}

TEST(Encoding, ExactConversionNamesTheFirstCharacterWithoutAForm) {
  size_t bad = 99;
  EXPECT_EQ(Utf8ToSjisExactly("a～b", &bad), std::optional<std::string>("a\x81\x60"
                                                                        "b"));
  EXPECT_FALSE(Utf8ToSjisExactly("ab😀c", &bad));
  EXPECT_EQ(bad, 2u);
  EXPECT_FALSE(Utf8ToSjisExactly("ab\xE3", &bad));
  EXPECT_EQ(bad, 2u);
  EXPECT_TRUE(IsCp932Text("\x82\xa0\x88\x9f"));  // あ亜
  EXPECT_FALSE(IsCp932Text("\x98\x80"));         // between the two kanji levels: unassigned
}

}  // namespace
}  // namespace mavelt
