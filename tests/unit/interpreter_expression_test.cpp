// Numeric expressions: grouping, the sign rule, mod, wrap-around and the refused divisions.

#include "interpreter_test_util.h"

namespace mavelt::test {
namespace {

struct ValueCase {
  const char* expression;
  int32_t value;
};

TEST(InterpreterExpression, Values) {
  const ValueCase cases[] = {
      {"1+2*3", 7},
      {"2*(3+4)", 14},
      {"8/2*2", 8},
      {"1-2-3", -4},
      {"-3*2", -6},
      {"2*-3", -3},  // a sign is zero minus the operand: (2*0)-3
      {"1--2", -1},
      {"-3*-2", -2},
      {"7 mod 3", 1},
      {"-7 mod 3", -1},
      {"7mod 3", 1},
      {"-7/2", -3},
      {"2147483647+1", -2147483648},
      {"65536*65536", 0},
      {"999999999999999999", -1486618625},  // 18 digits wrap around
      {"( 1 + 2 ) * ( 3 - 1 )", 6},
      {"%1*[%1+1]", 12},
      {"%%2", 3},  // %2 holds 1: the variable whose number %2 holds
      {"-%1", -3},
      {"1(+2)", 3},  // the grouping takes the parenthesised operator as it stands
  };
  for (const ValueCase& c : cases) {
    TestGame g(TestGame::kInMemory);
    RunOk(g, "", std::string("mov %1,3:mov %2,1\nmov %0,") + c.expression + "\nend\n");
    EXPECT_EQ(g.Num(0), c.value) << c.expression;
  }
}

TEST(InterpreterExpression, EndsAtTheFirstByteAfterAnOperand) {
  TestGame g(TestGame::kInMemory);
  // 1+2 ends before the 3, which is display text; `mod(` is no operator, so 7 ends there and
  // the m begins the next statement.
  RunOk(g, "", "mov %0,1+2 3\nmov %1,7 mov %2,8\nend\n");
  EXPECT_EQ(g.Num(0), 3);
  EXPECT_EQ(g.Num(1), 7);
  EXPECT_EQ(g.Num(2), 8);
  ASSERT_FALSE(g.Written().empty());
  EXPECT_EQ(g.Written()[0], "3");
}

TEST(InterpreterExpression, Errors) {
  const ErrorCase cases[] = {
      {"", "mov %0,3 (4)\n", "エラー", "式のカッコの対応が間違っています"},
      {"", "mov %0,(1+2\n", "エラー", "式のカッコの対応が間違っています"},
      {"", "mov %0,*3\n", "エラー", "式が間違っています"},
      {"", "mov %0,1+mod 2\n", "エラー", "式が間違っています"},
      {"", "mov %0,)1(\n", "エラー", "式が間違っています"},
      {"", "mov %0,7 mod(3)\n", "構文エラー", "modの第一引数は数字変数です。"},
      {"", "mov %0,1/0\n", "０除算エラー", "０で除算しました。"},
      {"", "mov %0,1 mod 0\n", "０除算エラー", "０で剰余演算しました。"},
      {"", "mov %0,5/-1\n", "０除算エラー", "０で除算しました。"},  // 5/0 - 1
      {"", "mov %1,-1:mov %2,-2147483648:mov %0,%2/%1\n", "０除算エラー",
       "除算の結果が数値の範囲を超えました。"},
      {"", "mov %0,1234567890123456789\n", "構文エラー", "数字が長すぎます。:1234567890123456789"},
      {"", "mov %0,nothing\n", "構文エラー", "数字がくるべきところに数字がありません。"},
      {"", "mov %0,[1+2\n", "エラー", "数値の記述に間違いがあります"},
      {"", "mov %0,%4096\n", "エラー", "変数番号4096は範囲外です（0～4095）。"},
      {"", "mov %-1,0\n", "エラー", "変数番号-1は範囲外です（0～4095）。"},
  };
  for (const ErrorCase& c : cases) ExpectErrorBox(c);
}

TEST(InterpreterExpression, DeepNestingIsAnErrorNotACrash) {
  const std::string brackets = std::string(5000, '[') + "1" + std::string(5000, ']');
  const std::string parens = std::string(5000, '(') + "1" + std::string(5000, ')');
  const std::string percents = std::string(5000, '%') + "0";
  for (const std::string& deep : {brackets, parens, percents}) {
    TestGame g(TestGame::kInMemory);
    g.Script("", "mov %0," + deep + "\n");
    EXPECT_EQ(g.Run(), 1);
    EXPECT_EQ(g.errorMessage(), "式の入れ子が深すぎます。");
  }
}

}  // namespace
}  // namespace mavelt::test
