// Loading the script buffer, its header, the file end table and the label table.

#include <gtest/gtest.h>

#include <string>

#include "core/script.h"
#include "core/startup.h"
#include "platform/posix/posix_files.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

// Reads the script files with no engine, run or label table, so the tests can check the raw layout
// of the buffer. Conditions that stop a game at startup, such as a folder without a script, do not
// stop this call.
Script Load(TestGame& g) {
  PosixFiles files(g.dir());
  Script s;
  LoadScriptFrom(files, s);
  return s;
}

// XOR with one byte is its own inverse, so the loader gets the plain text back by applying the
// same key. A test must pair each file name with its own key.
std::string Scramble(const std::string& text, uint8_t key) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(static_cast<uint8_t>(c) ^ key);
  return out;
}

// Each number from 0 to 99 adds one line feed, whether its file exists or not. File 0 is therefore
// position 0, "ab" takes 1 and 2 with its line feed at 3, missing file 2 is position 4, and "cd\n"
// starts at 5 with its added line feed at 8. Files 4 to 99 give the last 96 bytes.
TEST(ScriptLoader, FilesOneAndThreeLayOutWithTheirLineFeeds) {
  TestGame g;
  g.Write("1.txt", "ab");
  g.Write("3.txt", "cd\n");
  Script s = Load(g);
  std::string expected = "\nab\n\ncd\n\n" + std::string(96, '\n');
  EXPECT_EQ(s.buffer, expected);
  EXPECT_EQ(s.length, static_cast<int32_t>(expected.size()));
  // An end is the position of the line feed added behind a file, so a missing file's end is its
  // single line feed.
  EXPECT_EQ(s.fileEnds[0], 0);
  EXPECT_EQ(s.fileEnds[1], 3);
  EXPECT_EQ(s.fileEnds[2], 4);
  EXPECT_EQ(s.fileEnds[3], 8);
  EXPECT_TRUE(s.textSource);
  // The first byte of 3.txt's text is file 3, line 1; the byte behind its first line feed line 2.
  EXPECT_EQ(PositionToFileLine(s, 5).file, 3);
  EXPECT_EQ(PositionToFileLine(s, 5).line, 1);
  EXPECT_EQ(PositionToFileLine(s, 8).line, 2);
}

// A carriage return is dropped just before a line feed; the one between b and c stays. The last
// two of the seven compared bytes are the line feeds added for file 0 and for missing file 1,
// which shows that nothing behind the Ctrl-Z came through.
TEST(ScriptLoader, TextModeReadingFoldsCrLfAndStopsAtCtrlZ) {
  TestGame g;
  g.Write("0.txt",
          "a\r\nb\rc\x1a"
          "ignored");
  Script s = Load(g);
  EXPECT_EQ(s.buffer.substr(0, 7), "a\nb\rc\n\n");
}

TEST(ScriptLoader, PlainNumberIsReadBeforeLeadingZeroName) {
  TestGame g;
  g.Write("0.txt", "zero");
  g.Write("5.txt", "five");
  g.Write("05.txt", "oh-five");
  g.Write("06.txt", "oh-six");
  Script s = Load(g);
  EXPECT_NE(s.buffer.find("five"), std::string::npos);
  EXPECT_EQ(s.buffer.find("oh-five"), std::string::npos);
  EXPECT_NE(s.buffer.find("oh-six"), std::string::npos);
}

TEST(ScriptLoader, SourceChoiceOrder) {
  {
    TestGame g;  // text files win over a scrambled file
    g.Write("0.txt", "text");
    g.Write("mvscene.dat", Scramble("dat", kSceneDatKey));
    EXPECT_EQ(Load(g).buffer.substr(0, 4), "text");
  }
  {
    TestGame g;  // zat before dat, with its own key, carriage returns kept
    g.Write("mvscene.zat", Scramble("zat\r\n", kSceneZatKey));
    g.Write("mvscene.dat", Scramble("dat", kSceneDatKey));
    Script s = Load(g);
    // A scrambled source is one block with a single line feed added at its end, not one for each
    // of a hundred numbers.
    EXPECT_EQ(s.buffer, "zat\r\n\n");
    EXPECT_FALSE(s.textSource);
    // There are no file borders to record here. With entry 98 at 0 and the sentinel in entry 99, a
    // position behind 0 such as 4 is placed in file 99, while position 0 itself still counts as
    // file 0.
    EXPECT_EQ(s.fileEnds[98], 0);
    EXPECT_EQ(s.fileEnds[99], kLastFileEndSentinel);
    EXPECT_EQ(PositionToFileLine(s, 0).file, 0);
    EXPECT_EQ(PositionToFileLine(s, 4).file, 99);
  }
  {
    TestGame g;
    g.Write("mvscene.dat", Scramble("dat", kSceneDatKey));
    EXPECT_EQ(Load(g).buffer, "dat\n");
  }
  {
    TestGame g;  // nothing at all: only the appended line feeds
    // An empty folder is no error at this level; the error box for it comes from a full run.
    EXPECT_EQ(Load(g).buffer, std::string(100, '\n'));
  }
}

// A script saved in UTF-8 is recognised and converted; Shift-JIS text is kept byte for byte.
struct EncodingCase {
  const char* name;
  std::string bytes;     // 0.txt as written
  std::string expected;  // the start of the buffer (Shift-JIS)
};

// googletest finds this overload by argument type and prints the name in place of the raw bytes of
// the struct.
void PrintTo(const EncodingCase& c, std::ostream* os) {
  *os << c.name;
}

class ScriptEncodings : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(ScriptEncodings, LoadAsShiftJis) {
  const EncodingCase& c = GetParam();
  TestGame g;
  g.Write("0.txt", c.bytes);
  // Compares as many bytes as the case expects, because the line feeds of the other file numbers
  // follow the text.
  EXPECT_EQ(Load(g).buffer.substr(0, c.expected.size()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptEncodings,
    ::testing::Values(
        EncodingCase{"ShiftJisKept", Sjis("あいう\n"), Sjis("あいう\n")},
        EncodingCase{"Utf8Converted", "あいう\n", Sjis("あいう\n")},
        EncodingCase{"ByteOrderMarkDropped",
                     "\xEF\xBB\xBF"
                     "end\n",
                     "end\n"},
        EncodingCase{"Utf8WithCrLf", "「か」\r\nend\r\n", Sjis("「か」\nend\n")},
        // E3 81 82 E3 81 84 (あい in UTF-8) also pairs up as Shift-JIS: read as UTF-8.
        EncodingCase{"Utf8ThatPairsAsShiftJis", "あい", Sjis("あい")},
        // Half-width katakana in Shift-JIS that is valid UTF-8 (U+07FD) stays Shift-JIS.
        EncodingCase{"HalfWidthKanaKept", "\xDF\xBD\n", "\xDF\xBD\n"},
        EncodingCase{"PlainAscii", "end\n", "end\n"}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) {
      // googletest appends this to the test's name, so it must be unique within the table and made
      // of letters, digits and underscores.
      return std::string(info.param.name);
    });

TEST(ScriptLoader, Utf8ScriptRunsWithOneWarningKeptInTheOutcome) {
  TestGame g;
  g.Write("0.txt", "*define\ngame\n*start\nmov $0,\"漢字\"\nend\n");
  // The capture has to begin before the run. Comparing the whole captured text, not searching in
  // it, is what proves that the warning is printed once and nothing else is.
  testing::internal::CaptureStderr();
  EXPECT_EQ(g.Run(), 0) << g.errorText();
  const char* warning = "0.txt is written in UTF-8; converted to Shift-JIS at load";
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("mavelt: warning: ") + warning + "\n");
  EXPECT_EQ(g.outcome().warnings, std::vector<std::string>{warning});
  EXPECT_EQ(g.Str(0), "漢字");
}

// UTF-16 of a text, little- or big-endian, with or without a byte-order mark.
std::string Utf16(const std::u16string& text, bool little, bool mark) {
  std::string out;
  std::u16string all = mark ? u"\uFEFF" + text : text;
  for (char16_t c : all) {
    // The letter e (U+0065) becomes 65 00 in little-endian and 00 65 in big-endian. The braces
    // build a string of exactly two characters, so a zero byte is kept.
    char lo = static_cast<char>(c & 0xFF);
    char hi = static_cast<char>(c >> 8);
    out += little ? std::string{lo, hi} : std::string{hi, lo};
  }
  return out;
}

struct OtherEncodingCase {
  const char* name;
  std::string bytes;
  const char* encoding;
};

void PrintTo(const OtherEncodingCase& c, std::ostream* os) {
  *os << c.name;
}

class OtherEncodings : public ::testing::TestWithParam<OtherEncodingCase> {};

// Before, such a file ran as bytes with NULs in them and the game stopped on a missing *define.
TEST_P(OtherEncodings, RefusedWithABoxNamingTheEncoding) {
  const OtherEncodingCase& c = GetParam();
  TestGame g;
  // File 0 is plain ASCII and valid, so the message has to name the file at fault, 2.txt, and not
  // the first one read.
  g.Write("0.txt", "*define\ngame\n*start\n");
  g.Write("2.txt", c.bytes);
  EXPECT_EQ(g.Run(), 1);
  EXPECT_EQ(g.errorTitle(), "スクリプトエラー");
  EXPECT_EQ(g.errorMessage(),
            std::string("2.txtは") + c.encoding +
                "で書かれています。スクリプトはShift-JISかUTF-8で保存してください。");
}

const std::u16string kWideScript = u"*define\ngame\n*start\nこんにちは@\nend\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, OtherEncodings,
    ::testing::Values(
        OtherEncodingCase{"Utf16LittleEndianWithMark", Utf16(kWideScript, true, true), "UTF-16LE"},
        OtherEncodingCase{"Utf16BigEndianWithMark", Utf16(kWideScript, false, true), "UTF-16BE"},
        OtherEncodingCase{"Utf16LittleEndianWithoutMark", Utf16(kWideScript, true, false),
                          "UTF-16LE"},
        OtherEncodingCase{"Utf16BigEndianWithoutMark", Utf16(kWideScript, false, false),
                          "UTF-16BE"},
        OtherEncodingCase{"Utf32LittleEndian", std::string("\xFF\xFE\0\0e\0\0\0", 8), "UTF-32LE"},
        // 日本語の in EUC-JP: no Shift-JIS text.
        OtherEncodingCase{"EucJp", "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE@\n", "EUC-JP"},
        // こんにちは in EUC-JP, whose bytes also pair up as Shift-JIS.
        OtherEncodingCase{"EucJpThatPairsAsShiftJis", "\xA4\xB3\xA4\xF3\xA4\xCB\xA4\xC1\xA4\xCF@\n",
                          "EUC-JP"}),
    [](const ::testing::TestParamInfo<OtherEncodingCase>& info) {
      return std::string(info.param.name);
    });

TEST(ScriptLoader, AStrayNulInAShiftJisScriptIsNoOtherEncoding) {
  TestGame g;
  constexpr char kScript[] = "*define\ngame\n*start\nmov %0,1\nend\n;\0\n";
  // The explicit length carries the NUL inside the array into the file and leaves out the
  // terminator; built from the bare pointer, the string would end at the NUL.
  g.Write("0.txt", std::string(kScript, sizeof(kScript) - 1));
  EXPECT_EQ(g.Run(), 0) << g.errorText();
  EXPECT_EQ(g.Num(0), 1);
}

TEST(ScriptLoader, Utf8CharacterWithoutShiftJisFormIsAnErrorBoxNamingFileAndLine) {
  TestGame g;
  g.Write("0.txt", "*define\ngame\n*start\n");
  g.Write("1.txt", "; a comment\nmov $0,\"😀\"\nend\n");
  EXPECT_EQ(g.Run(), 1);
  EXPECT_EQ(g.errorTitle(), "スクリプトエラー");
  EXPECT_EQ(g.errorMessage(),
            "1.txtはUTF-8で書かれていますが、2行目の文字（U+1F600）はShift-JISで書けません。");
  // The text is the bare message, without the blank line and further text that ReportFatalError
  // puts behind a message.
  EXPECT_EQ(g.errorText(), g.errorMessage());
}

TEST(ScriptLoader, FolderWithoutScriptSaysWhichNamesWereLookedFor) {
  TestGame g;
  g.Write("readme.txt", "not a script");
  EXPECT_EQ(g.Run(), 1);
  EXPECT_EQ(g.errorTitle(), "スクリプトエラー");
  EXPECT_EQ(g.errorMessage(),
            "スクリプトファイルがありません。探した名前：0.txt～99.txt、00.txt～09.txt、"
            "mvscene.zat、mvscene.dat");
}

struct HeaderCase {
  const char* name;
  const char* firstLine;
  int width;
  int height;
  int firstGlobal;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
  *os << c.name << " (\"" << c.firstLine << "\")";
}

class ScriptHeaders : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ScriptHeaders, GiveScreenAndBorder) {
  const HeaderCase& c = GetParam();
  Script s;
  // The header is read from the buffer alone, so no files, file ends or labels are needed.
  s.buffer = std::string(c.firstLine) + "\n";
  ScriptHeader h = ReadScriptHeader(s, kDefaultFirstGlobal);
  EXPECT_EQ(h.screenWidth, c.width) << c.firstLine;
  EXPECT_EQ(h.screenHeight, c.height) << c.firstLine;
  EXPECT_EQ(h.firstGlobal, c.firstGlobal) << c.firstLine;
}

// What a line does not set stays at 640 by 480 and the border passed in. A value counts at the
// start of the line or behind a recognised mode: ";mode800,value500" gives 800, 600 and 500, but
// in ";mode640,value500" the mode is not recognised and the border stays 200. Digits are read as
// far as they go, so "-12x" gives -12 and "x" gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptHeaders,
    ::testing::Values(HeaderCase{"Mode800", ";mode800", 800, 600, 200},
                      HeaderCase{"Mode400", ";mode400", 400, 300, 200},
                      HeaderCase{"Mode320", ";mode320", 320, 240, 200},
                      HeaderCase{"UpperCaseModeIgnored", ";MODE800", 640, 480, 200},
                      HeaderCase{"BlankBeforeModeIgnored", "; mode800", 640, 480, 200},
                      HeaderCase{"ModeThenValue", ";mode800,value500", 800, 600, 500},
                      HeaderCase{"ValueAlone", ";value300", 640, 480, 300},
                      HeaderCase{"ValueReadLikeAtoi", ";value -12x", 640, 480, -12},
                      HeaderCase{"ValueWithoutDigitsIsZero", ";valuex", 640, 480, 0},
                      HeaderCase{"CommaValueWithoutModeIgnored", ",value500", 640, 480, 200},
                      HeaderCase{"UnknownModeHidesValue", ";mode640,value500", 640, 480, 200}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(ScriptLoader, LabelsAreFoundInAnyCaseAtTheirPositions) {
  TestGame g;
  g.Write("0.txt", "*define\ngame\n*START\n  *lbl mov %0,1\nx *notalabel\n\t*tabbed\n");
  PosixFiles files(g.dir());
  HeadlessPlatform host(files, {});
  Engine engine(host.platform());
  LoadScript(engine);
  // The table is built from the loaded buffer, so LoadScript must come first.
  BuildLabelTable(engine);
  const Script& s = engine.interp.script;
  // A label's position is where running goes on behind its name: the start of the next line,
  // indentation included, for *START, and the statement after the blank for *lbl. Blanks or tabs
  // may stand before the asterisk, but other text there, as in "x *notalabel", makes it no label.
  EXPECT_EQ(FindLabel(s, "start"), static_cast<int32_t>(s.buffer.find("  *lbl")));
  EXPECT_EQ(FindLabel(s, "Start"), FindLabel(s, "start"));
  EXPECT_EQ(FindLabel(s, "lbl"), static_cast<int32_t>(s.buffer.find("mov")));
  EXPECT_EQ(FindLabel(s, "notalabel"), -1);
  EXPECT_GE(FindLabel(s, "tabbed"), 0);
  EXPECT_EQ(FindLabel(s, "missing"), -1);
}

TEST(ScriptLoader, LabelTableEndsAtANulInsideALine) {
  TestGame g;
  const char text[] = "*define\ngame\n*start\n; a\0b\n*after\n";
  g.Write("0.txt", std::string(text, sizeof(text) - 1));
  PosixFiles files(g.dir());
  HeadlessPlatform host(files, {});
  Engine engine(host.platform());
  LoadScript(engine);
  BuildLabelTable(engine);
  const Script& s = engine.interp.script;
  EXPECT_GE(FindLabel(s, "start"), 0);
  // The scan for labels stops at the NUL in the comment line, so *after is unknown although its
  // bytes are in the file.
  EXPECT_EQ(FindLabel(s, "after"), -1);
  EXPECT_EQ(engine.interp.position, 0);
}

TEST(ScriptLoader, ModeHeaderSizesTheScreen) {
  TestGame g;
  g.Write("0.txt", ";mode800\n*define\ngame\n*start\nend\n");
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.engine().graphics.screenSurface.width, 800);
  EXPECT_EQ(g.engine().graphics.screenSurface.height, 600);
  EXPECT_EQ(g.host().frameWidth(), 800);
}

TEST(ScriptLoader, FullLabelTableIsAnError) {
  TestGame g;
  std::string script = "*define\ngame\n*start\nend\n";
  // Together with *define and *start this declares two labels more than kMaxLabels, so the test
  // shows that overflow is refused but not the exact count at which it begins.
  for (int i = 0; i < kMaxLabels; ++i) script += "*l" + std::to_string(i) + "\n";
  g.Write("0.txt", script);
  EXPECT_EQ(g.Run(), 1);
  EXPECT_EQ(g.errorTitle(), "エラー");
}

TEST(Startup, SecondInstanceOfTheSameGameIsRefused) {
  TestGame g;
  g.Script("", "end\n");
  PosixFiles files(g.dir());
  HeadlessPlatform host(files, {});
  Engine first(host.platform());
  // The lock is taken by an engine on the same folder that never runs its script. It holds between
  // two engines of one process, and it must be released before the last run can succeed.
  ASSERT_TRUE(AcquireInstanceLock(first));
  // Refused like any error box: exit code 1, as the dump's "error" says.
  EXPECT_EQ(g.Run(), 1);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::Error);
  EXPECT_EQ(g.errorTitle(), "起動エラー");
  EXPECT_EQ(g.errorMessage(), "同時に二つ実行しないでください");
  ReleaseInstanceLock(first);
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
}

// The nine bytes are compared at the start of each line: text behind them does no harm, while a
// leading blank or a missing last letter leaves the setting at 0.
TEST(Startup, ConfigCdFadeOffComparesTheFirstNineBytes) {
  struct Case {
    const char* config;
    int expected;
  } cases[] = {
      {"cdfadeoff\n", 1}, {"x\ncdfadeoffXYZ\n", 1}, {" cdfadeoff\n", 0}, {"cdfadeof\n", 0}};
  for (const Case& c : cases) {
    TestGame g;
    g.Script("", "end\n");
    g.Write("config.txt", c.config);
    g.Run();
    EXPECT_EQ(g.engine().settings.cdFadeOff, c.expected) << c.config;
  }
}

}  // namespace
}  // namespace mavelt::test
