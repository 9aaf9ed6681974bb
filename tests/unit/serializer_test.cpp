// The one object that writes and reads stored records.

#include "storage/serializer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mavelt::test {
namespace {

// A record with a field of every kind, synced by one function as the engine's structs are.
struct Sample {
  int32_t number = 0;
  bool flag = false;
  std::string text;
  // Bytes stores no length, so a reader fills just as many bytes as the vector already holds: the
  // size here must match the three bytes of kFull. The 9s differ from 1, 2, 3, so a byte that was
  // not read shows.
  std::vector<uint8_t> raw = {9, 9, 9};
  int32_t count = 0;
  std::string quoted;
  bool quotedRead = false;
};

// The same calls serve writing and reading, so their order is the stored layout. The reserved int
// and string have no field here: they are written as four zero bytes and one zero byte.
void Sync(Serializer& s, Sample& r) {
  s.Int(r.number);
  s.Bool(r.flag);
  s.String(r.text);
  s.Bytes(r.raw);
  s.DecimalLine(r.count);
  r.quotedRead = s.Quoted(r.quoted, 0x5A);
  s.ReservedInt();
  s.ReservedString();
}

// Takes a copy because Sync needs a record it can change even when writing, and sets quotedRead in
// it.
std::vector<uint8_t> Write(Sample sample) {
  std::vector<uint8_t> out;
  auto s = Serializer::Writer(out);
  Sync(s, sample);
  return out;
}

Sample Read(const std::vector<uint8_t>& bytes, bool* truncated = nullptr) {
  Sample r;
  auto s = Serializer::Reader(bytes);
  Sync(s, r);
  if (truncated) *truncated = s.truncated();
  return r;
}

// The name holds a quote of its own. XOR with 0x5A stores that 0x22 as 0x78, so it is not taken
// for the closing quote.
const Sample kFull{-123456, true, "abc", {1, 2, 3}, -42, "na\"me", false};

TEST(Serializer, WritesTheLayoutAndReadsItBack) {
  std::vector<uint8_t> bytes = Write(kFull);
  // -123456 is 0xFFFE1DC0, stored low byte first. The bool also takes four bytes, and the string
  // ends with a zero.
  std::vector<uint8_t> expected = {0xC0, 0x1D, 0xFE, 0xFF, 1, 0,   0,   0,   'a',  'b',
                                   'c',  0,    1,    2,    3, '-', '4', '2', '\n', '"'};
  for (char c : std::string("na\"me")) expected.push_back(static_cast<uint8_t>(c) ^ 0x5A);
  expected.insert(expected.end(), {'"', 0, 0, 0, 0, 0});
  EXPECT_EQ(bytes, expected);
  bool truncated = true;
  Sample r = Read(bytes, &truncated);
  EXPECT_FALSE(truncated);
  EXPECT_EQ(r.number, kFull.number);
  EXPECT_TRUE(r.flag);
  EXPECT_EQ(r.text, "abc");
  EXPECT_EQ(r.raw, kFull.raw);
  EXPECT_EQ(r.count, -42);
  EXPECT_TRUE(r.quotedRead);
  EXPECT_EQ(r.quoted, "na\"me");
}

TEST(Serializer, EveryCutOfARecordReadsAsFarAsItGoesAndNoFurther) {
  std::vector<uint8_t> bytes = Write(kFull);
  // The full size is left out, since only a shorter record is truncated. Offsets in the 31 bytes:
  // int 0 to 3, bool 4 to 7, text 8 to 11, raw 12 to 14.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    bool truncated = false;
    Sample r = Read(part, &truncated);
    EXPECT_TRUE(truncated) << "cut at " << cut;
    // A cut inside the int reads 0, never a part of it.
    EXPECT_EQ(r.number, cut >= 4 ? kFull.number : 0) << "cut at " << cut;
    // A string cut short keeps the bytes that are there.
    if (cut >= 8 && cut < 12) {
      EXPECT_EQ(r.text, std::string("abc").substr(0, cut - 8)) << "cut at " << cut;
    }
    // Missing raw bytes are left as they were.
    if (cut >= 12 && cut < 15) {
      for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(r.raw[i], i < cut - 12 ? kFull.raw[i] : 9) << "cut at " << cut;
    }
    // The quoted text is taken only with its closing quote (6 bytes from the end).
    EXPECT_EQ(r.quotedRead, cut > bytes.size() - 6) << "cut at " << cut;
  }
}

TEST(Serializer, DecimalLineReadsLikeAForgivingNumberParser) {
  struct Case {
    const char* name;
    std::string text;
    int32_t value;
  };
  const Case cases[] = {
      {"plain", "12\n", 12},
      {"blanks and plus", "  +7\n", 7},
      {"negative", "-3\n", -3},
      {"beyond int32 saturates", "99999999999999999999\n", 2147483647},
      {"below int32 saturates", "-99999999999999999999\n", -2147483647},
      {"no digits", "abc\n", 0},
      {"digits then junk", "5x\n", 5},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(c.text.begin(), c.text.end());
    // Starts at -1 so that the cases expecting 0 prove that a value was stored.
    int32_t value = -1;
    auto s = Serializer::Reader(bytes);
    s.DecimalLine(value);
    EXPECT_EQ(value, c.value) << c.name;
    // Junk and the newline are consumed with the number, so the next field starts on a fresh line.
    EXPECT_EQ(s.remaining(), 0u) << c.name;
  }
}

TEST(Serializer, QuotedNeedsBothQuotesAndConsumesNothingOtherwise) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    size_t left;
  };
  const Case cases[] = {
      {"no opening quote", "abc\"", false, 4},
      {"no closing quote", "\"abc", false, 4},
      {"empty entry", "\"\"x", true, 1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(c.text.begin(), c.text.end());
    std::string value = "old";
    auto s = Serializer::Reader(bytes);
    // A key of 0 leaves the bytes between the quotes as they are. A failed read must leave all 4
    // bytes for the next call.
    EXPECT_EQ(s.Quoted(value, 0), c.ok) << c.name;
    EXPECT_EQ(s.remaining(), c.left) << c.name;
  }
}

}  // namespace
}  // namespace mavelt::test
