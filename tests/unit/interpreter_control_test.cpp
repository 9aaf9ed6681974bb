// Control flow: jumps, calls, loops, conditions, user commands and line jumps.

#include "interpreter_test_util.h"

namespace mavelt::test {
namespace {

// A loop's `next` adds the step first and then compares with the end. With 1 to 3 the body runs at
// 1, 2 and 3, and the last `next` leaves %0 at 4 and %10 at 3. Where a script appears twice, one
// run checks the counter and the other checks what the body did. The body's counters rely on
// variables that start at 0.
TEST(InterpreterControl, ForLoops) {
  ExpectScripts({
      {"a loop counts to one past its end", "for %0=1 to 3:add %10,1:next", "%0", "4"},
      {"a loop runs from its start to its end", "for %0=1 to 3:add %10,1:next", "%10", "3"},
      {"a loop whose start is past its end keeps its start", "for %1=5 to 1\nadd %11,1\nnext", "%1",
       "5"},
      {"a loop whose start is past its end never runs", "for %1=5 to 1\nadd %11,1\nnext", "%11",
       "0"},
      {"a negative step counts down", "for %2=3 to 1 step -1:add %12,1:next", "%12", "3"},
      // The inner loop is skipped at once; the search for its next stops at the inner next,
      // where execution goes on, so the outer loop runs twice.
      {"a skipped inner loop does not run",
       "for %3=1 to 2\nfor %4=9 to 1\nadd %13,1\nnext\nadd %14,1\nnext", "%13", "0"},
      {"a skipped inner loop ends at its own next",
       "for %3=1 to 2\nfor %4=9 to 1\nadd %13,1\nnext\nadd %14,1\nnext", "%14", "2"},
      {"break leaves the loop behind its next", "for %5=1 to 10:if %5==4 break\nnext", "%5", "4"},
      {"break with a label leaves the loop there",
       "for %6=1 to 10:if %6==2 break *out\nnext\nmov %7,1\n*out", "%6", "2"},
      {"break with a label skips what follows the loop",
       "for %6=1 to 10:if %6==2 break *out\nnext\nmov %7,1\n*out", "%7", "0"},
  });
}

// Loop records share interp.callStack with the return positions of gosub, so a record left behind
// would sit on top of a return position and make a later return fail. Each way out of a loop is
// tried: counting past the end, being skipped at the start, and break with and without a label.
TEST(InterpreterControl, FinishedAndBrokenLoopsLeaveNothingOnTheCallStack) {
  const struct {
    const char* name;
    const char* script;
  } cases[] = {
      {"finished", "for %0=1 to 3:next"},
      {"never run", "for %1=5 to 1\nnext"},
      {"skipped inside another", "for %3=1 to 2\nfor %4=9 to 1\nnext\nnext"},
      {"broken", "for %5=1 to 10:if %5==4 break\nnext"},
      {"broken to a label", "for %6=1 to 10:if %6==2 break *out\nnext\n*out"},
  };
  // The case's name goes into the failure message, because the count alone would not tell which
  // way out left a record behind.
  for (const auto& c : cases) {
    // A new game for each case keeps entries left by one script out of the count of the next.
    TestGame g(TestGame::kInMemory);
    // The added `end` stops the run without touching the loops. RunOk's fatal assertions only
    // leave RunOk itself, so the count below is still checked after a run that failed.
    RunOk(g, "", std::string(c.script) + "\nend\n");
    EXPECT_EQ(g.engine().interp.callStack.count, 0) << c.name;
  }
}

// A false condition skips the rest of the line, including statements behind a colon, which is why
// %6 stays 0. notif negates each comparison and not the joined result: with %0 = 1 and %1 = 3
// false, `notif %0==1 && %1==3` fails on its first part and leaves %8 at 0, although the negation
// of the whole would be true. In strings a prefix counts as smaller, so "ab" is below "abc".
TEST(InterpreterControl, Conditions) {
  // %0 = 1 and %1 = 2 in every line.
  ExpectLines({
      {"mov %0,1:mov %1,2:if %0==1 && %1==2 mov %2,3 : mov %4,5", "%2", "3"},
      {"mov %0,1:mov %1,2:if %0==1 && %1==2 mov %2,3 : mov %4,5", "%4", "5"},
      {"mov %0,1:mov %1,2:if %0==1 & %1==3 mov %5,1 : mov %6,1", "%5", "0"},
      {"mov %0,1:mov %1,2:if %0==1 & %1==3 mov %5,1 : mov %6,1", "%6", "0"},
      {"mov %0,1:mov %1,2:notif %0==2 && %1==3 mov %7,1", "%7", "1"},
      {"mov %0,1:mov %1,2:notif %0==1 && %1==3 mov %8,1", "%8", "0"},
      {"if \"abc\" < \"abd\" mov %9,1", "%9", "1"},
      {"if $0 == \"\" mov %10,1", "%10", "1"},
      {"if \"ab\" < \"abc\" mov %11,1", "%11", "1"},
      {"mov %0,1:mov %1,2:if %0 <> %1 mov %12,1", "%12", "1"},
      {"mov %0,1:mov %1,2:if %0 != 1 mov %13,1", "%13", "0"},
      {"mov %0,1:mov %1,2:if %1 >= 2 if %1 <= 2 if %1 > 1 if %0 < 2 mov %14,1", "%14", "1"},
      {"if \"あ\" > \"z\" mov %15,1", "%15", "1"},  // bytes compare unsigned
  });
}

// lchk asks whether a label has been passed in this run, so the gosub must come before the test.
TEST(InterpreterControl, LogConditions) {
  // The routines stand behind the `end` that ExpectScripts adds, so *other is reached neither by a
  // jump nor by running on into it, and its log entry stays unset.
  ExpectScripts(
      {
          {"lchk of a label that ran", "gosub *sub\nif lchk *sub mov %0,1", "%0", "1"},
          {"lchk of a label that never ran", "gosub *sub\nif lchk *other mov %1,1", "%1", "0"},
          {"fchk of a picture never loaded", "if fchk \"x.bmp\" mov %2,1", "%2", "0"},
      },
      "", "*sub\nreturn\n*other\nend\n");
}

// In the noreturn case, gosub *c saves one position and gosub *d a second. noreturn drops the
// second, so the return in *d takes the first: the +10 in *c is passed over and %3 ends at 1, not
// 11.
TEST(InterpreterControl, CallsAndReturns) {
  // Each *t routine closes with its own `end`. Without it *t1 would run on into *t2 and leave %4
  // at 2, hiding which label tablegoto had taken.
  ExpectScripts(
      {
          {"gosub runs the routine", "gosub *a", "%0", "1"},
          {"return resumes behind the gosub", "gosub *a\nmov %1,1", "%1", "1"},
          {"return with a label drops the saved position", "gosub *b\nmov %2,1\n*back", "%2", "0"},
          {"return with a label goes on at the label", "gosub *b\nmov %2,1\n*back\nmov %5,1", "%5",
           "1"},
          // noreturn drops *d's return, so *d's return resumes behind gosub *c, not inside *c.
          {"noreturn drops the latest return position", "gosub *c\nmov %3,%3+1", "%3", "1"},
          {"tablegoto takes the label of its index", "mov %9,1\ntablegoto %9,*t0,*t1,*t2", "%4",
           "1"},
          {"tablegoto takes its last label", "mov %9,2\ntablegoto %9,*t0,*t1,*t2", "%4", "2"},
      },
      "",
      "*t0\nmov %4,0\nend\n*t1\nmov %4,1\nend\n*t2\nmov %4,2\nend\n"
      "*a\nmov %0,1:return\n"
      "*b\nreturn *back\n"
      "*c\ngosub *d\nmov %3,%3+10\nreturn\n*d\nnoreturn\nreturn\n");
}

// A word given to defsub runs the label of the same name, getparam reads the arguments from the
// caller's line, and return goes back to that line. *lbl is defined nowhere in these scripts, so
// reading it into $1 must take the text without looking the label up.
TEST(InterpreterControl, UserCommands) {
  // All cases share the three defsub lines, so a plain mov is the user's routine in each of them.
  // That is why the scripts and routines store through _mov, and why `mov %5,9` leaves %5 at 0:
  // the 5 that ref puts in %3 can only be the variable's number.
  ExpectScripts(
      {
          {"getparam reads a number expression", "mycmd 1+1,\"a\"", "%0", "2"},
          {"getparam reads a string", "mycmd 1+1,\"a\"", "$0", "a"},
          {"return resumes behind the arguments", "mycmd 1+1,\"a\" : _mov %2,7", "%2", "7"},
          {"i% takes the number of the caller's variable, not its value",
           "mov %5,9\nref %5,$6,*lbl", "%3", "5"},
          {"s% takes the number of the caller's string variable", "ref %5,$6,*lbl", "%4", "6"},
          {"a label argument reads as its text", "ref %5,$6,*lbl", "$1", "*lbl"},
          {"_mov is the built-in mov even with a user mov defined", "_mov %8,1", "%8", "1"},
          {"mov calls the user's mov", "mov %5,9", "%5", "0"},
          {"the user's mov runs its routine", "mov %5,9", "%9", "1"},
      },
      "defsub mycmd\ndefsub ref\ndefsub mov\n",
      "*mycmd\ngetparam %0,$0\nreturn\n"
      "*ref\ngetparam i%3,s%4,$1\nreturn\n"
      "*mov\n_mov %9,1\nreturn\n");
}

TEST(InterpreterControl, UserCommandShadowsTheBuiltinWord) {
  TestGame g(TestGame::kInMemory);
  // Inside *mov the built-in has to be called as _mov, since a plain mov there would enter the
  // routine again.
  RunOk(g, "defsub mov\n", "mov %0,5\nend\n*mov\ngetparam %1,%2\n_mov %3,%1+%2\nreturn\n");
  // The built-in mov would have stored 5 here, so 0 shows that it never ran.
  EXPECT_EQ(g.Num(0), 0);
  EXPECT_EQ(g.Num(3), 5);  // the routine read %0 as the number 0, and 5
}

// A statement that runs again at the same position must be decided afresh where the phase or
// the user commands changed in between.
TEST(InterpreterControl, RepeatedStatementsFollowPhaseAndUserCommands) {
  TestGame g(TestGame::kInMemory);
  // The first pass over *again sets %201 to 1 with the built-in mov, then defines the user's mov
  // and jumps back. On the second pass the same mov line calls *mov, which receives 1 and 1+1,
  // stores 2 in %201 and counts itself in %202. Now both conditions are false, *both runs once in
  // the definition phase, and `game` leads to *start, which calls *both again.
  g.Write("0.txt", Sjis("*define\n"
                        "*again\n"
                        "mov %201,%201+1\n"
                        "if %201==1 defsub mov\n"
                        "if %201==1 goto *again\n"
                        "gosub *both\n"
                        "game\n"
                        "*start\n"
                        "gosub *both\n"
                        "*mov\n"
                        "getparam %203,%204\n"
                        "_mov %201,%204\n"
                        "_mov %202,%202+1\n"
                        "return\n"
                        "*both\n"
                        "numalias x,1\n"
                        "return\n"));
  // The run is meant to end in an error box, at the numalias met in the game phase; the variables
  // can still be read afterwards.
  EXPECT_EQ(g.Run(), 1);
  // (Globals, which the game reset keeps.) The second mov %201 of the definition phase was the
  // user's mov, which ran *mov.
  EXPECT_EQ(g.Num(201), 2);
  // This is the value that tells the two apart: the built-in mov would also have brought %201 to
  // 2, but only *mov raises %202.
  EXPECT_EQ(g.Num(202), 1);
  EXPECT_EQ(g.Num(204), 2);
  // numalias ran in the definition phase; at the same position in the game phase it is no
  // command.
  EXPECT_EQ(g.errorMessage(), "不正な命令\"numalias\"です。");
}

// Here the marks act as loops. `skip -1` repeats the line above while %5 is below 3, so that line
// runs three times. jumpb returns only to the tilde on its own line, so %11 counts to 3 while %1,
// behind the earlier tilde, is raised once.
TEST(InterpreterControl, MarksLinesAndLabels) {
  ExpectScripts(
      {
          {"jumpf skips to the next tilde", "jumpf\nmov %0,1\n~mov %1,1", "%0", "0"},
          {"jumpf goes on behind the tilde", "jumpf\nmov %0,1\n~mov %1,1", "%1", "1"},
          {"skip -1 runs the line before it again", "mov %5,%5+1\nif %5<3 skip -1", "%5", "3"},
          {"skip 2 at the end of its line skips one line", "skip 2\nmov %2,1\nmov %3,1", "%2", "0"},
          {"skip 2 goes on at the line after next", "skip 2\nmov %2,1\nmov %3,1", "%3", "1"},
          {"labelexist finds a label in another case", "labelexist %6,*T0", "%6", "1"},
          {"labelexist of a missing label", "labelexist %7,*nothere", "%7", "0"},
          {"cmp of a smaller string", "cmp %8,\"a\",\"b\"", "%8", "-1"},
          {"cmp of equal strings", "cmp %9,\"b\",\"b\"", "%9", "0"},
          {"cmp of a greater string", "cmp %10,\"c\",\"b\"", "%10", "1"},
          {"jumpb goes back to the nearest tilde", "~mov %1,%1+1\n~mov %11,%11+1:if %11<3 jumpb",
           "%11", "3"},
          {"jumpb does not reach an earlier tilde", "~mov %1,%1+1\n~mov %11,%11+1:if %11<3 jumpb",
           "%1", "1"},
      },
      "", "*t0\nend\n");
}

TEST(InterpreterControl, Errors) {
  // The table below keeps only the pointer from c_str(), so this string must live until the last
  // case has run.
  std::string deepGosub = "*r\ngosub *r\n";
  // Each row holds definition lines, start lines, box title and message. return and next check the
  // kind of entry on top of the call stack: a return inside a for meets a loop record, and a next
  // inside a gosub meets a return position, and each has its own text. `goto *f` from inside the
  // loop starts a new for on each pass and never closes the old one, so the records pile up until
  // the stack is full.
  const ErrorCase cases[] = {
      {"", deepGosub.c_str(), "スタックエラー", "gosub文のせいでスタックが溢れました。"},
      {"", "return\n", "スタックエラー", "returnとgosub文が正しく対応していません。"},
      {"", "gosub *f\nend\n*f\nfor %0=1 to 2\nreturn\n", "スタックエラー",
       "おそらくfor文中からreturnしています。for文中からreturnでループの外に出ないようにしてくださ"
       "い。"},
      {"", "noreturn\n", "スタックエラー", "noreturnとgosub文が正しく対応していません。"},
      {"", "*f\nfor %0=1 to 2\ngoto *f\n", "スタックエラー", "for文のせいでスタックが溢れました。"},
      {"", "for %0=1 until 2\n", "構文エラー",
       "for文の書式が違います。for %変数番号=数字 to 数字 (step 数字)です。"},
      {"", "for 0=1 to 2\n", "構文エラー",
       "for文の書式が違います。for %変数番号=数字 to 数字 (step 数字)です。"},
      {"", "next\n", "スタックエラー", "next文とfor文が正しく対応していません。"},
      {"", "gosub *f\n*f\nnext\n", "スタックエラー", "next文とfor文が正しく対応していません。"},
      {"", "break\n", "スタックエラー", "break文とfor文が正しく対応していません。"},
      {"", "jumpf\n", "エラー", "jumpf命令が~を見つけられませんでした。"},
      {"", "jumpb\n", "エラー", "jumpb命令が~を見つけられませんでした。"},
      {"", "skip 1000\n", "構文エラー", "SKIPがスクリプトの範囲を飛び出しました。"},
      {"", "skip -1000\n", "構文エラー", "SKIPがスクリプトの範囲を飛び出しました。"},
      {"", "if %0 ! 1 end\n", "エラー", "if条件式が間違っています。"},
      {"", "if %0 end\n", "エラー", "if条件式が間違っています。"},
      {"numalias flag,1\n", "if flag==1 end\n", "エラー", "if条件式が間違っています。"},
      {"if fchk \"a\" game\n", "", "エラー", "fchk条件式は、定義ブロックでは使えません。"},
      {"if lchk *a game\n", "", "エラー", "lchk条件式は、定義ブロックでは使えません。"},
      {"", "cmp $0,\"a\",\"b\"\n", "構文エラー", "cmpの第一引数は数字変数です。"},
      {"", "labelexist $0,*start\n", "エラー", "labelexistの第一引数は数字変数です。"},
      {"defsub _x\n", "", "エラー", "defsubサブルーチンの一文字目に_は使えません。"},
      {"defsub f\n", "f 1\nend\n*f\ngetparam x\n", "エラー", "getparam指定が間違っています。"},
      {"defsub f\n", "f 1\nend\n*f\ngetparam i%0\n", "エラー",
       "数字変数があるべきところで数字変数がありません"},
      {"defsub f\n", "f 1\nend\n*f\ngetparam s%0\n", "エラー",
       "文字変数があるべきところで数字変数がありません"},
      {"defsub f\n", "f 1\nend\n*f\ngetparam %0,%1\n", "構文エラー",
       "コンマが必要なところにコンマが有りません。"},
      {"defsub f\n", "f 1\nend\n", "ラベルエラー", "ラベル*fは存在しません"},
      {"", "getparam %0\n", "スタックエラー", "getparamの呼び出し元がありません。"},
      // Text tags and the line call of pretextgosub that never return fill the stack.
      {"pretextgosub *t\n", "[a]\nend\n*t\n[b]\n", "スタックエラー",
       "pretextgosub処理のせいでスタックが溢れました。"},
      // (The lines draw no cell, so that the page never fills.)
      {"pretextgosub *t\n", "!w0\nend\n*t\n!w0\ngoto *t\n", "スタックエラー",
       "pretextgosub処理のせいでスタックが溢れました。"},
  };
  // Failures are labelled with the start lines. For rows whose error lies in the definition block
  // that label is empty, and the expected message identifies the row.
  for (const ErrorCase& c : cases) ExpectErrorBox(c);
}

// A for pushes four entries and `return *x` takes one of them, which leaves three. The first row
// then meets a return and the second a next; both must give the usual mismatch message instead of
// jumping to a number taken from the remains.
TEST(InterpreterControl, ReturnAfterReturnLabelLeftoversIsRefused) {
  // return *x drops only the top entry of a loop record; the three entries left must not be
  // taken for loop records or return positions.
  const ErrorCase cases[] = {
      {"", "for %0=1 to 2 step 99999999\nreturn *x\n*x\nreturn\n", "スタックエラー",
       "returnとgosub文が正しく対応していません。"},
      {"", "for %0=1 to 2\nreturn *x\n*x\nnext\n", "スタックエラー",
       "next文とfor文が正しく対応していません。"},
  };
  for (const ErrorCase& c : cases) ExpectErrorBox(c);
}

}  // namespace
}  // namespace mavelt::test
