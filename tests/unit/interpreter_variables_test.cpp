// Variables, arrays, aliases, value limits and the local/global border.

#include "interpreter_test_util.h"

namespace mavelt::test {
namespace {

TEST(InterpreterVariables, ArraysAreRowMajor) {
  TestGame g(TestGame::kInMemory);
  // A declared size is the highest index, not a count: `[10]` holds 11 elements, `[2][3]` holds 3
  // * 4 = 12, and `?2` without brackets holds one.
  RunOk(g, "dim ?0[10]\ndim ?1[2][3]\ndim ?2\n",
        "mov ?0[10],5\n"
        "mov ?1[1][2],7\n"
        "mov ?2,9\n"
        "mov %0,?0[10]+?2\n"
        "movl ?1[2],1,2,3,4\n"
        "end\n");
  EXPECT_EQ(g.Num(0), 14);
  const auto& arrays = g.engine().vars.arrays;
  ASSERT_EQ(arrays.size(), 3u);
  EXPECT_EQ(arrays[0].elements.size(), 11u);
  EXPECT_EQ(arrays[1].elements.size(), 12u);
  EXPECT_EQ(arrays[1].elements[6], 7);  // 1 * 4 + 2
  // `movl ?1[2]` leaves out the last index and fills that row from its start, 2 * 4 = 8.
  EXPECT_EQ(std::vector<int32_t>(arrays[1].elements.begin() + 8, arrays[1].elements.end()),
            (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(arrays[2].elements.size(), 1u);
}

TEST(InterpreterVariables, LimitsApplyAfterTheListedCommandsOnly) {
  TestGame g(TestGame::kInMemory);
  RunOk(g, "intlimit 5,0,100\nintlimit 6,10,-1\nintlimit 7,0,3\n",
        "mov %5,150:mov %10,%5\n"
        "mov %5,-3:mov %11,%5\n"
        "mov %6,-50\n"
        "mov %7,9:mov %12,%7\n"
        "len %5,\"" +
            std::string(120, 'x') +
            "\"\n"
            "mov %13,%5:mov %14,%5\n"
            "end\n");
  EXPECT_EQ(g.Num(10), 100);
  EXPECT_EQ(g.Num(11), 0);
  EXPECT_EQ(g.Num(6), -50);   // an upper limit of -1 is no limit at all
  // `mov %13,%5` still reads 120, because the check that lowers %5 to 100 comes after the store.
  EXPECT_EQ(g.Num(13), 120);  // len does not apply the limits,
  EXPECT_EQ(g.Num(5), 100);   // but the next mov re-checks every variable
  EXPECT_EQ(g.Num(12), 3);
}

TEST(InterpreterVariables, AliasNamesAVariableAfterPercent) {
  TestGame g(TestGame::kInMemory);
  RunOk(g, "numalias slot,7\nstralias who,\"me\"\n", "mov %slot,slot+1\nmov $slot,who\nend\n");
  EXPECT_EQ(g.Num(7), 8);
  EXPECT_EQ(g.Str(7), "me");
}

TEST(InterpreterVariables, GameResetClearsOnlyTheLocalPart) {
  TestGame g(TestGame::kInMemory);
  // The script runs twice: the first pass finds %200 at 0, sets the variables and resets; the
  // second finds %200 kept at 1 and ends. If the reset cleared %200 too, the script would go round
  // forever.
  RunOk(g, "",
        "if %200==1 end\n"
        "mov %200,1:mov %0,5:mov $0,\"x\":mov $200,\"kept\"\n"
        "reset\n");
  EXPECT_EQ(g.Num(0), 0);
  EXPECT_EQ(g.Str(0), "");
  EXPECT_EQ(g.Num(200), 1);
  EXPECT_EQ(g.Str(200), "kept");
}

TEST(InterpreterVariables, BorderFromTheHeader) {
  TestGame g(TestGame::kInMemory);
  // The header line has to stand before `*define`, so the test writes the whole 0.txt. It makes %9
  // the last local variable and %10 the first global one.
  g.Write("0.txt", ";value10\n*define\ngame\n*start\nif %10==1 end\nmov %9,1:mov %10,1\nreset\n");
  ASSERT_EQ(g.Run(), 0);
  EXPECT_EQ(g.Num(9), 0);
  EXPECT_EQ(g.Num(10), 1);
}

TEST(InterpreterVariables, Errors) {
  // Each case gives define lines, start lines, box title and message. Sizes of 65535 by 65535 mean
  // 65536 * 65536 = 2^32 elements, a count that would wrap to 0 in 32 bits.
  const ErrorCase cases[] = {
      {"dim 0[1]\n", "", "エラー", "Dim文の第一引数は~数字です。"},
      {"dim ?0[1]\ndim ?0[2]\n", "", "エラー", "配列変数の二重宣言です。"},
      {"dim ?0[1\n", "", "エラー", "配列変数指定が間違っています。"},
      {"dim ?0[1][1]\n", "mov ?0[1],1\n", "エラー", "配列の添字指定が間違っています。"},
      {"", "mov ?3[0],1\n", "エラー", "配列の添字指定が間違っています。"},
      {"dim ?0[10]\n", "mov %0,?0[11]\n", "エラー",
       "配列の添字が宣言された範囲を超えています（第1次元 最大値10 指定値11）"},
      {"dim ?0[2][3]\n", "mov ?0[1][-1],1\n", "エラー",
       "配列の添字が宣言された範囲を超えています（第2次元 最大値3 指定値-1）"},
      {"dim ?0[1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1]\n", "", "エラー",
       "配列の次元が多すぎます（20次元まで）。"},
      {"dim ?0[-2]\n", "", "エラー", "配列の大きさが間違っています。"},
      {"dim ?0[65535][65535]\n", "", "エラー", "配列の大きさが間違っています。"},
      {"numalias a,1\nnumalias a,2\n", "", "エラー", "数字エイリアスaが二重定義されています。"},
      {"stralias a,\"1\"\nstralias a,\"2\"\n", "", "エラー",
       "文字列エイリアスaが二重定義されています。"},
      {"intlimit 4096,0,1\n", "", "エラー", "変数番号4096は範囲外です（0～4095）。"},
      {"", "numalias a,1\n", "構文エラー", "不正な命令\"numalias\"です。"},
  };
  for (const ErrorCase& c : cases) ExpectErrorBox(c);
}

TEST(InterpreterVariables, TwentyDimensionsAreAccepted) {
  std::string dims;
  std::string index;
  for (int i = 0; i < 20; ++i) {
    dims += "[1]";
    index += "[1]";
  }
  TestGame g(TestGame::kInMemory);
  RunOk(g, "dim ?0" + dims + "\n", "mov ?0" + index + ",4\nmov %0,?0" + index + "\nend\n");
  EXPECT_EQ(g.Num(0), 4);
  // Each dimension has the indices 0 and 1, so there are 2^20 elements and the one with every
  // index at 1 is the last.
  EXPECT_EQ(g.engine().vars.arrays[0].elements.back(), 4);
}

TEST(InterpreterVariables, TooManyAliases) {
  std::string define;
  // The bound is inclusive, which gives 10001 aliases. Their names differ, since a repeated name
  // would raise the double definition error instead.
  for (int i = 0; i <= 10000; ++i)
    define += "numalias a" + std::to_string(i) + "," + std::to_string(i) + "\n";
  ExpectErrorBox({define.c_str(), "", "エラー", "数字エイリアスが多すぎます。"});
}

}  // namespace
}  // namespace mavelt::test
