/*
 * Checks byte-level text helpers at their edges: decimal and hexadecimal reading, Shift_JIS name
 * handling, suffix matching and a 32-bit hash. The decimal table sends one text through the same
 * call under both overflow rules, so each row shows where the rules part. The other tests call the
 * helpers directly and also look at what they leave behind, such as a position or an untouched
 * output value.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/chars.h"

namespace mavelt {
namespace {

struct DecimalCase {
  const char* name;
  std::string_view text;
  int32_t wrapped;    // the script language's atoi
  int32_t saturated;  // counts and sizes read from files
};

// gtest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const DecimalCase& c, std::ostream* os) {
  *os << c.name;
}

class LeadingDecimalTest : public testing::TestWithParam<DecimalCase> {};

TEST_P(LeadingDecimalTest, ReadsLikeAtoiWithEachOverflowRule) {
  const DecimalCase& c = GetParam();
  EXPECT_EQ(LeadingDecimal(c.text, Overflow::Wrap), c.wrapped);
  EXPECT_EQ(LeadingDecimal(c.text, Overflow::Saturate), c.saturated);
}

// Wrapping is modulo 2^32: 2147483648 becomes INT32_MIN and 4294967297 becomes 1. Saturating
// limits the magnitude to INT32_MAX on both sides of zero, so "-2147483648" gives -INT32_MAX, one
// short of INT32_MIN.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeadingDecimalTest,
    testing::Values(DecimalCase{"Empty", "", 0, 0}, DecimalCase{"NoDigits", "ab", 0, 0},
                    DecimalCase{"BlanksThenDigitsThenText", "  12ab", 12, 12},
                    DecimalCase{"EveryCBlank", "\t\n\v\f\r 7", 7, 7},
                    DecimalCase{"PlusSign", "+5", 5, 5}, DecimalCase{"MinusSign", "-5", -5, -5},
                    DecimalCase{"SignWithoutDigits", "-x", 0, 0},
                    DecimalCase{"BlankAfterSignEnds", "- 5", 0, 0},
                    DecimalCase{"Largest", "2147483647", INT32_MAX, INT32_MAX},
                    DecimalCase{"OnePastLargest", "2147483648", INT32_MIN, INT32_MAX},
                    DecimalCase{"MostNegative", "-2147483648", INT32_MIN, -INT32_MAX},
                    DecimalCase{"TwoToThe32PlusOne", "4294967297", 1, INT32_MAX},
                    DecimalCase{"TwentyDigits", "12345678901234567890", -350287150, INT32_MAX},
                    DecimalCase{"TwoByteDigitIsNoDigit", "\x82\x50", 0, 0}),
    [](const testing::TestParamInfo<DecimalCase>& info) { return std::string(info.param.name); });

TEST(ReadDecimalDigits, StopsAtTheFirstOtherByteAndLeavesThePositionThere) {
  std::string_view text = "x123,4";
  size_t pos = 1;
  EXPECT_EQ(ReadDecimalDigits(text, pos, Overflow::Wrap), 123);
  EXPECT_EQ(pos, 4u);
  pos = 6;  // at the end
  // Zero with an unmoved position is how a caller tells "no digits" from a written 0.
  EXPECT_EQ(ReadDecimalDigits(text, pos, Overflow::Wrap), 0);
  EXPECT_EQ(pos, 6u);
}

TEST(ReadHexDigits, ReadsExactlyTheCountInEitherCase) {
  uint32_t v = 7;
  // Five digits are taken, F F 0 0 A; the Z behind them is not looked at.
  EXPECT_TRUE(ReadHexDigits("fF00aZ", 5, v));
  EXPECT_EQ(v, 0xFF00Au);
  EXPECT_TRUE(ReadHexDigits("12345678", 8, v));
  EXPECT_EQ(v, 0x12345678u);
  v = 7;
  EXPECT_FALSE(ReadHexDigits("12g456", 6, v));
  EXPECT_FALSE(ReadHexDigits("12345", 6, v));
  EXPECT_EQ(v, 7u) << "a failed read leaves the value";
}

TEST(SjisNames, KeepTwoByteCharactersWhole) {
  // "表" is 0x95 0x5C: its second byte is a backslash, and "ソ" (0x83 0x5C) likewise.
  EXPECT_EQ(SjisBaseNameStart("a\\\x95\x5C.bmp"), 2u);
  // The slash at index 3 is the last separator, so the name starts at 4. Taking the trail byte at
  // index 6 for a backslash would give 7.
  EXPECT_EQ(SjisBaseNameStart("dir/x\x83\x5C"), 4u);
  // "Ａ" is 0x82 0x60 and "ア" 0x83 0x41: a trail byte in the letter range stays.
  EXPECT_EQ(LowerSjisLetters("AB\x83\x41Z"), "ab\x83\x41z");
  EXPECT_TRUE(EndsWithNoCase("PLUG.DLL", ".dll"));
  EXPECT_FALSE(EndsWithNoCase("ll", ".dll"));
}

TEST(FnvHash, IsTheOneStepRepeated) {
  // Reference values of 32-bit FNV-1a.
  EXPECT_EQ(FnvHash(""), 2166136261u);
  EXPECT_EQ(FnvHash("a"), 0xE40C292Cu);
  EXPECT_EQ(FnvHash("foobar"), 0xBF9CF968u);
  uint32_t h = kFnvSeed;
  // The cast keeps bytes from 0x80 up from being sign-extended where char is signed.
  for (char c : std::string_view("foobar")) h = FnvStep(h, static_cast<unsigned char>(c));
  EXPECT_EQ(h, FnvHash("foobar"));
}

}  // namespace
}  // namespace mavelt
