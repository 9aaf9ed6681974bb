// Value and string commands.

#include "interpreter_test_util.h"

namespace mavelt::test {
namespace {

// Division cuts towards zero and the remainder takes the sign of the dividend: -7 is 2 * -3 - 1,
// hence -3 and -1. Addition past the largest 32-bit number wraps to the smallest instead of
// raising an error.
TEST(InterpreterValue, MovesAndArithmetic) {
  // The dim line runs before every case, though only the ?0 case needs the array.
  ExpectLines(
      {
          {"mov %0,5", "%0", "5"},
          {"mov $0,\"s\"", "$0", "s"},
          {"mov %0,5:mov ?0[1],%0*2", "?0[1]", "10"},
          {"mov3 %10,1,%10+1,%11+1", "%10", "1"},
          // Each value is read after the one before it is stored.
          {"mov3 %10,1,%10+1,%11+1", "%11", "2"},
          {"mov3 %10,1,%10+1,%11+1", "%12", "3"},
          {"mov10 %20,1,2,3,4,5,6,7,8,9,10", "%29", "10"},
          // ((7+3-1)*4/5) mod 4 = 7 mod 4
          {"mov %1,7:add %1,3:sub %1,1:mul %1,4:div %1,5:mod %1,4", "%1", "3"},
          {"mov %2,-7:div %2,2", "%2", "-3"},
          {"mov %3,-7:mod %3,2", "%3", "-1"},
          {"inc %4:inc %4", "%4", "2"},
          {"dec %5", "%5", "-1"},
          {"add $1,\"x\":add $1,\"y\"", "$1", "xy"},
          {"mov %6,2147483647:add %6,1", "%6", "-2147483648"},
          {"getversion %7", "%7", "290"},
      },
      "dim ?0[3]\n");
}

// Runs one command's handler on a text, as the dispatcher would behind its word.
void RunCommand(ReaderProbe& probe, const char* word, const std::string& arguments) {
  // The script now consists of the arguments alone, with the position where a handler expects it:
  // at the first argument.
  probe.Load(arguments);
  // The result of Find is used unchecked, so the word must name an existing command. Calling the
  // handler directly also allows engine state to be set between two commands.
  probe.engine().commands.Find(word)->handler(probe.engine());
}

// The test runs its own copy of the generator beside the engine's. The two stay in step only if
// each command draws exactly one number, so the order of commands and draw() calls must match.
TEST(InterpreterValue, RandomNumbersFollowTheGenerator) {
  ReaderProbe probe;
  Engine& e = probe.engine();
  uint32_t state = 12345;
  // The state wraps at 32 bits, and bits 16 to 30 give the result, a number from 0 to 32767.
  auto draw = [&] {
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFF);
  };
  // The engine gets the starting state before the first draw() changes the local one.
  e.interp.randomState = state;
  RunCommand(probe, "rnd", "%0,100");
  EXPECT_EQ(e.vars.numeric[0], draw() % 100);
  RunCommand(probe, "rnd2", "%1,-3,3");
  // Both bounds are included: -3 to 3 are 7 values, so the draw is taken modulo 7 and moved down
  // by 3.
  EXPECT_EQ(e.vars.numeric[1], -3 + draw() % 7);
  RunCommand(probe, "rnd", "%2,100000");
  EXPECT_EQ(e.vars.numeric[2], draw());  // never above 32767
  // A range of one value gives the same result for any draw, so the local generator is not
  // advanced for these two. They come last for that reason.
  RunCommand(probe, "rnd", "%3,1");
  RunCommand(probe, "rnd2", "%4,5,5");
  EXPECT_EQ(e.vars.numeric[3], 0);
  EXPECT_EQ(e.vars.numeric[4], 5);
}

TEST(InterpreterValue, GetretReadsTheLastResult) {
  ReaderProbe probe;
  Engine& e = probe.engine();
  // %3 is held between 0 and 10, so the 42 set below must arrive as 10.
  e.vars.SetLimits(3, 0, 10);
  e.interp.lastResult = 42;
  e.interp.lastResultText = "t";
  // The kind of variable decides which result is read: a number variable takes lastResult, a
  // string variable lastResultText.
  RunCommand(probe, "getret", "%3");
  RunCommand(probe, "getret", "$3");
  EXPECT_EQ(e.vars.numeric[3], 10);  // limits applied
  EXPECT_EQ(e.vars.strings[3], "t");
}

// Angles are in degrees and results in thousandths, so the sine of 30, which is 0.5, is stored as
// 500.
TEST(InterpreterValue, Trigonometry) {
  TestGame g(TestGame::kInMemory);
  RunOk(g, "", "sin %0,30:cos %1,60:tan %2,45:sin %3,-30:sin %4,90:cos %5,180:tan %6,90\nend\n");
  EXPECT_EQ(g.Num(0), 500);
  EXPECT_EQ(g.Num(1), 500);
  EXPECT_EQ(g.Num(2), 1000);
  EXPECT_EQ(g.Num(3), -500);
  EXPECT_EQ(g.Num(4), 1000);
  EXPECT_EQ(g.Num(5), -1000);
  EXPECT_NE(g.Num(6), 0);  // very large, held inside the 32-bit range
}

// Lengths and positions count bytes: three kana make 6. mid starts at offset 0, gives an empty
// string from the end onwards and cuts a count that reaches too far. split keeps empty fields, so
// the third field of "a,b,,c" becomes 0 in a number variable, and variables without a field are
// emptied. atoi passes over leading blanks and stops at the first character that is no digit.
TEST(InterpreterValue, StringCommands) {
  ExpectLines({
      {"itoa $0,-105", "$0", "-105"},
      {"itoa2 $1,-105", "$1", "－１０５"},
      {"itoa2 $2,0", "$2", "０"},
      {"atoi %0,\"  12ab\"", "%0", "12"},
      {"atoi %1,\"-7\"", "%1", "-7"},
      {"atoi %2,\"x\"", "%2", "0"},
      {"len %3,\"あいう\"", "%3", "6"},
      {"mid $3,\"abcdef\",2,3", "$3", "cde"},
      {"mid $4,\"abc\",3,1", "$4", ""},
      {"mid $5,\"abc\",4,1", "$5", ""},
      {"mid $6,\"abc\",1,10", "$6", "bc"},
      {"mid $7,\"abc\",0,0", "$7", ""},
      {"split \"a,b,,c\",\",\",$10,$11,%12,$13", "$10", "a"},
      {"split \"a,b,,c\",\",\",$10,$11,%12,$13", "$11", "b"},
      {"split \"a,b,,c\",\",\",$10,$11,%12,$13", "%12", "0"},
      {"split \"a,b,,c\",\",\",$10,$11,%12,$13", "$13", "c"},
      {"split \"a\",\",\",$14,$15", "$14", "a"},
      {"split \"a\",\",\",$14,$15", "$15", ""},
      {"split \"あ,い\",\",\",$16,$17", "$16", "あ"},
      {"split \"あ,い\",\",\",$16,$17", "$17", "い"},
      {"splitnum \"1:2\",\":\",99,%18,%19", "%18", "1"},
      {"splitnum \"1:2\",\":\",99,%18,%19", "%19", "2"},
  });
}

TEST(InterpreterValue, SplitNeverFindsTheDelimiterInsideATwoByteCharacter) {
  // The second byte of ソ is 0x5C, the backslash.
  TestGame g(TestGame::kInMemory);
  // After the C++ escapes the text is ソ, a backslash and x, the bytes 83 5C 5C 78. A plain byte
  // search would cut at the first 5C and leave half a character in $0; the cut belongs at the
  // second.
  RunOk(g, "", "split \"ソ\\x\",\"\\\",$0,$1\nend\n");
  EXPECT_EQ(g.Str(0), "ソ");
  EXPECT_EQ(g.Str(1), "x");
}

TEST(InterpreterValue, DateAndTimeFollowTheVirtualClock) {
  // Headless, the calendar starts at 2000-01-01 00:00:00 and moves with the virtual clock.
  TestGame g(TestGame::kInMemory);
  // `%[1+1]` names %2, which shows that the target's number may itself be an expression.
  RunOk(g, "",
        "date %0,%1,%[1+1]:time %3,%4,%5\n"
        "wait 61000\n"  // a minute and a second later
        "date %10,%11,%12:time %13,%14,%15\nend\n");
  // The year is given without its century, so 2000 reads as 0.
  EXPECT_EQ((std::vector<int>{g.Num(0), g.Num(1), g.Num(2), g.Num(3), g.Num(4), g.Num(5)}),
            (std::vector<int>{0, 1, 1, 0, 0, 0}));
  // 61000 milliseconds are 1 minute and 1 second, so only the time fields change.
  EXPECT_EQ((std::vector<int>{g.Num(10), g.Num(11), g.Num(12), g.Num(13), g.Num(14), g.Num(15)}),
            (std::vector<int>{0, 1, 1, 0, 1, 1}));
}

TEST(InterpreterValue, Errors) {
  // `mov3 %4094` needs three variables in a row, and the third would be 4096, one past the last.
  // `rnd2 %0,5,4` has a range of 4 - 5 + 1 = 0 values and so ends in the same division error as
  // `rnd %0,0`. The row filled by movl takes more than one value, so a comma is due behind the 1.
  // In the last row getret stands in the definition block, where it is no command.
  const ErrorCase cases[] = {
      {"", "mov 5,1\n", "構文エラー", "movの第一引数は数字／文字変数／配列です。"},
      {"", "mov3 $0,1,2,3\n", "構文エラー", "mov3の第一引数は数字変数です。"},
      {"", "mov10 $0,1\n", "構文エラー", "mov10の第一引数は数字変数です。"},
      {"", "mov3 %4094,1,2,3\n", "エラー", "変数番号4096は範囲外です（0～4095）。"},
      {"", "add ?0,1\n", "構文エラー", "addの第一引数は数字／文字変数です。"},
      {"", "sub $0,1\n", "構文エラー", "subの第一引数は数字変数です。"},
      {"", "mul $0,1\n", "構文エラー", "mulの第一引数は数字変数です。"},
      {"", "div $0,1\n", "構文エラー", "divの第一引数は数字変数です。"},
      {"", "mod $0,1\n", "構文エラー", "modの第一引数は数字変数です。"},
      {"", "div %0,0\n", "０除算エラー", "０で除算しました。"},
      {"", "mod %0,0\n", "０除算エラー", "０で剰余演算しました。"},
      {"", "mov %0,-2147483648:div %0,-1\n", "０除算エラー",
       "除算の結果が数値の範囲を超えました。"},
      {"", "inc $0\n", "構文エラー", "incの引数は数字変数です。"},
      {"", "dec $0\n", "構文エラー", "decの引数は数字変数です。"},
      {"", "rnd $0,1\n", "構文エラー", "rndの第一引数は数字変数です。"},
      {"", "rnd %0,0\n", "０除算エラー", "０で剰余演算しました。"},
      {"", "rnd2 %0,5,4\n", "０除算エラー", "０で剰余演算しました。"},
      {"", "rnd2 $0,1,2\n", "構文エラー", "rnd2の第一引数は数字変数です。"},
      {"", "sin $0,1\n", "構文エラー", "sinの第一引数は数字変数です。"},
      {"", "cos $0,1\n", "構文エラー", "cosの第一引数は数字変数です。"},
      {"", "tan $0,1\n", "構文エラー", "tanの第一引数は数字変数です。"},
      {"", "itoa %0,1\n", "構文エラー", "itoaの第一引数は文字変数です。"},
      {"", "itoa2 %0,1\n", "構文エラー", "itoaの第一引数は文字変数です。"},
      {"", "atoi $0,\"1\"\n", "構文エラー", "atoiの第一引数は数字変数です。"},
      {"", "len $0,\"1\"\n", "構文エラー", "lenの第一引数は数字変数です。"},
      {"", "mid %0,\"1\",0,1\n", "構文エラー", "midの第一引数は文字変数です。"},
      {"", "date $0,%1,%2\n", "構文エラー", "dateの第一引数は数字変数です。"},
      {"", "date %0,$1,%2\n", "構文エラー", "dateの第ニ引数は数字変数です。"},
      {"", "date %0,%1,$2\n", "構文エラー", "dateの第三引数は数字変数です。"},
      {"", "time $0,%1,%2\n", "構文エラー", "timeの第一引数は数字変数です。"},
      {"", "time %0,$1,%2\n", "構文エラー", "timeの第ニ引数は数字変数です。"},
      {"", "getversion $0\n", "構文エラー", "getversionの第一引数は数字変数です。"},
      {"", "getret 0\n", "構文エラー", "getretの第一引数は数字／文字変数／配列です。"},
      {"", "movl %0,1\n", "エラー", "movlの第一引数は?数字です。"},
      {"dim ?0[1][1]\n", "movl ?0[0],1\n", "構文エラー",
       "コンマが必要なところにコンマが有りません。"},
      {"", "split \"a\",\"ab\",$0\n", "エラー", "splitの分割文字は一文字です"},
      {"", "split \"a\",\",\",?0\n", "エラー",
       "splitに指定できるのは数字変数か文字変数です（配列は現在のところ不可）"},
      {"getret %0\n", "", "構文エラー", "不正な命令\"getret\"です。"},
  };
  for (const ErrorCase& c : cases) ExpectErrorBox(c);
}

}  // namespace
}  // namespace mavelt::test
