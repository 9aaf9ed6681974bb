// The backlog on small games: pages recorded as the writer runs and stored when they close,
// the capacity, the commands that read stored pages, the display, and the save record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save_state.h"
#include "core/startup.h"
#include "graphics/png_decoder.h"
#include "graphics_fixture.h"
#include "image_test_pictures.h"
#include "platform/files.h"
#include "storage/serializer.h"
#include "test_game.h"
#include "text/backlog.h"

namespace mavelt::test {
namespace {

// Gives n copies of s in a row, or an empty string when n is zero or less.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// What a string variable holds after the script ran.
struct StringCase {
  // Also becomes the test's name through the lambda of the instantiation, so it must be unique in
  // the table and hold only letters, digits or underscores.
  const char* name;
  std::string define;
  std::string start;  // ends by storing into $0
  std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup and then prints the case's name
// instead of a dump of its bytes.
void PrintTo(const StringCase& c, std::ostream* os) {
  *os << c.name;
}

class BacklogStrings : public ::testing::TestWithParam<StringCase> {};

// The start text is placed between "textspeed 0" and "end", so each case must finish with a line
// feed or its last command would run into "end". The exit is checked as well as the return value,
// which shows that the script got to its end command.
TEST_P(BacklogStrings, VariableGetsThePage) {
  const StringCase& c = GetParam();
  TestGame g;
  g.Script(c.define, "textspeed 0\n" + c.start + "end\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << g.errorMessage();
  EXPECT_EQ(g.Str(0), c.expected);
}

// Three pages, each one line of text stored by textcommit.
const std::string kThreePages = "あ\ntextcommit\nい\ntextcommit\nう\ntextcommit\n";
// A text tag routine that only returns: each line's tag becomes the page's tag.
const std::string kTagRoutine = "pretextgosub *tag\n";

// Page numbers count back from the newest stored page: after あ, い, う, page 1 is う and page 3 is あ.
// Page 0 is the page still being written, a number past the oldest gives the oldest, and a
// negative one gives an empty string. Cases that expect an empty string from a bad page first put
// "x" into $0, so the result proves that the command wrote to it. A line ended by "/" adds no line
// feed, which is why え, お/ reads back as "え\nお".
INSTANTIATE_TEST_SUITE_P(
    Table, BacklogStrings,
    ::testing::Values(
        StringCase{"PageOneIsTheNewest", "", kThreePages + "getlog $0,1\n", "う\n"},
        StringCase{"PageThreeIsTheOldest", "", kThreePages + "getlog $0,3\n", "あ\n"},
        StringCase{"PastTheOldestGivesTheOldest", "", kThreePages + "getlog $0,9\n", "あ\n"},
        StringCase{"NegativePageIsEmpty", "", kThreePages + "mov $0,\"x\"\ngetlog $0,-1\n", ""},
        StringCase{"NothingStoredIsEmpty", "", "mov $0,\"x\"\ngetlog $0,2\n", ""},
        StringCase{"PageZeroIsThePageInProgress", "", kThreePages + "え\nお/\ngetlog $0,0\n",
                   "え\nお"},
        StringCase{"LinesOfAPageEndInLineFeeds", "", "あ\nい\ntextcommit\ngetlog $0,1\n",
                   "あ\nい\n"},
        StringCase{"GetlogtextDropsLineFeeds", "", "あ\nい\ntextcommit\ngetlogtext $0,1\n", "あい"},
        StringCase{"GetlogtextTakesAVariableAsPage", "",
                   kThreePages + "mov %3,2\ngetlogtext $0,%3\n", "い"},
        // ソ is 0x83 0x5C: its second byte is no `\` to drop.
        StringCase{"GettextDropsLineFeedsButKeepsWholeCharacters", "", "ソ\nア/\ngettext $0\n",
                   "ソア"},
        StringCase{"RubyIsStoredAsWritten", "", "(漢字/かんじ)です\ntextcommit\ngetlog $0,1\n",
                   "(漢字/かんじ)です\n"},
        StringCase{"RubyWithoutLineFeeds", "", "(漢字/かんじ)\nだ\ntextcommit\ngetlogtext $0,1\n",
                   "(漢字/かんじ)だ"},
        StringCase{"IndentRecordsSpacesAfterAWrap", "",
                   "indent 1\n" + Repeat("あ", 24) + "\ntextcommit\ngetlog $0,1\n",
                   Repeat("あ", 23) + "\n　あ\n"},
        StringCase{"TextButtonBracketsLeaveNoTrace", "", "<あ>い\ntextcommit\ngetlog $0,1\n",
                   "あい\n"},
        StringCase{"LookbackoffRecordsNothing", "",
                   "あ/\nlookbackoff\nい\ntextcommit\ngettext $0\n", "あ"},
        StringCase{"LookbackoffStoresNothing", "", "あ\nlookbackoff\ntextcommit\ngetlog $0,1\n",
                   ""},
        StringCase{"LookbackonGoesOnWithTheSamePage", "",
                   "あ/\nlookbackoff\nい/\nlookbackon\nう\ntextcommit\ngetlog $0,1\n", "あう\n"},
        StringCase{"CommitTwiceStoresOnePage", "", "あ\ntextcommit\ntextcommit\ngetlog $0,2\n",
                   "あ\n"},
        StringCase{"LookbackflushEmptiesAll", "", kThreePages + "え/\nlookbackflush\ngetlog $0,1\n",
                   ""},
        StringCase{"TextclearStoresThePage", "", "あ\ntextclear\ngetlog $0,1\n", "あ\n"},
        StringCase{"SetwindowEmptiesTheLog", "",
                   kThreePages + "setwindow 8,8,20,10,24,24,0,2,0,1,1,#999999,0,0,639,479\n"
                                 "getlog $0,1\n",
                   ""},
        StringCase{"Setwindow3KeepsTheLog", "",
                   kThreePages + "setwindow3 8,8,20,10,24,24,0,2,0,1,1,#999999,0,0,639,479\n"
                                 "getlog $0,1\n",
                   "う\n"},
        StringCase{
            "TheLineTagIsThePageTag", kTagRoutine,
            "[名前]あ\ntextcommit\ngettaglog $0,1\ngoto *done\n*tag\ngettag $9\nreturn\n*done\n",
            "名前"},
        StringCase{"AnUntaggedLineEmptiesTheTag", kTagRoutine,
                   "[名前]あ\nい\ntextcommit\ngettaglog $0,1\ngoto *done\n*tag\ngettag "
                   "$9\nreturn\n*done\n",
                   ""},
        StringCase{"TagOfThePageInProgress", kTagRoutine,
                   "[甲]あ/\ngettaglog $0,0\ngoto *done\n*tag\ngettag $9\nreturn\n*done\n", "甲"},
        StringCase{"SeventeenPagesKeepTheLastSixteen", "",
                   Repeat("あ\ntextclear\n", 1) + Repeat("い\ntextclear\n", 16) + "getlog $0,16\n",
                   "い\n"},
        StringCase{"CapacityZeroKeepsNothing", "maxkaisoupage 0\n", "あ\ntextcommit\ngetlog $0,1\n",
                   ""}),
    [](const auto& info) { return info.param.name; });

// What a numeric variable holds after the script ran.
struct NumberCase {
  const char* name;
  std::string start;
  // Index of the numeric variable to read, as getnextline fills two and each case checks one of
  // them.
  int variable;
  int expected;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << c.name;
}

class BacklogNumbers : public ::testing::TestWithParam<NumberCase> {};

// Works as the string test does, but without a define part, since these cases need no settings
// beyond the defaults.
TEST_P(BacklogNumbers, VariableGetsTheValue) {
  const NumberCase& c = GetParam();
  TestGame g;
  g.Script("", "textspeed 0\n" + c.start + "end\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << g.errorMessage();
  EXPECT_EQ(g.Num(c.variable), c.expected);
}

// Checkpage stores 1 for a page that exists and 0 for one that does not. Most cases that expect 0
// set %0 to 7 first, so a command that left the variable alone would fail. With three pages
// stored, page 3 gives 1 and page 4 gives 0, while zero and negative numbers give 1 even with an
// empty log.
INSTANTIATE_TEST_SUITE_P(
    Table, BacklogNumbers,
    ::testing::Values(
        NumberCase{"CheckpageAtTheCount", kThreePages + "checkpage %0,3\n", 0, 1},
        NumberCase{"CheckpagePastTheCount", kThreePages + "mov %0,7\ncheckpage %0,4\n", 0, 0},
        NumberCase{"CheckpageZeroAlwaysExists", "checkpage %0,0\n", 0, 1},
        NumberCase{"CheckpageNegativeAlwaysExists", "checkpage %0,-5\n", 0, 1},
        NumberCase{"EmptyPageStoresNothing", "textcommit\nmov %0,7\ncheckpage %0,1\n", 0, 0},
        NumberCase{"SecondCommitStoresNoSecondPage",
                   "あ\ntextcommit\ntextcommit\nmov %0,7\ncheckpage %0,2\n", 0, 0},
        // The default window: text at 21, 16 on a line pitch of 28; one line written.
        NumberCase{"GetnextlineX", "あ\ngetnextline %0,%1\n", 0, 21},
        NumberCase{"GetnextlineY", "あ\ngetnextline %0,%1\n", 1, 16 + 2 * 28}),
    [](const auto& info) { return info.param.name; });

// Without a limit the y value here would be 16 + 2 * 28 = 72. The intlimit line holds variable 1
// to the range 0 to 50, so the command must store 50.
TEST(Backlog, GetnextlineAppliesTheVariableLimits) {
  TestGame g;
  g.Script("intlimit 1,0,50\n", "textspeed 0\nあ\ngetnextline %0,%1\nend\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  EXPECT_EQ(g.Num(1), 50);
}

// Each "\" wait needs its own click, hence the two in the input. The wait follows the text
// directly on its line, so the stored pages have no trailing line feed, unlike those closed by
// textcommit. Two pages are stored, so asking for a third gives 0.
TEST(Backlog, PageWaitsStoreTheirPages) {
  TestGame g;
  g.Script("", "textspeed 0\nあ\\\nい\\\ngetlog $0,1\ngetlog $1,2\ncheckpage %0,3\nend\n");
  ASSERT_EQ(g.Run("1000 click 5 5\n1100 click 5 5\n"), 0) << g.errorMessage();
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(g.Str(0), "い");
  EXPECT_EQ(g.Str(1), "あ");
  EXPECT_EQ(g.Num(0), 0);
}

// Each command gets an argument of the wrong kind: a numeric variable or a plain number where a
// string variable is needed, or the reverse. The message must match exactly, and getnextline gives
// the same one whichever of its two arguments is wrong.
TEST(Backlog, ArgumentErrors) {
  struct Case {
    const char* start;
    const char* message;
  };
  for (const Case& c : {
           Case{"getlog %0,1", "getlogの引数は文字変数です。"},
           Case{"getlogtext %0,1", "getlogtextの引数は文字変数です。"},
           Case{"gettaglog 5,1", "gettaglogの引数は文字変数です。"},
           Case{"gettext %0", "gettextの引数は文字変数です。"},
           Case{"checkpage $0,1", "checkpageの第一引数は数字変数です。"},
           Case{"getnextline $0,%1", "getnextlineの第１，２引数は数字変数です。"},
           Case{"getnextline %0,$1", "getnextlineの第１，２引数は数字変数です。"},
       }) {
    // A new game for each case, so that one failed run leaves nothing behind for the next.
    TestGame g;
    g.Script("", std::string(c.start) + "\nend\n");
    EXPECT_EQ(g.Run(), 1) << c.start;
    EXPECT_EQ(g.errorTitle(), "構文エラー") << c.start;
    EXPECT_EQ(g.errorMessage(), c.message) << c.start;
  }
}

// The script ends with recording off and い still open, so both effects of the reset can be seen.
// The page あ was already stored and has to survive.
TEST(Backlog, AResetEmptiesThePageInProgressAndTurnsRecordingOn) {
  TestGame g;
  g.Script("", "textspeed 0\nあ\ntextcommit\nい/\nlookbackoff\nend\n");
  ASSERT_EQ(g.Run(), 0);
  Engine& e = g.engine();
  GameReset(e);
  EXPECT_EQ(GetPageText(e, 0), "");
  // The script's lookbackoff had left this at 0.
  EXPECT_EQ(e.text.backlog.backlogOn, 1);
  EXPECT_EQ(GetPageText(e, 1), Sjis("あ\n")) << "stored pages stay";
}

TEST(Backlog, SaveRecordKeepsTheFlagsAndTheLists) {
  TestGame g;
  g.Script("", "textspeed 0\nあ\ntextcommit\nい\ntextcommit\nう/\nlookbackoff\nend\n");
  ASSERT_EQ(g.Run(), 0);
  Engine& e = g.engine();
  // Set by hand so that the saved value differs from the 0 written before the load; otherwise a
  // load that skipped the flag would still pass.
  e.text.backlog.pageTagSet = 1;
  std::vector<uint8_t> record = SaveRecordOf(e);
  {
    // The writer adds the lists behind the save record in the same vector. Reading must follow
    // this order, first the record and then the lists, because the bytes are taken from front to
    // back.
    auto w = Serializer::Writer(record);
    SyncBacklogLists(w, e);
  }

  // Everything the load should restore is now changed: the reset turns recording on where the save
  // has it off, the stored pages are dropped and the tag flag is cleared. The text "xx" then goes
  // into the page in progress, so the load also has to discard something there.
  GameReset(e);
  ClearBacklog(e);
  e.text.backlog.pageTagSet = 0;
  RecordText(e, "xx");
  auto r = Serializer::Reader(record);
  SyncSaveRecord(r, e);
  SyncBacklogLists(r, e);
  EXPECT_FALSE(r.truncated());
  // Nothing left over and nothing missing: reading used exactly the bytes that writing produced. A
  // field added on one side only would show up here.
  EXPECT_EQ(r.remaining(), 0u);
  const Backlog& b = e.text.backlog;
  EXPECT_EQ(b.backlogOn, 0);
  EXPECT_EQ(b.pageTagSet, 1);
  EXPECT_EQ(b.pageCommitted, 0);
  EXPECT_EQ(GetPageText(e, 0), "") << "the page in progress is not saved";
  ASSERT_EQ(StoredPageCount(e), 2);
  // GetPageText returns Shift-JIS text, so the expected value is converted first. The order is
  // kept too: い, stored last, is still page 1.
  EXPECT_EQ(GetPageText(e, 1), Sjis("い\n"));
  EXPECT_EQ(GetPageText(e, 2), Sjis("あ\n"));
  EXPECT_EQ(b.backlogTags.size(), 2u);
}

// The script passes the if line twice. On the first pass %200 is 0, so it saves, empties the log
// and loads; the flush means that the old pages can come only from the save. On the second pass
// %200 is 1 and the script jumps to *loaded instead of saving again.
TEST(Backlog, ALoadBringsBackTheSavedPages) {
  TestGame g;
  // %200 is global: the load does not undo it.
  g.Script("",
           "textspeed 0\nあ\ntextcommit\ntextclear\nい\ntextcommit\n"
           "if %200==1 goto *loaded\nmov %200,1\nsavegame 1\nlookbackflush\nloadgame 1\n"
           "*loaded\ngetlog $0,3\ncheckpage %0,4\nend\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  // Saved: あ and い; after the load the page い is written and stored again.
  EXPECT_EQ(g.Str(0), "あ\n");
  // The log now holds い, い and あ, newest first, so page 3 is あ and there is no page 4.
  EXPECT_EQ(g.Num(0), 0);
}

TEST(Backlog, ListsCutShortReadAsFarAsTheyGo) {
  TestGame g;
  g.Script("", "textspeed 0\nあ\ntextcommit\nい\ntextcommit\nend\n");
  ASSERT_EQ(g.Run(), 0);
  Engine& e = g.engine();
  std::vector<uint8_t> lists;
  auto w = Serializer::Writer(lists);
  SyncBacklogLists(w, e);
  lists.resize(lists.size() - 6);  // into the tags list
  // Empties the log, so what is there after the read comes from the shortened bytes.
  FlushBacklog(e);
  auto r = Serializer::Reader(lists);
  SyncBacklogLists(r, e);
  // Pages and tags are parallel lists, with one tag for each page. They must stay equally long
  // even when the data stops in the middle of the tags.
  EXPECT_EQ(e.text.backlog.backlogPages.size(), e.text.backlog.backlogTags.size());

  // A count that the bytes cannot hold never reads past them.
  std::vector<uint8_t> huge = {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0};
  // Low byte first, the leading four bytes are 0x7FFFFFFF, a count of 2147483647, while just two
  // bytes follow.
  auto h = Serializer::Reader(huge);
  SyncBacklogLists(h, e);
  EXPECT_TRUE(h.truncated());
  // The pages from the earlier read are gone as well: a list that fails to load ends up empty
  // instead of keeping old content.
  EXPECT_EQ(StoredPageCount(e), 0);
}

// --- The display ---

std::string Png(const std::string& path, Surface& out) {
  // Failures come back as text and success as an empty string, so ASSERT_EQ against "" prints the
  // reason when a snapshot is missing or unreadable.
  auto bytes = ReadHostFile(path);
  if (!bytes) return "missing " + path;
  if (!DecodePng(bytes->data(), bytes->size(), false, 1, out)) return "undecodable";
  return {};
}

// Pixels of the area (inclusive) that are mostly red: the backlog colour of the test.
int RedPixels(const Surface& s, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const Bgr p = PixelAt(s, x, y);
      // Pixels are stored blue, green, red, so p[2] is the red part. The limits leave some room
      // for shades that are not pure red, but dim edge pixels of the glyphs are not counted.
      if (p[2] > 160 && p[1] < 80 && p[0] < 80) ++n;
    }
  }
  return n;
}

// Counts nearly white pixels, the colour of normal text, with both corners of the area included.
// The tests use it to tell the page in progress from the red backlog text.
int WhitePixels(const Surface& s, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const Bgr p = PixelAt(s, x, y);
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++n;
    }
  }
  return n;
}

// Two stored pages: the first long (three lines), the second one line; then a click wait on a
// third page.
const char* kDisplayDefine = "lookbackcolor #ff0000\n";
// Each "\" closes a page, so the two stored pages are the three lines and たちつ, while なに@ waits for
// a click without closing its page. The variable is set only after that wait, which shows whether
// the script went on.
const char* kDisplayStart =
    "textspeed 0\nあいうえお\nかきくけこ\nさしすせそ\\\nたちつ\\\nなに@\nmov %0,1\nend\n";
constexpr int kTextTop = 16, kPitchY = 28;

TEST(BacklogDisplay, WheelShowsOlderPagesAndAClickReturns) {
  TestGame g;
  g.Script(kDisplayDefine, kDisplayStart);
  HeadlessOptions o;
  // Each snapshot is taken 500 ms after the input whose effect it shows and 500 ms before the next
  // one, so small changes in timing do not matter.
  o.snapshots.push_back({1500, g.dir() + "/newest.png"});
  o.snapshots.push_back({2500, g.dir() + "/older.png"});
  o.snapshots.push_back({3500, g.dir() + "/back.png"});
  o.snapshots.push_back({4500, g.dir() + "/left.png"});
  // Pages: two clicks; the backlog: wheel, wheel, wheel towards the player, a click.
  const std::string input =
      "700 click 300 300\n800 click 300 300\n"
      "1000 wheel 120\n2000 wheel 120\n3000 wheel -120\n4000 click 300 300\n5000 click 300 300\n";
  // The click at 4000 only leaves the backlog. The script still waits after it, so the click at
  // 5000 is needed to reach the end.
  ASSERT_EQ(g.Run(input, o), 0) << g.errorMessage();
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(g.Num(0), 1) << "the click wait went on after the backlog";

  Surface newest, older, back, left;
  ASSERT_EQ(Png(g.dir() + "/newest.png", newest), "");
  ASSERT_EQ(Png(g.dir() + "/older.png", older), "");
  ASSERT_EQ(Png(g.dir() + "/back.png", back), "");
  ASSERT_EQ(Png(g.dir() + "/left.png", left), "");
  auto line = [](int n) { return kTextTop + n * kPitchY; };
  // The newest page (one line) in red, without the page in progress.
  EXPECT_GT(RedPixels(newest, 21, line(0), 400, line(1) - 1), 50);
  EXPECT_EQ(RedPixels(newest, 21, line(1), 400, line(3) - 1), 0);
  EXPECT_EQ(WhitePixels(newest, 21, line(0), 400, line(1) - 1), 0);
  // The older page has three lines.
  EXPECT_GT(RedPixels(older, 21, line(2), 400, line(3) - 1), 50);
  // Back to the newest page.
  EXPECT_EQ(RedPixels(back, 21, line(1), 400, line(3) - 1), 0);
  EXPECT_GT(RedPixels(back, 21, line(0), 400, line(1) - 1), 50);
  // Left: the page in progress in white again, no red.
  EXPECT_EQ(RedPixels(left, 0, 0, 639, 479), 0);
  // The text of the page in progress must be drawn again, not just the backlog removed.
  EXPECT_GT(WhitePixels(left, 21, line(0), 400, line(1) - 1), 50);
}

// Lines of the default window that hold red text.
int RedLines(const Surface& s) {
  // A line counts when more than 20 of its pixels are red, so a few stray ones do not add a line.
  // The 16 lines end at row 463, and the columns stop at 400, well left of the controls at the
  // right edge.
  int lines = 0;
  for (int n = 0; n < 16; ++n) {
    if (RedPixels(s, 21, kTextTop + n * kPitchY, 400, kTextTop + (n + 1) * kPitchY - 1) > 20) {
      ++lines;
    }
  }
  return lines;
}

Bgr Pixel(const Surface& s, int x, int y) {
  return PixelAt(s, x, y);
}

// Five stored pages of one to five lines (the newest has five), then a click wait.
std::string FivePages() {
  // Page n has n lines, so the number of red lines on the screen tells which page is shown: 5 for
  // the newest, 4 for the one before it. After each commit, locate 0,0 starts the next page at the
  // top of the window.
  std::string script = "textspeed 0\n";
  for (int n = 1; n <= 5; ++n) script += Repeat("あ\n", n) + "textcommit\nlocate 0,0\n";
  return script + "な@\nend\n";
}

// The four pictures have different colours, so one pixel tells which control is drawn and in which
// state: up is green under the pointer and blue otherwise, down is yellow and cyan. The control at
// the top right leads to older pages and the one at the bottom right to newer ones.
TEST(BacklogDisplay, ControlsShowWherePagesAreAndStepThroughThem) {
  TestGame g;
  g.Write("uon.png", MakeSolidPng(20, 20, Rgba{0, 255, 0, 255}));
  g.Write("uoff.png", MakeSolidPng(20, 20, Rgba{0, 0, 255, 255}));
  g.Write("don.png", MakeSolidPng(20, 20, Rgba{255, 255, 0, 255}));
  g.Write("doff.png", MakeSolidPng(20, 20, Rgba{0, 255, 255, 255}));
  g.Script(std::string(kDisplayDefine) +
               "lookbackbutton \":c;uon.png\",\":c;uoff.png\",\":c;don.png\",\":c;doff.png\"\n",
           FivePages());
  HeadlessOptions o;
  for (int at : {1100, 1300, 1600, 1800, 2400}) {
    o.snapshots.push_back({static_cast<uint32_t>(at), g.dir() + "/" + std::to_string(at) + ".png"});
  }
  const std::string input =
      "1000 wheel 120\n"
      "1200 move 630 10\n"    // over the up control
      "1500 click 630 10\n"   // an older page
      "1700 move 300 300\n"   // off the controls
      "1750 key Page Down\n"  // back to the newest page
      "1900 key Page Down\n"  // nothing newer
      "2000 key Escape\n"
      "2500 click 300 300\n";
  ASSERT_EQ(g.Run(input, o), 0) << g.errorMessage();
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  Surface at[5];
  const int times[5] = {1100, 1300, 1600, 1800, 2400};
  for (int k = 0; k < 5; ++k) {
    ASSERT_EQ(Png(g.dir() + "/" + std::to_string(times[k]) + ".png", at[k]), "");
  }
  // These are in blue, green, red order while the pictures above were given as red, green, blue.
  // Cyan is therefore 0, 255, 255 there and 255, 255, 0 here.
  const Bgr blue{255, 0, 0}, green{0, 255, 0}, cyan{255, 255, 0};
  // The newest page: the up control only.
  EXPECT_EQ(RedLines(at[0]), 5);
  EXPECT_EQ(Pixel(at[0], 630, 10), blue);
  EXPECT_NE(Pixel(at[0], 630, 470), cyan);
  EXPECT_EQ(Pixel(at[1], 630, 10), green) << "highlighted under the pointer";
  // One page older: both controls.
  EXPECT_EQ(RedLines(at[2]), 4);
  EXPECT_EQ(Pixel(at[2], 630, 470), cyan);
  // Page Down went back to the newest page, and a second press found nothing newer.
  EXPECT_EQ(RedLines(at[3]), 5);
  EXPECT_NE(Pixel(at[3], 630, 470), cyan);
  // Escape left the display: no controls, no red text.
  EXPECT_EQ(RedLines(at[4]), 0);
  EXPECT_NE(Pixel(at[4], 630, 10), blue);
}

// Accepts a range of shades instead of one exact value; p[0] is the blue part.
bool Bluish(const Bgr& p) {
  return p[0] > 100 && p[1] < 50 && p[2] < 50;
}
bool Greenish(const Bgr& p) {
  return p[1] > 100 && p[0] < 50 && p[2] < 50;
}

// Both sprites use the same picture, cut into two cells 20 pixels wide, and start hidden through
// vsp. The backlog has to show them itself, sprite 10 for older pages and 11 for newer ones. The
// tested points, x 610 with y 10 or 470, lie in the middle of the 20 by 20 cells.
TEST(BacklogDisplay, SpriteControlsShowTheirPagesAndHighlightInCellOne) {
  TestGame g;
  // Two cells: blue, then green.
  g.Write("sp.png", MakePng(
                        40, 20,
                        [](int x, int) {
                          return x < 20 ? Rgba{0, 0, 255, 255} : Rgba{0, 255, 0, 255};
                        },
                        false));
  g.Script(std::string(kDisplayDefine) + "lookbacksp 10,11\n",
           "lsp 10,\":c/2,0,3;sp.png\",600,0:vsp 10,0\nlsp 11,\":c/2,0,3;sp.png\",600,460:vsp "
           "11,0\n" +
               FivePages());
  HeadlessOptions o;
  const int times[4] = {1100, 1300, 1600, 2400};
  for (int at : times) {
    o.snapshots.push_back({static_cast<uint32_t>(at), g.dir() + "/" + std::to_string(at) + ".png"});
  }
  const std::string input =
      "1000 wheel 120\n1200 move 610 10\n1500 click 610 10\n1550 move 300 300\n"
      "2000 key Escape\n2500 click 300 300\n";
  ASSERT_EQ(g.Run(input, o), 0) << g.errorMessage();
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  Surface at[4];
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(Png(g.dir() + "/" + std::to_string(times[k]) + ".png", at[k]), "");
  }
  EXPECT_TRUE(Bluish(Pixel(at[0], 610, 10))) << "older pages: the up sprite in cell 0";
  EXPECT_FALSE(Bluish(Pixel(at[0], 610, 470))) << "the newest page: no down sprite";
  EXPECT_TRUE(Greenish(Pixel(at[1], 610, 10))) << "under the pointer: cell 1";
  EXPECT_EQ(RedLines(at[2]), 4);
  EXPECT_TRUE(Bluish(Pixel(at[2], 610, 470))) << "a newer page: the down sprite";
  EXPECT_FALSE(Bluish(Pixel(at[3], 610, 10)) || Greenish(Pixel(at[3], 610, 10)));
  EXPECT_FALSE(Bluish(Pixel(at[3], 610, 470)));
  // The script had hidden the sprite before the backlog opened, and it must be hidden again once
  // the display is left.
  EXPECT_EQ(g.engine().graphics.layers.sprites[10].visible, 0);
}

// The key goes down at 1100 and steps at once, then again at about 1225 and 1350, and the
// snapshots fall between these steps. It is released at 1400, before the next repeat would be due.
// The last snapshot comes only 10 ms after the new press at 1500, so a press that waited for the
// 125 ms interval would fail.
TEST(BacklogDisplay, AHeldKeyStepsEvery125MsAndAFreshPressAtOnce) {
  TestGame g;
  g.Script(kDisplayDefine, FivePages());
  HeadlessOptions o;
  const int times[5] = {1050, 1150, 1300, 1420, 1510};
  for (int at : times) {
    o.snapshots.push_back({static_cast<uint32_t>(at), g.dir() + "/" + std::to_string(at) + ".png"});
  }
  const std::string input =
      "1000 wheel 120\n1100 keydown Up\n1400 keyup Up\n1500 key Up\n2000 key Escape\n"
      "2500 click 300 300\n";
  ASSERT_EQ(g.Run(input, o), 0) << g.errorMessage();
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  // Pages of 5, then (Up held at 1100) 4, 3 after 125 ms, 2 after 250 ms; released at 1400,
  // pressed again at 1500: 1 at once.
  const int lines[5] = {5, 4, 3, 2, 1};
  for (int k = 0; k < 5; ++k) {
    Surface shot;
    ASSERT_EQ(Png(g.dir() + "/" + std::to_string(times[k]) + ".png", shot), "");
    EXPECT_EQ(RedLines(shot), lines[k]) << "at " << times[k];
  }
}

// The final click wait is replaced by a selection, to check that a choice also reacts to the
// wheel. Nothing is chosen, so the test asks only that the run returns 0 and not for the End exit.
TEST(BacklogDisplay, TheWheelInASelectionOpensItToo) {
  TestGame g;
  std::string start = FivePages();
  start.replace(start.find("な@"), 3, "select \"はい\",*yes,\"いいえ\",*no\n*yes\n*no");
  g.Script(kDisplayDefine, start);
  HeadlessOptions o;
  o.snapshots.push_back({1100, g.dir() + "/shown.png"});
  o.snapshots.push_back({1600, g.dir() + "/left.png"});
  ASSERT_EQ(g.Run("1000 wheel 120\n1500 key Escape\n2000 move 5 5\n", o), 0) << g.errorMessage();
  Surface shown, left;
  ASSERT_EQ(Png(g.dir() + "/shown.png", shown), "");
  ASSERT_EQ(Png(g.dir() + "/left.png", left), "");
  EXPECT_EQ(RedLines(shown), 5);
  EXPECT_EQ(RedLines(left), 0);
}

// The only page is still in progress, and that one does not count as stored. The wheel comes
// between the two snapshots, which must then match pixel for pixel, and the shown flag must be 0
// at the end.
TEST(BacklogDisplay, NothingStoredChangesNothingOnTheScreen) {
  TestGame g;
  g.Script(kDisplayDefine, "textspeed 0\nあ@\nend\n");
  HeadlessOptions o;
  o.snapshots.push_back({900, g.dir() + "/before.png"});
  o.snapshots.push_back({1100, g.dir() + "/after.png"});
  ASSERT_EQ(g.Run("1000 wheel 120\n2000 click 5 5\n", o), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(g.engine().textWindow.backlogShown, 0);
  Surface before, after;
  ASSERT_EQ(Png(g.dir() + "/before.png", before), "");
  ASSERT_EQ(Png(g.dir() + "/after.png", after), "");
  EXPECT_EQ(before.pixels, after.pixels);
}

}  // namespace
}  // namespace mavelt::test
