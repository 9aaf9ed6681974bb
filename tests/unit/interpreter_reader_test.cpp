// The argument readers: commas, strings and their conditions, aliases, labels and colours.

#include "core/error_box.h"
#include "core/reader.h"

#include "interpreter_test_util.h"

namespace mavelt::test {
namespace {

// $1 is set first because the later strings are joined from it.
TEST(InterpreterReader, StringsAliasesAndCommas) {
  TestGame g(TestGame::kInMemory);
  // An alias stands for its number even behind a percent sign: `mov %five,7` stores into %5, while
  // `five*2` multiplies the alias itself and gives 10, not 14.
  RunOk(g, "stralias greeting,\"hello\"\nnumalias five,5\n",
        "mov $1,\"b\"\n"
        "mov $0 ,\t \"a\"+$1 +  \"c\"\n"  // blanks around the comma and the plus signs
        "mov $2,greeting+\"!\"\n"
        "mov %five,7\n"
        "mov %0,five*2\n"
        "mov $3,\"全角\"+$1\n"
        "end\n");
  EXPECT_EQ(g.Str(0), "abc");
  EXPECT_EQ(g.Str(2), "hello!");
  EXPECT_EQ(g.Num(5), 7);
  EXPECT_EQ(g.Num(0), 10);
  EXPECT_EQ(g.Str(3), "全角b");
}

// The label in brackets selects between the two strings behind it: the first if the label has been
// passed, otherwise the second. *never stands behind `end`, so the run cannot reach it.
TEST(InterpreterReader, LabelLogCondition) {
  TestGame g(TestGame::kInMemory);
  RunOk(g, "",
        "goto *seen\n*seen\n"
        "mov $0,[*seen]\"yes\"\"no\"\n"
        "mov $1,[*never]\"yes\"\"no\"\n"
        "end\n*never\n");
  EXPECT_EQ(g.Str(0), "yes");
  EXPECT_EQ(g.Str(1), "no");
}

// The condition picks between two strings by the file log, which is still empty at the first read.
TEST(InterpreterReader, FileLogConditionIgnoresCaseAndSlashes) {
  ReaderProbe probe;
  Engine& e = probe.engine();
  probe.Load("(\"pic/BG.bmp\")\"seen\" \"new\",");
  EXPECT_EQ(ReadStringExpression(e), "new");
  EXPECT_EQ(probe.position(), 26);  // behind the blanks, on the comma
  // The entry is put into the log by hand, with a backslash and other letter case than the
  // script's text, so the match depends on both being levelled.
  e.interp.fileLog.push_back("PIC\\bg.BMP");
  probe.Load("(\"pic/BG.bmp\")\"seen\" \"new\"");
  EXPECT_EQ(ReadStringExpression(e), "seen");
}

// Both spellings are covered, bare and as a quoted string. The bare one must stop after its seven
// characters, on the comma.
TEST(InterpreterReader, Colours) {
  ReaderProbe probe;
  Engine& e = probe.engine();
  probe.Load("#75fe1b,");
  EXPECT_EQ(ReadColor(e), 0x75fe1bu);
  EXPECT_EQ(probe.position(), 7);
  probe.Load("\"#75FE1B\"");
  EXPECT_EQ(ReadColor(e), 0x75fe1bu);
  // One text has a blank among the digits, one has too few digits and one a letter outside a to f.
  // Load sets the position back each time, so a failed read does not disturb the next.
  for (const char* bad : {"#75fe 1b", "\"#75\"", "#75fe1g"}) {
    probe.Load(bad);
    EXPECT_THROW(ReadColor(e), FatalError) << bad;
    EXPECT_EQ(probe.errorMessage(),
              "カラー指定が間違っています。HTMLと同じ形式（例：#75fe1b）で指定してください。");
  }
}

// Here the minus belongs to the literal, unlike inside an expression, where it is zero minus the
// operand. The position 4 is two characters of literal and two blanks.
TEST(InterpreterReader, NumericOperandOutsideAnExpression) {
  ReaderProbe probe;
  Engine& e = probe.engine();
  probe.Load("-5  x");
  EXPECT_EQ(ReadNumericOperand(e), -5);
  EXPECT_EQ(probe.position(), 4);  // blanks behind the literal are passed over
  probe.Load("[1+2]x");
  EXPECT_EQ(ReadNumericOperand(e), 3);
  EXPECT_EQ(probe.position(), 5);  // no blanks skipped behind the bracket
}

TEST(InterpreterReader, DebugHookSeesVariableAccesses) {
  ReaderProbe probe;
  Engine& e = probe.engine();
  // A static can be used by the hook without a capture. It outlives the test body, so it is
  // cleared before use.
  static std::vector<std::string> lines;
  lines.clear();
  e.interp.variableAccessHook = [](Engine&, std::string_view line) {
    lines.push_back(Utf8(std::string(line)));
  };
  e.vars.numeric[3] = 9;
  e.vars.strings[2] = "x";
  probe.Load("%3+[2]");
  ReadNumber(e);
  probe.Load("$2");
  ReadStringExpression(e);
  // The order counts: the variable reports first, then the bracket, then the string.
  EXPECT_EQ(lines, (std::vector<std::string>{"数字変数%3へアクセス：値9", "[]内の式の値2",
                                             "文字列変数$2へアクセス：値\"x\""}));
}

// %0 stays 0 only if goto took the string's text as the label and passed over the line between.
TEST(InterpreterReader, LabelsFromStrings) {
  TestGame g(TestGame::kInMemory);
  RunOk(g, "", "mov $0,\"*ok\"\ngoto $0\nmov %0,1\n*ok\nmov %1,2\nend\n");
  EXPECT_EQ(g.Num(0), 0);
  EXPECT_EQ(g.Num(1), 2);
}

TEST(InterpreterReader, Errors) {
  // 2047 bytes is the shortest literal refused, one more than the test below reads with success.
  const std::string longLiteral(2047, 'a');
  const std::string longWord(255, 'a');
  const ErrorCase cases[] = {
      {"", "mov %0 5\n", "構文エラー", "コンマが必要なところにコンマが有りません。"},
      {"", "mov $0,\"abc\nend\n", "構文エラー", "文字列中に改行が有ります。"},
      {"", "mov $0,nothing\n", "構文エラー", "文字列が来るべきところに文字列がありません。"},
      {"", "mov $0,(\"a\"\"b\"\"c\"\n", "エラー",
       "ファイル文字列指定は(\"ファイル名\")という形式です。"},
      {"", "mov $0,\"ok\"\ngoto $0\n", "実行時エラー",
       "ラベル名を指定すべきところで文字列が代わりに指定されましたが、文字列の先頭が*"
       "ではありません。"},
      {"", "goto start\n", "構文エラー", "ラベル名が来るべきところにラベル名が来ませんでした。"},
      {"", "goto *nowhere\n", "ラベルエラー", "ラベル*nowhereは存在しません"},
  };
  for (const ErrorCase& c : cases) ExpectErrorBox(c);
  TestGame g(TestGame::kInMemory);
  g.Script("", "mov $0,\"" + longLiteral + "\"\n");
  EXPECT_EQ(g.Run(), 1);
  EXPECT_EQ(g.errorMessage(), "文字列が長すぎます。:" + longLiteral);
  TestGame w;
  w.Script("", "mov %0," + longWord + "\n");
  EXPECT_EQ(w.Run(), 1);
  // A word this long fails under another title than a short unknown word, which gives the syntax
  // error title.
  EXPECT_EQ(w.errorTitle(), "命令エラー");
}

TEST(InterpreterReader, StringExpressionsAreBounded) {
  // 2046 bytes are read; doubling them goes past the bound of a string argument.
  TestGame g(TestGame::kInMemory);
  g.Script("", "mov $0,\"" + std::string(2046, 'a') + "\"\nmov $1,$0+$0\n");
  EXPECT_EQ(g.Run(), 1);
  // The joined text would be 4092 bytes, but the message quotes only its first 2047.
  EXPECT_EQ(g.errorMessage(), "文字列が長すぎます。:" + std::string(2047, 'a'));
}

}  // namespace
}  // namespace mavelt::test
