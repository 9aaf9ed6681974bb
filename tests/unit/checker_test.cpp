// The script checker: one small game per kind of problem, each reported at its file, line and
// column with its message; a clean game reports nothing.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "check/checker.h"
#include "check/report.h"
#include "platform/memory_files.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

// Runs small in-memory games through the script checker and compares the text of its report with
// what each case expects. A table row pairs a set of files with the report lines they must cause;
// Game and Start build those files, Check stores them and runs the checker, and ReportLines cuts
// the report into single lines for the comparison. The parameterised test demands a match in both
// directions, so a lost problem fails just like an extra one. The separate tests at the end look
// at what the table leaves out: notes, problem counts and the JSON form.
struct CheckCase {
  // Becomes the last part of the test's name through the lambda that closes the table, so it must
  // be unique there and hold only letters, digits and underscores; GoogleTest stops on a name such
  // as "Bad-Colour" or an empty one.
  const char* name;
  // Files of the game; scripts in UTF-8, written as Shift-JIS unless the name ends in "!".
  std::vector<std::pair<std::string, std::string>> files;
  // Every error and warning, as the start of its report line "FILE:LINE:COLUMN: kind: message".
  std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// CheckCase. Without it a failing case would be shown as a dump of the struct's raw bytes instead
// of its name.
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

// The lines of the problems that are errors or warnings (notes are looked at separately).
std::vector<std::string> ReportLines(const CheckResult& result, bool withNotes = false) {
  std::vector<std::string> lines;
  // The empty second argument leaves the file names bare, so a line starts with "0.txt:4:1:" as
  // the table expects. With "game" there, as in the JSON test, the name comes out as "game/0.txt".
  const std::string text = FormatText(result, "");
  size_t start = 0;
  // Only text closed by a newline counts as a line; a tail without one would be left out. For
  // "a\nbc\n" end is 1, then start is 2 and end 4, then start is 5, nothing more is found and the
  // loop stops. An empty report gives no lines at all.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = text.substr(start, end - start);
    // The severity is looked for anywhere in the line, with a colon on both sides, because its
    // place depends on the length of the position before it. A problem that belongs to no file has
    // an empty position, and its line starts directly with ": error: ", which this still matches.
    if (line.find(": error: ") != std::string::npos ||
        line.find(": warning: ") != std::string::npos ||
        (withNotes && line.find(": note: ") != std::string::npos)) {
      lines.push_back(line);
    }
  }
  return lines;
}

// Puts the files into a file system held in memory and checks the game found there, so no case
// touches the disk. That file system is gone when this returns, while callers format the result
// afterwards; the result must therefore own whatever it reports.
CheckResult Check(const std::vector<std::pair<std::string, std::string>>& files) {
  MemoryFiles memory;
  for (const auto& [name, bytes] : files) {
    // The mark is cut off before storing, so "0.txt!" becomes "0.txt" with its bytes untouched.
    // The encoding cases need this: a UTF-16 mark or a broken two-byte character has to reach the
    // checker exactly as written, not after a conversion.
    if (name.ends_with("!")) {
      memory.Put(name.substr(0, name.size() - 1), bytes);
    } else {
      // The conversion changes the byte length of Japanese text, but the expected columns count
      // characters, so they can be read off the literal. In select "あ",*a,"い",*gone the star of
      // *gone is character 19, although its Shift-JIS byte position is 21.
      memory.Put(name, Sjis(bytes));
    }
  }
  return CheckGame(memory);
}

// Has no members of its own: it only ties the test body to the parameter type. Cases therefore
// share nothing through the fixture and may run in any order or alone.
class CheckerCases : public ::testing::TestWithParam<CheckCase> {};

// Compares by prefix in two passes, the first for problems that were not reported and the second
// for those nobody expected. Because of the prefix, a case can stop after the part of the message
// it cares about, and one expected entry may cover several report lines that start alike.
TEST_P(CheckerCases, ReportsExactlyTheProblem) {
  const CheckCase& c = GetParam();
  // Notes are left out by the default argument, so a script that causes one does not fail its
  // case.
  const std::vector<std::string> lines = ReportLines(Check(c.files));
  // Joined only for the failure message: when an expected line is missing, the whole report shows
  // what came in its place, often the same problem at another column.
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  for (const std::string& want : c.expected) {
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.starts_with(want); }))
        << "missing: " << want << "\nreport:\n"
        << all;
  }
  // This pass is what gives an empty expected list its meaning. For such a case the loop above has
  // nothing to do, and here any_of over an empty list is false, so a single error or warning fails
  // the test.
  for (const std::string& line : lines) {
    EXPECT_TRUE(std::any_of(c.expected.begin(), c.expected.end(),
                            [&](const std::string& w) { return line.starts_with(w); }))
        << "unexpected: " << line;
  }
}

// A game that uses many words in their ordinary forms.
const char* kCleanScript =
    "*define\n"
    "numalias chara,10\n"
    "stralias title,\"題名\"\n"
    "effect 10,10,500\n"
    "defsub greet\n"
    "textgosub *tag\n"
    "caption title\n"
    "game\n"
    "*start\n"
    "bg \"bg.jpg\",10\n"
    "lsp chara,\":a;star.png\",10,20\n"
    "msp chara,5,5:vsp chara,1\n"
    "mov %0,1:mov $1,\"名前\"+title\n"
    "if %0==1 mov %2,%0*3+chara\n"
    "for %3=1 to 5 step 2\n"
    "next\n"
    "greet \"a\",1\n"
    "gosub *sub\n"
    "select \"はい\",*yes,\n"
    "       \"いいえ\",*no\n"
    "*yes\n"
    "*no\n"
    "dwave 1,\"se.wav\"\n"
    "こんにちは、$1さん。@\n"
    "print 10\n"
    "tablegoto %0,*a,*b\n"
    "*a\n"
    "*b\n"
    "end\n"
    "*greet\n"
    "getparam $5,%5\n"
    "return\n"
    "*sub\n"
    "return\n"
    "*tag\n"
    "return\n";

// One byte of content is enough, since the clean game names all three files and still has to pass
// without a report: what counts is that the name is found. A case about a missing file must pick a
// name outside this list, such as "nothere.jpg".
const std::vector<std::pair<std::string, std::string>> kAssets = {
    {"bg.jpg", "x"}, {"star.png", "x"}, {"se.wav", "x"}};

// Adds the script to a copy of the assets as 0.txt. The name has no "!", so Check converts the
// script to Shift-JIS; cases that need raw bytes or a second script write out their file list
// instead. The script is taken as it is, so reported line numbers count from its first line.
std::vector<std::pair<std::string, std::string>> Game(const std::string& script) {
  auto files = kAssets;
  files.emplace_back("0.txt", script);
  return files;
}

// A game with the given start lines after an empty definition block.
std::vector<std::pair<std::string, std::string>> Start(const std::string& lines) {
  return Game("*define\ngame\n*start\n" + lines + "end\n");
}

// Each row becomes one test named after the case. A range error points behind the value, once it
// has been read: in lsp 1000,"star.png",0,0 the number fills columns 5 to 8 and the report says 9.
// Other errors point at the start of the argument, as in inc $0 with column 5. In the window cases
// 4 columns by 2 lines give room for 8 characters; nine of them draw the warning, while 6 and 2 on
// two script lines, with the @ signs not counted, just fit. Adding a line to a script moves the
// expected numbers below it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CheckerCases,
    ::testing::Values(
        CheckCase{"CleanGame", Game(kCleanScript), {}},
        CheckCase{"UnknownWordWithTheNearestWord",
                  Start("prnt 1\n"),
                  {"0.txt:4:1: error: no command \"prnt\" (did you mean \"print\"?); the engine "
                   "stops with 構文エラー \"不正な命令\"prnt\"です。\""}},
        CheckCase{"UnknownWordNearAUserCommand",
                  Game("*define\ndefsub greeting\ngame\n*start\ngreetin\nend\n*greeting\nreturn\n"),
                  {"0.txt:5:1: error: no command \"greetin\" (did you mean \"greeting\"?)"}},
        CheckCase{"GameWordInTheDefinitionBlock",
                  Game("*define\nprint 1\ngame\n*start\nend\n"),
                  {"0.txt:2:1: error: \"print\" belongs in the game phase"}},
        CheckCase{"DefinitionWordInTheGame",
                  Start("numalias late,1\n"),
                  {"0.txt:4:1: error: \"numalias\" belongs in the definition block"}},
        CheckCase{"DisplayTextInTheDefinitionBlock",
                  Game("*define\nこんにちは\ngame\n*start\nend\n"),
                  {"0.txt:2:1: error: display text in the definition block; the engine stops "
                   "with 定義ブロックエラー \"*defineブロックには、表示文はおけません。\""}},
        CheckCase{"NoDefineLabel", Game("game\n*start\nend\n"), {": error: no label *define"}},
        CheckCase{"NoGameCommand",
                  Game("*define\n*start\nend\n"),
                  {"0.txt:2:1: error: the definition block has no game command"}},
        CheckCase{"JumpToAMissingLabel",
                  Start("goto *nowhere\n"),
                  {"0.txt:4:6: error: no label *nowhere; the engine stops with ラベルエラー "
                   "\"ラベル*nowhereは存在しません\""}},
        CheckCase{"ChoiceToAMissingLabel",
                  Start("select \"あ\",*a,\"い\",*gone\n*a\n"),
                  {"0.txt:4:19: error: no label *gone"}},
        CheckCase{"TextgosubToAMissingLabel",
                  Game("*define\ntextgosub *tag\ngame\n*start\nend\n"),
                  {"0.txt:2:11: error: no label *tag"}},
        CheckCase{"UserCommandWithoutItsLabel",
                  Game("*define\ndefsub greet\ngame\n*start\nend\n"),
                  {"0.txt:2:8: error: no label *greet"}},
        CheckCase{"CselWithoutCustomsel",
                  Start("csel \"あ\",*a\n*a\n"),
                  {"0.txt:4:1: error: no label *customsel"}},
        CheckCase{"JumpToAMissingLabelOnlyWhenAConditionHolds",
                  Start("if %0==1 goto *wrong\n"),
                  {"0.txt:4:15: warning: no label *wrong; the engine stops with ラベルエラー "
                   "\"ラベル*wrongは存在しません\" (when the condition holds)"}},
        CheckCase{"LabelexistMayAskForAMissingLabel", Start("labelexist %0,*maybe\n"), {}},
        CheckCase{"PictureTheScriptWritesItself",
                  Game("*define\ncreatedummy \"made.bmp\"\ngame\n*start\nbg \"made.bmp\",1\nend\n"),
                  {}},
        CheckCase{"PlugInEffectNamesNoPicture",
                  [] {
                    // Built in a lambda called on the spot, because the game needs one more file
                    // than Start provides and the table is a single expression.
                    auto files = Start("print 99,500,\"fx.dll/fast\"\n");
                    // The script asks for "fx.dll/fast": the part before the slash names the
                    // plug-in, and libfx.so is one of the two file names accepted for it. Without
                    // this file the same line is an error, as the case EffectPlugInThatIsNotThere
                    // shows.
                    files.emplace_back("libfx.so", "x");
                    return files;
                  }(),
                  {}},
        CheckCase{"LabelDefinedTwice",
                  Start("*here\n*here\n"),
                  {"0.txt:5:1: error: label *here is defined twice; the engine stops with エラー "
                   "\"ラベル*hereの多重定義です。\""}},
        CheckCase{"LabelNothingReaches",
                  Start("goto *b\n*a\nend\n*b\n"),
                  {"0.txt:5:1: warning: label *a is never reached"}},
        CheckCase{"StringWhereANumberIsRead",
                  Start("mov %0,\"ten\"\n"),
                  {"0.txt:4:8: error: a number is expected here in \"mov\"; the engine stops "
                   "with 構文エラー \"数字がくるべきところに数字がありません。\""}},
        CheckCase{"MissingComma",
                  Start("mov %0 1\n"),
                  {"0.txt:4:8: error: a comma is missing in \"mov\""}},
        CheckCase{"TooFewArguments",
                  Start("rnd2 %0,1\n"),
                  {"0.txt:4:10: error: a comma is missing in \"rnd2\""}},
        CheckCase{"TooManyArguments",
                  Start("wait 10,20\n"),
                  {"0.txt:4:8: warning: too many arguments for \"wait\""}},
        CheckCase{"VariableNumberOutOfRange",
                  Start("mov %4096,1\n"),
                  {"0.txt:4:10: error: variables run from 0 to 4095 in \"mov\""}},
        CheckCase{"AliasNeverDefined",
                  Start("mov %0,nosuch\n"),
                  {"0.txt:4:14: error: a number is expected here in \"mov\""}},
        CheckCase{"AliasUsedBeforeItsDefinition",
                  Game("*define\nmov %0,late\nnumalias late,1\ngame\n*start\nmov %1,late\nend\n"),
                  {"0.txt:2:12: error: the alias late is used before its definition further down "
                   "in \"mov\"; the engine stops with 構文エラー "
                   "\"数字がくるべきところに数字がありません。\""}},
        CheckCase{"AliasDefinedTwice",
                  Game("*define\nnumalias twice,1\nnumalias twice,2\ngame\n*start\nend\n"),
                  {"0.txt:3:15: error: a numeric alias defined twice"}},
        CheckCase{"StringVariableWhereANumericOneIsRead",
                  Start("inc $0\n"),
                  {"0.txt:4:5: error: \"inc\" needs a numeric variable (%n) here"}},
        CheckCase{"EffectNeverDefined",
                  Start("print 12\n"),
                  {"0.txt:4:7: error: effect 12 is never defined"}},
        CheckCase{"SpriteNumberOutOfRange",
                  Start("lsp 1000,\"star.png\",0,0\n"),
                  {"0.txt:4:9: error: sprite numbers run from 0 to 999, not 1000"}},
        CheckCase{"ButtonOverASpriteOutOfRange",
                  Start("spbtn 1000,1\nexbtn 5,2,\"P5\"\nexbtn 1200,3,\"P5\"\n"),
                  {"0.txt:4:11: error: sprite numbers run from 0 to 999, not 1000",
                   "0.txt:6:11: error: sprite numbers run from 0 to 999, not 1200"}},
        CheckCase{"ChannelNumberOutOfRange",
                  Start("dwave 200,\"se.wav\"\n"),
                  {"0.txt:4:10: error: sound channels run from 0 to 199, not 200"}},
        CheckCase{"VolumeOutOfRange",
                  Start("bgmvol 100\nsevol 101\n"),
                  {"0.txt:5:10: error: volumes run from 0 to 100, not 101; the engine stops with "
                   "エラー"}},
        CheckCase{"NextWithoutAnyFor", Start("next\n"), {"0.txt:4:1: error: next without any for"}},
        CheckCase{
            "ForWithoutNext", Start("for %0=1 to 3\n"), {"0.txt:4:1: warning: for without a next"}},
        CheckCase{"ReturnWithNothingToReturnFrom",
                  Start("return\n"),
                  {"0.txt:4:1: error: return, but nothing in the script calls a subroutine"}},
        CheckCase{
            "BadForForm", Start("for %0=1 until 3\nnext\n"), {"0.txt:4:16: error: for must read"}},
        CheckCase{
            "MissingPicture",
            Start("bg \"nothere.jpg\",1\n"),
            {"0.txt:4:4: error: \"nothere.jpg\" is in neither the game folder nor its "
             "archives; the engine stops with ロードエラー \"ファイルnothere.jpgを開けません。\""}},
        CheckCase{"PictureInNeitherFolderNorArchive",
                  Game("*define\ntka\ngame\n*start\nbg \"nothere.jpg\",1\nend\n"),
                  {"0.txt:5:4: error: \"nothere.jpg\" is in neither the game folder nor its "
                   "archives; the engine stops with エラー "
                   "\"TKAアーカイブからファイルnothere.jpgがみつかりません\""}},
        CheckCase{"MissingMaskInsideAnImageTag",
                  Start("lsp 1,\":mmask.png;star.png\",0,0\n"),
                  {"0.txt:4:7: error: \"mask.png\" is in neither"}},
        CheckCase{"PictureNamedThroughAStringAlias",
                  Game("*define\nstralias pic,\"nothere.jpg\"\ngame\n*start\nbg pic,1\nend\n"),
                  {"0.txt:5:4: error: \"nothere.jpg\" is in neither"}},
        CheckCase{"MissingSound",
                  Start("dwave 1,\"nothere.wav\"\n"),
                  {"0.txt:4:9: error: \"nothere.wav\" is in neither"}},
        CheckCase{"MissingPictureWithNoloaderror",
                  Game("*define\nnoloaderror\ngame\n*start\nbg \"nothere.jpg\",1\nend\n"),
                  {"0.txt:5:4: warning: \"nothere.jpg\" is in neither"}},
        CheckCase{"PlugInThatIsNotThere",
                  Start("exec_dll \"helper.dll/go\"\n"),
                  {"0.txt:4:10: error: no plug-in for \"helper.dll\" in the game folder"}},
        CheckCase{"PlugInThatIsThere",
                  [] {
                    // The same call without the added file is the case PlugInThatIsNotThere, so
                    // the two differ only in whether the plug-in can be found.
                    auto files = Start("exec_dll \"helper.dll/go\"\n");
                    // Covers the other accepted form, the plain name without "lib": helper.dll is
                    // satisfied by helper.so.
                    files.emplace_back("helper.so", "x");
                    return files;
                  }(),
                  {}},
        CheckCase{"PlugInsTheEngineCanDoWithout",
                  Game("*define\nspi \"jx.dll|jx\"\nsoundpressplgin \"nbz.dll|nbz\"\n"
                       "dllfont \"glyphs.dll\"\neffect 10,99,500,\"wave.dll/2\"\n"
                       "setlayer 1,100,\"snow.dll/heavy\"\ngame\n*start\nend\n"),
                  {"0.txt:2:5: warning: no plug-in for \"jx.dll\" in the game folder (the engine "
                   "loads NAME.so or libNAME.so for NAME.dll), so the engine goes on without it",
                   "0.txt:3:17: warning: no plug-in for \"nbz.dll\"",
                   "0.txt:4:9: warning: no plug-in for \"glyphs.dll\"",
                   "0.txt:5:18: warning: no plug-in for \"wave.dll\" in the game folder (the "
                   "engine loads NAME.so or libNAME.so for NAME.dll); when the effect runs, the "
                   "engine stops with エラー \"エフェクトに指定したDLLが不正です\"",
                   "0.txt:6:16: warning: no plug-in for \"snow.dll\""}},
        CheckCase{"EffectPlugInThatIsNotThere",
                  Start("print 99,500,\"fx.dll/fast\"\n"),
                  {"0.txt:4:14: error: no plug-in for \"fx.dll\" in the game folder"}},
        CheckCase{"LayerSlotOutOfRange",
                  Game("*define\nsetlayer 40,100,\"snow.dll\"\ngame\n*start\nend\n"),
                  {"0.txt:2:12: error: layer plug-in slots run from 0 to 31, not 40; the engine "
                   "stops with エラー \"レイヤ番号が不正です\""}},
        CheckCase{"PointerAndClickCursorFiles",
                  Start("mousecursor \"hand.cur\"\nmousecursor off\nmousecursor on\n"
                        "setcursor 0,\"wait.png\",0,0\nabssetcursor 2,\"star.png\",0,0\n"),
                  {"0.txt:4:13: error: \"hand.cur\" is in neither the game folder nor its "
                   "archives; the engine stops with エラー",
                   "0.txt:6:13: error: \"mousecursor\" takes a pointer file or the word off",
                   "0.txt:7:13: error: \"wait.png\" is in neither",
                   "0.txt:8:15: error: click-wait cursors are 0 (click wait) and 1 (page wait), "
                   "not 2"}},
        CheckCase{"VoiceShortcutWithoutItsFile",
                  Start("vhello\n"),
                  {"0.txt:4:1: error: \"vhello\" is no command (did you mean \"shell\"?), so "
                   "the engine plays it as the voice \"voice\\hello.wav\""}},
        CheckCase{"UnterminatedString",
                  Start("mov $0,\"open\n"),
                  {"0.txt:4:13: error: a string without its closing quote"}},
        CheckCase{
            "BadColour", Start("bg #12345g,1\n"), {"0.txt:4:4: error: a colour must be #rrggbb"}},
        CheckCase{"LatinTextOutsideEnglishMode",
                  Start("「Good morning」@\n"),
                  {"0.txt:4:6: warning: Latin text outside English mode: the engine drops its "
                   "half-width spaces, so \"od m\" shows as \"odm\""}},
        CheckCase{"LatinTextInEnglishMode",
                  Game("*define\nenglish\ngame\n*start\n>Good morning@\nend\n"),
                  {}},
        CheckCase{"LatinChoicesThatLoseLetters",
                  Start("select \"Go left\",*a,\"Run away\",*a,\"はい\",*a\n*a\n"
                        "selnum %0,\"No!\",\"OK\"\n"),
                  {"0.txt:4:8: warning: Latin text in a choice: half-width characters go two to "
                   "a cell and a blank that begins a cell is dropped, so \"Go left\" shows as "
                   "\"Goleft\"",
                   "0.txt:6:11: warning: Latin text in a choice: half-width characters go two to "
                   "a cell and a blank that begins a cell is dropped, so \"No!\" shows as \"No\""}},
        CheckCase{"LatinMenuCaptionThatLosesABlank",
                  Game("*define\nrmenu \"Save\",save,\"Quit it\",end\ngame\n*start\nend\n"),
                  {"0.txt:2:19: warning: Latin text in a choice: half-width characters go two to "
                   "a cell and a blank that begins a cell is dropped, so \"Quit it\" shows as "
                   "\"Quitit\""}},
        CheckCase{"TextThatCannotFitTheWindow",
                  Start("setwindow 8,16,4,2,24,24,0,2,20,1,1,#000000,0,0,639,479\n"
                        "あいうえおかきくけ@\n"),
                  {"0.txt:5:1: warning: this text has 9 characters, but the window holds 8 (2 "
                   "lines of 4); split it with \\; the engine stops with エラー "
                   "\"文字が枠をはみ出してしまいました。\""}},
        CheckCase{"TextThatFitsTheWindow",
                  Start("setwindow 8,16,4,2,24,24,0,2,20,1,1,#000000,0,0,639,479\n"
                        "あいうえおか@\nきく@\n"),
                  {}},
        CheckCase{"NumberMissingInDisplayText",
                  Start("100%\n"),
                  {"0.txt:4:5: error: a number is expected here"}},
        CheckCase{"ProblemInALaterFile",
                  {{"0.txt", "*define\ngame\n*start\ngoto *next\n"},
                   {"1.txt", "; second file\n*next\nwiat 5\nend\n"}},
                  {"1.txt:3:1: error: no command \"wiat\" (did you mean \"wait\"?)"}},
        CheckCase{"Utf8ScriptIsConverted",
                  {{"0.txt!", "*define\ngame\n*start\nこんにちは\nend\n"}},
                  {"0.txt:1:1: warning: written in UTF-8"}},
        CheckCase{"Utf16ScriptIsRefused",
                  {{"0.txt!", std::string("\xFF\xFE*\0d\0\n\0", 8)}},
                  {"0.txt:1:1: error: written in UTF-16LE, which the engine cannot read"}},
        CheckCase{"BytesThatAreNoCharacter",
                  {{"0.txt!", "*define\ngame\n*start\n\x81\x20\nend\n"}},
                  {"0.txt:4:1: warning: bytes that are no Shift-JIS character"}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// The target of goto $0 is a string variable, so any label might be the one it jumps to. An
// unreached label is then only a note, whereas the case LabelNothingReaches, with a literal
// target, gets a warning for it.
TEST(Checker, ComputedJumpsMakeUnreachedLabelsANoteAndCountUncheckedNames) {
  const CheckResult result = Check(Start("mov $0,\"*a\"+\"\"\ngoto $0\nbg $1,1\nend\n*b\n"));
  // Passing true keeps the notes, which are all this script should cause.
  const std::vector<std::string> lines = ReportLines(result, true);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.starts_with("0.txt:8:1: note: label *b is never reached");
  })) << ::testing::PrintToString(lines);
  // This note sums up the whole game and has no position, so its line starts with the colon. The
  // one name counted is the picture in bg $1,1, whose value the script does not spell out.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.starts_with(": note: 1 file name is built at run time");
  })) << ::testing::PrintToString(lines);
  // No label *a exists in this script, yet the string that names it is no error: the value
  // reaching goto is not checked the way a literal target is. The unchecked picture name does not
  // count as an error or warning either.
  EXPECT_EQ(CountProblems(result).errors, 0);
  EXPECT_EQ(CountProblems(result).warnings, 0);
}

// One error and one warning are enough to see both severities and their totals. The searches are
// for exact text, so the order of the keys and the spaces between them are part of what is tested.
TEST(Checker, JsonHoldsEveryProblemAndTheSummary) {
  const CheckResult result = Check(Start("goto *x\nwait 1,2\n"));
  const std::string json = FormatJson(result, "game");
  EXPECT_NE(json.find("{\"file\": \"game/0.txt\", \"line\": 4, \"column\": 6, \"severity\": "
                      "\"error\", \"message\": \"no label *x;"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"severity\": \"warning\""), std::string::npos) << json;
  // Only the script counts as a file, although three assets lie beside it. The six lines are the
  // three from Start, the two given here and the closing end.
  EXPECT_NE(json.find("\"summary\": {\"errors\": 1, \"warnings\": 1, \"notes\": 0, \"files\": 1, "
                      "\"lines\": 6}"),
            std::string::npos)
      << json;
}

}  // namespace
}  // namespace mavelt::test
