// The display-text writer on small games: layout on the cell grid, line breaking, inline
// controls, click-trigger characters, textgosub and its errors, on the virtual clock.

#include <gtest/gtest.h>

#include <string>

#include "test_game.h"
#include "text/writer_kinsoku.h"

namespace mavelt::test {
namespace {

// The game starts 505 ms into the run (the window shows, then a 500 ms pause and 5 ms).
constexpr uint32_t kGameStartMs = 505;

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Where the cursor stands after a statement that ends in `/` (no line end follows).
struct LayoutCase {
  const char* name;
  std::string define;
  std::string text;
  int line;
  int column;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class WriterLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(WriterLayout, CursorEndsWhereTheCellsWent) {
  const LayoutCase& c = GetParam();
  TestGame g;
  g.Script(c.define, "textspeed 0\n" + c.text + "\nend\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  EXPECT_EQ(g.engine().textWindow.cursorLine, c.line);
  EXPECT_EQ(g.engine().textWindow.cursorColumn, c.column);
}

// The default window has 23 columns and 16 lines.
const std::string k22 = Repeat("あ", 22);

INSTANTIATE_TEST_SUITE_P(
    Table, WriterLayout,
    ::testing::Values(
        LayoutCase{"OneCellPerDoubleByteCharacter", "", "あいう/", 0, 3},
        LayoutCase{"TwoSingleBytesShareACell", "", "1234/", 0, 2},
        // An odd single byte pairs with the `/` behind it, which then ends no line.
        LayoutCase{"OddSingleByteTakesTheSlashAlong", "", "12345/", 1, 0},
        LayoutCase{"BlanksTakeNoCell", "", "あ い\tう/", 0, 3},
        LayoutCase{"FullLineBreaksAtOnce", "", Repeat("あ", 23) + "/", 1, 0},
        // 。 may not begin a line: the あ before it goes down with it.
        LayoutCase{"NoLineStartPullsThePreviousDown", "", k22 + "あ。/", 1, 2},
        // 「 may not end a line: it goes to the next line.
        LayoutCase{"NoLineEndGoesToTheNextLine", "", k22 + "「あ/", 1, 2},
        LayoutCase{"NoLineEndChainsToTheCharacterAfter", "", Repeat("あ", 21) + "「「あ/", 1, 3},
        LayoutCase{"KinsokuOffLetsAStopBeginALine", "", "kinsoku off\n" + k22 + "あ。/", 1, 1},
        LayoutCase{"SetkinsokuReplacesTheTables", "setkinsoku \"い\",\"\"\n", k22 + "あい/", 1, 2},
        LayoutCase{"AddkinsokuExtendsTheTables", "addkinsoku \"い\",\"\"\n", k22 + "あ。い/", 1, 3},
        LayoutCase{"IndentOnWrappedLines", "", "indent 2\n" + Repeat("あ", 24) + "/", 1, 3},
        LayoutCase{"BrEndsTheLine", "", "あ/\nbr", 1, 0},
        LayoutCase{"StatementEndEndsTheLine", "", "あ\nい/", 1, 1},
        LayoutCase{"RubyBaseTakesItsCells", "", "(漢字/かんじ)/", 0, 2},
        // A reading wider than its base widens the base by the difference.
        LayoutCase{"WideRubyTakesExtraColumns", "", "(字/ふりがなです)あ/", 0, 4},
        // The base and its reading do not fit at the line end: both go to the next line.
        LayoutCase{"RubyThatDoesNotFitBreaksFirst", "", Repeat("あ", 21) + "(漢字/かんじ)/", 1, 2},
        // In English mode controls are printed; the last `/` is a byte left over, which ends the
        // statement without a line end.
        LayoutCase{"EnglishModePrintsControls", "english\n", "(a/b)!#&/", 0, 4},
        LayoutCase{"UnderscoreBeforeAWaitSkipsIt", "", "あ_@い/", 0, 2},
        LayoutCase{"TextButtonsTakeNoCell", "", "<あ><5い>/", 0, 2}),
    [](const auto& info) { return info.param.name; });

TEST(Writer, LoneLeadByteAtALineEndTakesTheLineFeedAndNeverCrashes) {
  TestGame g;
  // The lead byte 0x82 takes the line feed as its second byte: the next line joins the
  // statement, which waits once at its `@`.
  g.Write("0.txt", "*define\ngame\n*start\ntextspeed 0\n\x82\xa0\x82\n\x82\xa2@/\nend\n");
  EXPECT_EQ(g.Run("1000 click 1 1\n"), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  ASSERT_EQ(g.engine().text.dump.written.size(), 1u);
  // あ, the lead byte with the line feed, い.
  EXPECT_EQ(g.engine().textWindow.cursorColumn, 3);
}

TEST(Writer, AHugePitchEndsNoLineByOverflowing) {
  // Four pitches of two billion pixels pass the int range: wrapped, they made the line look
  // full after its first glyph.
  TestGame g;
  g.Script("", "setwindow 0,0,5,2,16,16,2000000000,2,0,0,0,#000000,0,0,639,479\nあ@/\nend\n");
  EXPECT_EQ(g.Run("1000 click 1 1\n"), 0) << g.errorMessage();
  EXPECT_EQ(g.engine().textWindow.cursorLine, 0);
  EXPECT_EQ(g.engine().textWindow.cursorColumn, 1);
}

TEST(Writer, LoneByteAtTheEndOfAStatementIsNotDrawn) {
  TestGame g;
  g.Script("", "textspeed 0\nあa\nend\n");
  EXPECT_EQ(g.Run(), 0);
  // The statement ended at the lone byte, without a line end.
  EXPECT_EQ(g.engine().textWindow.cursorColumn, 1);
  EXPECT_EQ(g.engine().textWindow.cursorLine, 0);
}

TEST(Writer, CharactersAppearAtTheSpeedTableDelays) {
  // Menu speed "normal" from the speed table: 30 ms a character.
  TestGame g;
  g.Script("defaultspeed 60,30,0\n", "textspeeddefault\nあいうえおかきくけこ\nend\n");
  HeadlessOptions stop;
  stop.untilMs = kGameStartMs + 3 * 30 + 5;
  EXPECT_EQ(g.Run({}, stop), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::Timeout);
  // Four cells drawn; the cursor moves on after each one's delay.
  EXPECT_EQ(g.engine().textWindow.cursorColumn, 3);

  TestGame whole;
  whole.Script("defaultspeed 60,30,0\n", "textspeeddefault\nあいうえおかきくけこ\nend\n");
  EXPECT_EQ(whole.Run(), 0);
  EXPECT_EQ(whole.engine().platform.clock->NowMs(), kGameStartMs + 10 * 30);

  // textspeed and !s set the delay itself; the fast menu speed of 0 writes at once.
  TestGame inl;
  inl.Script("", "textspeed 50\nあい!s10うえ\ntextspeeddefault\n!sdおか\nend\n");
  EXPECT_EQ(inl.Run("0 menu 40016\n"), 0);
  EXPECT_EQ(inl.engine().platform.clock->NowMs(), kGameStartMs + 2 * 50 + 2 * 10);
}

TEST(Writer, ClickDuringDisplayFinishesTheStatementAtOnce) {
  TestGame g;
  g.Script("", "textspeed 100\nあいうえおかきくけこ\nさしすせそ\nend\n");
  EXPECT_EQ(g.Run("750 click 1 1\n"), 0);
  // The click stays pending until a wait takes it, so the text goes on at once up to the next
  // wait (here the end).
  EXPECT_EQ(g.engine().platform.clock->NowMs(), 750u);

  // With clickskippage the rest of the page goes on without delays and without `@` waits.
  TestGame page;
  page.Script("clickskippage\n", "textspeed 100\nあいうえお@かきくけこ@\nさしすせそ\\\nend\n");
  EXPECT_EQ(page.Run("750 click 1 1\n2000 click 1 1\n"), 0);
  EXPECT_EQ(page.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(page.engine().platform.clock->NowMs(), 2000u);
}

TEST(Writer, InlineWaits) {
  // !d ends at a click, !w does not; !d0 and !w without digits return at once.
  TestGame g;
  g.Script("", "textspeed 0\nあ!d5000い!w1000う!d0!wえ\nend\n");
  EXPECT_EQ(g.Run("1000 click 1 1\n1200 click 1 1\n"), 0);
  EXPECT_EQ(g.engine().platform.clock->NowMs(), 2000u);
}

TEST(Writer, InlineCommandsTakeTheValueOfAVariable) {
  TestGame g;
  g.Script("dim ?0[2]\n",
           "mov %0,1000:mov ?0[1],700:mov %1,-5:mov %2,40\ntextspeed 0\n"
           "あ!w%0い!w?0[1]う!d%1え!s%2\nend\n");
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.Written(), (std::vector<std::string>{"あ!w1000い!w700う!d0え!s40"}));
  EXPECT_EQ(g.engine().textWindow.charDelay, 40);
  TestGame literal;
  literal.Script("", "textspeed 0\nあ!w1700\nend\n");
  EXPECT_EQ(literal.Run(), 0);
  EXPECT_EQ(g.engine().platform.clock->NowMs(), literal.engine().platform.clock->NowMs());
}

TEST(Writer, ColoursBracesAndTextButtons) {
  TestGame g;
  g.Script("textbtnstart 3\n",
           "textspeed 0\n#ff8000あ{$1,名前, %2,-42}<い><う>/\nbr\n<7え><お>/\nend\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  const TextWindow& tw = g.engine().textWindow;
  EXPECT_EQ(tw.textRed, 0xff);
  EXPECT_EQ(tw.textGreen, 0x80);
  EXPECT_EQ(tw.textBlue, 0);
  EXPECT_EQ(g.Str(1), "名前");
  EXPECT_EQ(g.Num(2), -42);
  ASSERT_EQ(tw.links.size(), 4u);
  // Automatic numbers from textbtnstart; an explicit number is taken again by the next button.
  EXPECT_EQ(tw.links[0].number, 3);
  EXPECT_EQ(tw.links[1].number, 4);
  EXPECT_EQ(tw.links[2].number, 7);
  EXPECT_EQ(tw.links[3].number, 7);
  EXPECT_EQ(Utf8(tw.links[1].text), "う");
  EXPECT_EQ(tw.links[1].x, tw.textLeft + 2 * tw.pitchX);
  EXPECT_EQ(tw.links[1].endX, tw.textLeft + 3 * tw.pitchX - 1);
}

TEST(Writer, ClickTriggerCharactersWait) {
  struct Case {
    const char* name;
    std::string text;
    int clicksNeeded;
  } cases[] = {
      {"each stop waits", "あ。い。う/", 2},
      {"a run of stops waits once, after the last", "あ。。い/", 1},
      {"a stop before @ waits once", "あ。@い/", 1},
      {"an underscore cancels the wait", "あ_。い/", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string input;
    for (int i = 0; i < c.clicksNeeded; ++i)
      input += std::to_string(1000 * (i + 1)) + " click 1 1\n";
    TestGame enough;
    enough.Script("clickstr \"。\",0\n", "textspeed 0\n" + c.text + "\nend\n");
    EXPECT_EQ(enough.Run(input), 0);
    EXPECT_EQ(enough.outcome().exit, RunOutcome::Exit::End);
    if (c.clicksNeeded == 0) continue;
    TestGame fewer;
    fewer.Script("clickstr \"。\",0\n", "textspeed 0\n" + c.text + "\nend\n");
    std::string oneLess = input.substr(0, input.rfind(std::to_string(1000 * c.clicksNeeded)));
    EXPECT_EQ(fewer.Run(oneLess), 0);
    EXPECT_EQ(fewer.outcome().exit, RunOutcome::Exit::Idle);
  }
}

TEST(Writer, ClickTriggerOnTheLastLinesStartsANewPage) {
  // 16 lines, the last 2 page lines: a stop on line 13 waits for a click, on line 14 it clears
  // the page.
  for (int lines : {13, 14}) {
    TestGame g;
    g.Script("clickstr \"。\",2\n", "textspeed 0\n" + Repeat("br\n", lines) + "あ。/\nend\n");
    EXPECT_EQ(g.Run("1000 click 1 1\n"), 0);
    EXPECT_EQ(g.engine().textWindow.cursorLine, lines == 13 ? 13 : 0) << lines;
    EXPECT_EQ(g.engine().textWindow.cursorColumn, lines == 13 ? 2 : 0) << lines;
  }
}

TEST(Writer, PageModeWaitsOnlyAtPageEnds) {
  TestGame g;
  g.Script("", "wait 100\ntextspeed 0\nあ@い@う\\\nend\n");
  // Menu 40007: a click at page ends only.
  EXPECT_EQ(g.Run("0 menu 40007\n1000 click 1 1\n"), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(g.engine().platform.clock->NowMs(), 1000u);
}

TEST(Writer, TextgosubReplacesTheWaitsAndTexecCompletesThem) {
  TestGame g;
  // The routine waits for the player itself and keeps ispage of each call as binary digits in
  // %11. After a page call texec clears the page, after a click call at a line end it ends the
  // line.
  g.Script("textgosub *tg\n",
           "textspeed 0\nあ@いう\\\nえ@\nend\n*tg\nispage %10\nmul %11,2\nadd %11,%10\n"
           "inc %1\nclick\ntexec\nreturn\n");
  EXPECT_EQ(g.Run("1000 click 1 1\n2000 click 1 1\n3000 click 1 1\n"), 0);
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << g.errorMessage();
  EXPECT_EQ(g.Num(1), 3);
  EXPECT_EQ(g.Num(11), 0b010);
  EXPECT_EQ(g.engine().platform.clock->NowMs(), 3000u);
  // The executor cut the text at each wait: three statements.
  EXPECT_EQ(g.Written(), (std::vector<std::string>{"あ@", "いう\\", "え@"}));
  // The page call cleared the page; the last click call ended the line of え.
  EXPECT_EQ(g.engine().textWindow.cursorLine, 1);
  EXPECT_EQ(g.engine().textWindow.cursorColumn, 0);
}

TEST(Writer, TextgosubCallsAtClickTriggersReadTheRestAgain) {
  TestGame g;
  g.Script("textgosub *tg\nclickstr \"。\",0\n",
           "textspeed 0\nあ。いう@\nend\n*tg\ninc %1\ntexec\nreturn\n");
  EXPECT_EQ(g.Run(), 0);
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << g.errorMessage();
  EXPECT_EQ(g.Num(1), 2);
  // After the call at 。 the rest of the line is a statement of its own.
  EXPECT_EQ(g.Written(), (std::vector<std::string>{"あ。いう@", "いう@"}));
  EXPECT_EQ(g.engine().textWindow.cursorLine, 1);

  // In page mode the stop makes no call, so nothing is read twice.
  TestGame page;
  page.Script("textgosub *tg\nclickstr \"。\",0\n",
              "wait 100\ntextspeed 0\nあ。いう@\nend\n*tg\ninc %1\ntexec\nreturn\n");
  EXPECT_EQ(page.Run("0 menu 40007\n"), 0);
  EXPECT_EQ(page.Written(), (std::vector<std::string>{"あ。いう@"}));
  EXPECT_EQ(page.Num(1), 0);
}

TEST(Writer, TexecClearsThePageTexec2LeavesItToTheNextText) {
  for (const char* word : {"texec", "texec2"}) {
    SCOPED_TRACE(word);
    const bool deferred = std::string(word) == "texec2";
    TestGame g;
    g.Script("textgosub *tg\n",
             std::string("textspeed 0\nあい\\\nend\n*tg\n") + word + "\nreturn\n");
    EXPECT_EQ(g.Run(), 0);
    ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << g.errorMessage();
    EXPECT_EQ(g.engine().text.pageClearPending, deferred ? 1 : 0);
    EXPECT_EQ(g.engine().textWindow.cursorColumn, deferred ? 2 : 0);
  }
}

TEST(Writer, PuttextWritesItsString) {
  TestGame g;
  g.Script("", "textspeed 0\nmov $0,\"あい\"\nputtext $0+\"う/\"\nend\n");
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.Written(), (std::vector<std::string>{"あいう/"}));
  EXPECT_EQ(g.engine().textWindow.cursorColumn, 3);
}

struct WriterFailure {
  const char* name;
  std::string define;
  std::string start;
  const char* title;
  const char* message;
};

void PrintTo(const WriterFailure& c, std::ostream* os) {
  *os << c.name;
}

class WriterFailures : public ::testing::TestWithParam<WriterFailure> {};

TEST_P(WriterFailures, EndInTheirBox) {
  const WriterFailure& c = GetParam();
  TestGame g;
  g.Script(c.define, "textspeed 0\n" + c.start + "\nend\n");
  EXPECT_EQ(g.Run(), 1);
  EXPECT_EQ(g.errorTitle(), c.title);
  EXPECT_EQ(g.errorMessage(), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WriterFailures,
    ::testing::Values(
        WriterFailure{"TextWhileTextmodeOff", "", "textmode 0\nあ", "エラー！",
                      "textmodeが非表示設定なのに文字を書こうとしました。"},
        // The window ends at x 100: the fourth cell (x 99 to 125) lies outside.
        WriterFailure{"CellOutsideTheWindow", "",
                      "setwindow 21,16,23,16,26,26,0,2,0,1,1,#999999,0,0,100,100\nあいうえ",
                      "エラー！", "文字がウィンドウからはみ出ました"},
        WriterFailure{"SlashNotLast", "", "あ/い", "エラー",
                      "表示文中の、/の次は改行文字でなければなりません。"},
        WriterFailure{"BadBraces", "", "{#1,2}あ", "エラー",
                      "表示文中の{}の指定が間違っています。"},
        WriterFailure{"BracesVariableOutOfRange", "", "{%4096,1}あ", "エラー",
                      "表示文中の{}の指定が間違っています。"},
        WriterFailure{"UnclosedBraces", "", "{%1,1", "エラー",
                      "表示文中の{}の指定が間違っています。"},
        WriterFailure{"LineBreakBelowThePage", "", Repeat("br\n", 15) + Repeat("あ", 23), "エラー",
                      "文字が枠をはみ出してしまいました。"},
        WriterFailure{"BrBelowThePage", "", Repeat("br\n", 16), "エラー",
                      "文字が枠をはみ出してしまいました。"},
        WriterFailure{"ColourTableIndex", "", "&256あ", "エラー", "setcolorの番号は0-255です"},
        WriterFailure{"KinsokuWord", "", "kinsoku maybe", "エラー",
                      "kinsoku命令にはonかoffを指定してください。"},
        WriterFailure{"TextgosubStackOverflow", "textgosub *tg\n", "*loop\n@\n*tg\ngoto *loop",
                      "スタックエラー", "textgosub処理のせいでスタックが溢れました。"}),
    [](const auto& info) { return info.param.name; });

// The look-ahead itself: which characters it collects and how many stay together.
TEST(WriterKinsoku, LookaheadCollectsDoubleByteCharactersOnly) {
  const std::string noEnd = Sjis("（［｛「『");
  Lookahead a = ScanAhead(Sjis("ab「い!d10う"), 0, false, noEnd);
  ASSERT_EQ(a.count, 3);
  EXPECT_FALSE(a.waitFollows);
  EXPECT_EQ(CharactersKeptTogether(a, Sjis("。"), noEnd, false), 1);
  // A ruby base stands in as characters that may not end a line; its reading is passed over.
  Lookahead ruby = ScanAhead(Sjis("(漢字/かんじ)あ"), 0, false, noEnd);
  ASSERT_EQ(ruby.count, 3);
  EXPECT_EQ(CharactersKeptTogether(ruby, "", noEnd, false), 2);
  EXPECT_EQ(CharactersKeptTogether(ruby, "", noEnd, true), 0);
  // In English mode the parentheses are text.
  EXPECT_EQ(ScanAhead(Sjis("(漢字/かんじ)"), 0, true, noEnd).count, 5);
  EXPECT_TRUE(ScanAhead("a@", 0, false, noEnd).waitFollows);
  EXPECT_FALSE(ScanAhead(Sjis("あ@"), 0, false, noEnd).waitFollows);
  // At most 128 steps.
  EXPECT_EQ(ScanAhead(Sjis(Repeat("あ", 200)), 0, false, noEnd).count, kLookaheadSteps);
}

}  // namespace
}  // namespace mavelt::test
