// The executor, the loader, the dispatcher and the error box, run on small games.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/script.h"
#include "core/startup.h"
#include "platform/posix/posix_files.h"
#include "registry/command_tables.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

TEST(Executor, MinimalGameEnds) {
  TestGame g;
  g.Script("", "end\n");
  // Run gives 0 for a normal end and 1 after an error box. A timeout also gives 0, so
  // outcome().exit is needed to tell it from an end.
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
}

TEST(Executor, UnknownWordBoxNamesFileLineAndContext) {
  TestGame g;
  // Execution runs on from 0.txt's start label into 1.txt's text.
  g.Write("0.txt", "*define\ngame\n*start\n");
  g.Write("1.txt", "; first\n; second\nfrobnicate 1,2\n");
  EXPECT_EQ(g.Run(), 1);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::Error);
  EXPECT_EQ(g.errorTitle(), "構文エラー");
  EXPECT_EQ(g.errorMessage(), "不正な命令\"frobnicate\"です。");
  EXPECT_EQ(g.errorText(),
            "不正な命令\"frobnicate\"です。\n\n1.txt line:3\n\n|; first\n|; second\n>frobnicate ");
}

TEST(Executor, ContextShowsTwoLinesBeforeAfterBars) {
  TestGame g;
  g.Write("0.txt", "*define\ngame\n*start\n;a\n;b\n;c\nbadword\n");
  EXPECT_EQ(g.Run(), 1);
  EXPECT_EQ(g.errorText(), "不正な命令\"badword\"です。\n\n0.txt line:7\n\n|;b\n|;c\n>badword");
}

// Each failure of loading, labels and statements ends in its own box.
struct FailureCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // A std::string, because NulReached contains a zero byte. Its length of 22 covers the 20 bytes
  // before the zero, the zero and one byte after it, so the box comes from the zero and not from
  // the end of the text.
  std::string script;  // 0.txt
  const char* title;
  const char* message;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// FailureCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class ExecutorFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ExecutorFailures, EndsInItsBox) {
  const FailureCase& c = GetParam();
  TestGame g;
  g.Write("0.txt", Sjis(c.script));
  EXPECT_EQ(g.Run(), 1);
  EXPECT_EQ(g.errorTitle(), c.title);
  EXPECT_EQ(g.errorMessage(), c.message);
}

const std::string kLongWord(255, 'a');
// Built from kLongWord during static initialisation, which follows the order of definition within
// a file, so kLongWord must stay above it.
const std::string kLongScript = "*define\ngame\n*start\n" + kLongWord + "\n";

// LabelTwice shows that labels are compared without regard to case. In the two wrapped cases
// 2222222222 - 4294967296 = -2072745074, which fails the range check both as a source and as a
// target.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ExecutorFailures,
    ::testing::Values(
        FailureCase{"NoDefine", "*start\nend\n", "ラベルエラー", "ラベル*defineは存在しません"},
        FailureCase{"NoStart", "*define\ngame\n", "ラベルエラー", "ラベル*startは存在しません"},
        FailureCase{"LabelTwice", "*define\ngame\n*start\n*Start\nend\n", "エラー",
                    "ラベル*startの多重定義です。"},
        FailureCase{"TextInDefine", "*define\nあいう\ngame\n*start\nend\n", "定義ブロックエラー",
                    "*defineブロックには、表示文はおけません。"},
        FailureCase{"GameWordInDefine", "*define\nprint 1\ngame\n*start\nend\n", "構文エラー",
                    "不正な命令\"print\"です。"},
        FailureCase{"DefineWordInGame", "*define\ngame\n*start\nnumalias a,1\n", "構文エラー",
                    "不正な命令\"numalias\"です。"},
        FailureCase{"EndOfScript", "*define\ngame\n*start\n", "スクリプトエラー",
                    "ファイルの終端に達しました。"},
        FailureCase{"NulReached", std::string("*define\ngame\n*start\n\0end\n", 22),
                    "スクリプトエラー", "ファイルの終端に達しました。"},
        FailureCase{"UnderscoreKeepsName", "*define\ngame\n*start\n_nosuch\n", "構文エラー",
                    "不正な命令\"_nosuch\"です。"},
        // A literal wraps modulo 2^32, so a long variable number may turn negative.
        FailureCase{"WrappedVariableNumber", "*define\ngame\n*start\nmov %0,%2222222222\n",
                    "エラー", "変数番号-2072745074は範囲外です（0～4095）。"},
        FailureCase{"WrappedTargetNumber", "*define\ngame\n*start\nmov %2222222222,1\n", "エラー",
                    "変数番号-2072745074は範囲外です（0～4095）。"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(Executor, WordOf255CharactersIsTooLong) {
  TestGame g;
  g.Write("0.txt", kLongScript);
  EXPECT_EQ(g.Run(), 1);
  EXPECT_EQ(g.errorTitle(), "命令エラー");
  EXPECT_EQ(g.errorMessage(), "長すぎるトークンです:" + kLongWord);
}

// The longest word that is still looked up: it ends in the unknown-command box, while one
// character more ends in the box for length.
TEST(Executor, WordOf254CharactersIsReadWhole) {
  TestGame g;
  std::string word(254, 'b');
  g.Write("0.txt", "*define\ngame\n*start\n" + word + "\n");
  EXPECT_EQ(g.Run(), 1);
  EXPECT_EQ(g.errorMessage(), "不正な命令\"" + word + "\"です。");
}

TEST(Executor, ErrorAtFirstByteOfThirdFileIsLineOne) {
  TestGame g;
  // The file numbers start at 1 and skip 2, so loading must accept gaps. The error then has to be
  // charged to 3.txt and not to the last line of 1.txt.
  g.Write("1.txt", "*define\ngame\n*start\n");
  g.Write("3.txt", "oops\n");
  EXPECT_EQ(g.Run(), 1);
  EXPECT_NE(g.errorText().find("3.txt line:1\n"), std::string::npos) << g.errorText();
}

TEST(Executor, StatementsFollowCommandsLabelsAndColons) {
  TestGame g;
  // A label line runs what follows it; game and end follow a colon or a blank.
  g.Write("0.txt", "*define:game\n*start end\n");
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
}

TEST(Executor, UpperCaseWordsAreCommands) {
  TestGame g;
  g.Write("0.txt", "*DEFINE\nGame\n*Start\nEND\n");
  EXPECT_EQ(g.Run(), 0);
}

TEST(Executor, DisplayTextIsCollectedPerLine) {
  TestGame g;
  // A semicolon after display text stays part of the text, while the tab before the last text line
  // is dropped.
  g.Script("", "あいう@\n「abc」 ;not a comment\n\tえお\nend\n");
  EXPECT_EQ(g.Run("1000 click 1 1\n"), 0);
  EXPECT_EQ(g.Written(), (std::vector<std::string>{"あいう@", "「abc」 ;not a comment", "えお"}));
}

TEST(Executor, DisplayTextWithNumbersInFullWidth) {
  TestGame g;
  g.Script("", "値は%0です\nend\n");
  EXPECT_EQ(g.Run(), 0);
  ASSERT_EQ(g.Written().size(), 1u);
  EXPECT_EQ(g.Written()[0], "値は０です");
}

TEST(Executor, VoiceShortcutInGamePhaseOnly) {
  // versionstr is definition-only: in the game phase it is the voice shortcut v + "ersionstr",
  // in the definition block an unknown word.
  TestGame g;
  g.Script("", "versionstr\nend\n");
  g.Run();
  // Only the unknown-word box is ruled out; how the voice shortcut itself turns out is not
  // checked.
  EXPECT_NE(g.errorMessage(), "不正な命令\"versionstr\"です。");
  g.Script("vfoo\n", "end\n");
  EXPECT_EQ(g.Run(), 1);
  EXPECT_EQ(g.errorMessage(), "不正な命令\"vfoo\"です。");
}

void NoOp(Engine&) {}

TEST(Dispatcher, EveryTableRowNamesAWordOfTheVocabulary) {
  EXPECT_THAT(CommandDispatcher(AllCommandTables()).UnknownHandlerWords(), ::testing::IsEmpty());
  // Shows that the check can fail: end is in the vocabulary, so only the other word may be
  // reported.
  const CommandEntry stray[] = {{"end", NoOp}, {"nosuchword", NoOp}};
  const CommandTable tables[] = {stray};
  EXPECT_THAT(CommandDispatcher(tables).UnknownHandlerWords(),
              ::testing::ElementsAre("nosuchword"));
}

// A word of the vocabulary that no table handles answers "not available yet": here `wait`, with
// every table but the one that handles it.
TEST(Dispatcher, WordWithoutHandlerIsNotAvailableYet) {
  std::vector<CommandTable> tables;
  for (CommandTable table : AllCommandTables()) {
    bool handlesWait = false;
    for (const CommandEntry& e : table) handlesWait |= std::string_view(e.word) == "wait";
    // Tables are kept or dropped whole, so other words may go along with wait. The run stops at
    // wait, so it does not matter whether end is still handled.
    if (!handlesWait) tables.push_back(table);
  }
  TestGame g;
  g.UseCommandTables(tables);
  g.Script("", "wait 1\nend\n");
  EXPECT_EQ(g.Run(), 1);
  EXPECT_EQ(g.errorTitle(), "命令エラー");
  EXPECT_EQ(g.errorMessage(), "命令\"wait\"はまだ実装されていません。");
}

// A reset costs the statement budget far more than one statement, so a script that does nothing
// but reset ends within the budget's time like any other loop. %200 is global: it survives.
TEST(Executor, ResetWeighsOnTheStatementBudget) {
  TestGame g;
  g.Write("0.txt", "*define\ngame\n*start\nmov %200,%200+1\nreset\n");
  HeadlessOptions options;
  PosixFiles files(g.dir());
  HeadlessPlatform host(files, options);
  // The engine is built by hand because the test sets the budget before the run and reads the
  // variables after it.
  Engine engine(host.platform());
  engine.interp.statementBudget = 10000;
  RunProgram(engine);
  EXPECT_EQ(engine.outcome.exit, RunOutcome::Exit::Timeout);
  EXPECT_GE(engine.vars.numeric[200], 2);
  // Each round runs two statements, so if a reset cost no more than mov, %200 would reach about
  // 5000 before the budget of 10000 ran out.
  EXPECT_LE(engine.vars.numeric[200], 5);
}

// Loops of costly statements that never wait: the clock stands still, so only the busy guard
// can end them, and it must weigh each statement by its work, not count it as one. With the
// limit lowered to a 64th, each loop (counted in the global %200) ends after a few dozen
// rounds; counted as plain statements it would run thousands.
TEST(Executor, CostlyLoopsWithTheClockStandingEndAsBusy) {
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"save", "*start\n*l\nadd %200,1\nsavegame 1\ngoto *l\n"},
      // A load goes on from the save point, restoring the local variables: loadgosub counts.
      {"load",
       "loadgosub *loaded\n*start\nsavegame 1\n*l\nloadgame 1\ngoto *l\n"
       "*loaded\nadd %200,1\nreturn\n"},
      {"restart in the definition block", "add %200,1\ndefinereset\n*start\nend\n"},
      {"reset", "*start\nadd %200,1\nreset\n"},
      {"instant effect", "*start\n*l\nadd %200,1\nbg black,1\ngoto *l\n"},
  };
  for (const Case& c : cases) {
    TestGame g;
    std::string script = c.script;
    const size_t start = script.find("*start");
    script.insert(start, "game\n");
    g.Write("0.txt", "*define\nglobalon\n" + script);
    PosixFiles files(g.dir());
    HeadlessPlatform host(files, {});
    Engine engine(host.platform());
    engine.interp.busyWorkLimit = kBusyWorkLimit / 64;
    EXPECT_EQ(RunProgram(engine), 0) << c.name;
    EXPECT_EQ(engine.outcome.exit, RunOutcome::Exit::Busy) << c.name;
    EXPECT_GE(engine.vars.numeric[200], 2) << c.name;
    EXPECT_LT(engine.vars.numeric[200], 1000) << c.name;
  }
}

TEST(Executor, DefineresetReadsTheScriptAgain) {
  TestGame g;
  g.Write("0.txt", "*define\ngame\n*start\n*first\ndefinereset\n");
  HeadlessOptions options;
  PosixFiles files(g.dir());
  HeadlessPlatform host(files, options);
  Engine engine(host.platform());
  EngineStart(engine);
  EXPECT_GE(FindLabel(engine.interp.script, "first"), 0);
  g.Write("0.txt", "*define\ngame\n*start\n*second\nend\n");
  // The request is set by hand in place of running the script as far as definereset; the second
  // EngineStart must then load the rewritten 0.txt.
  engine.interp.restartRequest = 1;
  EngineStart(engine);
  // A negative result means the label is absent, so the old text was replaced and not merely added
  // to.
  EXPECT_LT(FindLabel(engine.interp.script, "first"), 0);
  EXPECT_GE(FindLabel(engine.interp.script, "second"), 0);
}

TEST(Executor, DefineresetRestartsTheEngine) {
  TestGame g;
  g.Script("", "definereset\n");
  Engine* engine = nullptr;
  (void)engine;
  HeadlessOptions options;
  // The script restarts itself without end, so only this limit stops it, after about ten starts.
  // The Timeout result shows that definereset did not end the game.
  options.untilMs = 5000;  // each engine start waits 500 ms before the game begins
  EXPECT_EQ(g.Run("", options), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::Timeout);
}

}  // namespace
}  // namespace mavelt::test

namespace mavelt::test {
namespace {

TEST(DisplayText, NumbersInFullWidthUnlessAfterAnInlineCommand) {
  TestGame g;
  g.Script("", "mov %0,-120:mov %1,30\n値%0、!s%1。!x%0\nend\n");
  EXPECT_EQ(g.Run(), 0);
  // After an inline command that takes a number the value goes in as plain digits.
  EXPECT_EQ(g.Written(), (std::vector<std::string>{"値－１２０、!s30。!x%0"}));
}

TEST(DisplayText, EnglishLinesArePaddedToEvenLength) {
  TestGame g;
  // The leading > or [ is removed. The three letters abc get one blank to make four, xy is already
  // even, and ok@ gets none because the @ is not counted.
  g.Script("english\n", ">abc\n[xy\n>ok@\nend\n");
  EXPECT_EQ(g.Run("1000 click 1 1\n"), 0);
  EXPECT_EQ(g.Written(), (std::vector<std::string>{"abc ", "xy", "ok@"}));
}

TEST(DisplayText, PagetagJoinsLinesPaddedToTheWindowWidth) {
  TestGame g;
  g.Script("pagetag\n", "あい\nう@\nend\n");
  EXPECT_EQ(g.Run("1000 click 1 1\n"), 0);
  std::string pad;
  // The expected line is 23 characters wide: the two of あい and 21 full-width blanks. Then the
  // second line follows in the same text.
  for (int i = 0; i < 21; ++i) pad += "　";
  EXPECT_EQ(g.Written(), (std::vector<std::string>{"あい" + pad + "う@"}));
}

TEST(DisplayText, TextTagsRunTheirRoutineBeforeTheText) {
  TestGame g;
  g.Script("pretextgosub *tag\n",
           "[名前/5]こんにちは\n「やあ」\nend\n"
           "*tag\ngettag $0,%1\nmov $2,$2+\"<\"+$0+\">\"\nreturn\n");
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.Written(), (std::vector<std::string>{"こんにちは", "「やあ」"}));
  // The routine runs for both lines and appends to $2 each time. The tagged line adds its name,
  // the untagged one an empty string, which leaves an empty pair of brackets.
  EXPECT_EQ(g.Str(2), "<名前><>");
  EXPECT_EQ(g.Num(1), 0);  // the untagged line's gettag gives 0
}

TEST(DisplayText, ZenkakkoBracketsAreTextTags) {
  TestGame g;
  g.Script("zenkakko\npretextgosub *tag\n", "【太郎】はい\nend\n*tag\ngettag $0\nreturn\n");
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.Str(0), "太郎");
  EXPECT_EQ(g.Written(), (std::vector<std::string>{"はい"}));
}

TEST(DisplayText, LinepageEndsEveryLineWithAPageWait) {
  TestGame g;
  g.Script("linepage\n", "一行目\n二行目\nend\n");
  // The wait added at each line end needs its own click, so two lines take two clicks.
  EXPECT_EQ(g.Run("1000 click 1 1\n2000 click 1 1\n"), 0);
  EXPECT_EQ(g.Written(), (std::vector<std::string>{"一行目\\", "二行目\\"}));
}

TEST(Dispatcher, UserCommandsComeBeforeBuiltinsAndUnderscoreSkipsThem) {
  TestGame g;
  // mov %0,5 runs the script's *mov, which takes its parameters into %2 and %3 and does not write
  // %0, so %0 stays 0. _mov goes past it to the built-in and sets %1 to 7.
  g.Script("defsub mov\n", "mov %0,5\n_mov %1,7\nend\n*mov\ngetparam %2,%3\nadd %2,100\nreturn\n");
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.Num(0), 0);
  EXPECT_EQ(g.Num(1), 7);
}

}  // namespace
}  // namespace mavelt::test
