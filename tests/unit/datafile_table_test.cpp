// The table-file commands: csvopen, csvread, csvwrite, csveof, csvclose.

#include "core/script.h"
#include "interpreter_test_util.h"

namespace mavelt::test {
namespace {

// A file that cannot be read gives the text "<missing>", so it fails a comparison visibly and
// stays distinct from a file that exists but is empty.
std::string FileText(TestGame& g, const std::string& name) {
  auto data = g.memory()->ReadAll(name);
  return data ? std::string(data->begin(), data->end()) : "<missing>";
}

// XOR with a single key byte undoes itself, so the same helper builds both the coded input files
// and the bytes expected from a coded write. It works on bytes, so text must go through Sjis
// first.
std::string Coded(std::string bytes) {
  for (char& c : bytes) c = static_cast<char>(static_cast<uint8_t>(c) ^ kSceneDatKey);
  return bytes;
}

TEST(DataFileTable, WritesLinesThatReadBack) {
  TestGame g(TestGame::kInMemory);
  // Each kind of argument is written once: literals, an expression (%1 is 6, so %1+1 writes 7), a
  // number alias, a string alias and a negative number. One csvread then takes all seven fields
  // across three lines.
  RunOk(g, "numalias score,42\nstralias hero,\"勇者\"\n",
        "mov %1,6\n"
        "csvopen \"t.csv\",\"w\"\n"
        "csvwrite \"a\",%1+1,\"日本ソ\"\n"
        "csvwrite score,hero,-3\n"
        "csvwrite \"last\"\n"
        "csvclose\n"
        "csvopen \"t.csv\",\"r\"\n"
        "csvread $10,%11,$12,%13,$14,%15,$16\n"
        "csvclose\nend\n");
  // Lines separated by CR LF, none after the last.
  EXPECT_EQ(FileText(g, "t.csv"), Sjis("a,7,日本ソ\r\n42,勇者,-3\r\nlast"));
  EXPECT_EQ(g.Str(10), "a");
  EXPECT_EQ(g.Num(11), 7);
  EXPECT_EQ(g.Str(12), "日本ソ");
  EXPECT_EQ(g.Num(13), 42);
  EXPECT_EQ(g.Str(14), "勇者");
  EXPECT_EQ(g.Num(15), -3);
  EXPECT_EQ(g.Str(16), "last");
}

TEST(DataFileTable, CodedFilesAreKeyedByteByByte) {
  TestGame g(TestGame::kInMemory);
  RunOk(g, "",
        "csvopen \"c.dat\",\"wc\"\n"
        "csvwrite \"表ソ\",12\n"
        "csvwrite \"x\"\n"
        "csvclose\n"
        // The mode stays coded when the next one names none.
        "csvopen \"c.dat\",\"rc\"\ncsvread $1,%2,$3\ncsvclose\n"
        "csvopen \"c.dat\",\"?\"\ncsvread $4\ncsvclose\nend\n");
  // Commas and line ends are keyed along with the text, since Coded runs over the whole expected
  // file.
  EXPECT_EQ(FileText(g, "c.dat"), Coded(Sjis("表ソ,12\r\nx")));
  EXPECT_EQ(g.Str(1), "表ソ");
  EXPECT_EQ(g.Num(2), 12);
  EXPECT_EQ(g.Str(3), "x");
  // The "?" open names neither reading nor coding, so this value arrives only if that open both
  // reads and decodes.
  EXPECT_EQ(g.Str(4), "表ソ");
}

TEST(DataFileTable, FieldsRunThroughTheWholeFile) {
  struct Case {
    const char* name;
    std::string file;
    const char* reads;
    const char* variable;
    // The long-field cases point into fullField and keptField, so those strings must be declared
    // before the table and outlive it.
    const char* expected;
  };
  const std::string longField(600, 'y');
  const std::string fullField(515, 'x');
  const std::string keptField(515, 'y');
  // In the first case the first csvread takes a and b, and the second takes c. A reader that
  // skipped to the next line would give d instead. Of the 600-byte field 515 bytes are kept and
  // the other 85 are consumed, which leaves z as the next field.
  const Case cases[] = {
      {"a line end is only a field end", "a,b,c\nd", "csvread $1,$2\ncsvread $3", "$3", "c"},
      {"the next read goes on after the line", "a,b,c\nd", "csvread $1,$2,$3,$4", "$4", "d"},
      {"quotes mean nothing", "\"x,y\"", "csvread $1,$2", "$2", "y\""},
      {"carriage returns are dropped", "a\r\nb", "csvread $1", "$1", "a"},
      {"number with a tail", "12abc", "csvread %1", "%1", "12"},
      {"number between blanks", " 7 ,", "csvread %1", "%1", "7"},
      {"empty number", ",", "csvread %1", "%1", "0"},
      {"number without digits", "abc", "csvread %1", "%1", "0"},
      {"past the end", "a", "csvread $1,$2", "$2", ""},
      {"a 515-byte field is read whole", fullField + ",z", "csvread $1", "$1", fullField.c_str()},
      {"a longer field keeps 515 bytes", longField + ",z", "csvread $1", "$1", keptField.c_str()},
      {"and the next field stays next", longField + ",z", "csvread $1,$2", "$2", "z"},
  };
  for (const Case& c : cases) {
    TestGame g(TestGame::kInMemory);
    g.Write("f.csv", c.file);
    RunOk(g, "", std::string("csvopen \"f.csv\",\"r\"\n") + c.reads + "\nend\n");
    EXPECT_EQ(VariableText(g, c.variable), c.expected) << c.name;
  }
}

TEST(DataFileTable, TrailBytesThatLookLikeSeparatorsStayInTheirCharacter) {
  // In coded mode a decoded trail byte is never taken for a comma or line feed; uncoded,
  // Shift-JIS trail bytes cannot be either, so the coded file is the one to check.
  TestGame g(TestGame::kInMemory);
  // Both characters end in the byte 0x5C in Shift-JIS. The comma is keyed too, so the reader must
  // decode before it can find the separator.
  g.Write("k.dat", Coded(Sjis("ソ表") + ",2"));
  RunOk(g, "", "csvopen \"k.dat\",\"rc\"\ncsvread $1,%2\nend\n");
  EXPECT_EQ(g.Str(1), "ソ表");
  EXPECT_EQ(g.Num(2), 2);
}

TEST(DataFileTable, EndOfFileIsSeenOnlyOnceAReadRanIntoIt) {
  struct Case {
    const char* line;
    const char* variable;
    const char* expected;
  };
  // In "a,b\n" the field b stops at the line feed, so the end is not yet seen and csveof gives 0;
  // a third read runs into it and gives 1. In "a,b" reading b itself meets the end. With no file
  // open csveof gives 0, and closing twice lets the script go on to mov.
  for (const Case& c : std::initializer_list<Case>{
           {"csvopen \"lf.csv\",\"r\":csvread $1,$2:csveof %9", "%9", "0"},
           {"csvopen \"lf.csv\",\"r\":csvread $1,$2:csvread $3:csveof %9", "%9", "1"},
           {"csvopen \"lf.csv\",\"r\":csvread $1,$2:csvread %3:csveof %9", "%3", "0"},
           {"csvopen \"nolf.csv\",\"r\":csvread $1,$2:csveof %9", "%9", "1"},
           {"csveof %9", "%9", "0"},
           {"csvclose:csvclose:mov %9,5", "%9", "5"},
       }) {
    TestGame g(TestGame::kInMemory);
    g.Write("lf.csv", "a,b\n");
    g.Write("nolf.csv", "a,b");
    RunOk(g, "", std::string(c.line) + "\nend\n");
    EXPECT_EQ(VariableText(g, c.variable), c.expected) << c.line;
  }
}

TEST(DataFileTable, ReadsApplyTheValueLimits) {
  TestGame g(TestGame::kInMemory);
  g.Write("n.csv", "250");
  // The limit for %1 is 0 to 100, so the 250 in the file is stored as 100.
  RunOk(g, "intlimit 1,0,100\n", "csvopen \"n.csv\",\"r\"\ncsvread %1\nend\n");
  EXPECT_EQ(g.Num(1), 100);
}

TEST(DataFileTable, AnUnclosedFileIsWrittenAtTheEndAndAtAReset) {
  TestGame g(TestGame::kInMemory);
  RunOk(g, "", "csvopen \"e.csv\",\"w\"\ncsvwrite \"kept\"\nend\n");
  EXPECT_EQ(FileText(g, "e.csv"), "kept");

  // %200 keeps its value over the reset and sends the second pass to *after. The reset must also
  // close the file, or the second csvopen would end in the box for two open files.
  TestGame r(TestGame::kInMemory);
  RunOk(r, "",
        "if %200 == 1 goto *after\n"
        "mov %200,1\ncsvopen \"r.csv\",\"w\"\ncsvwrite \"before\"\nreset\n"
        "*after\ncsvopen \"r.csv\",\"r\"\ncsvread $1\nend\n");
  EXPECT_EQ(r.Str(1), "before");
}

TEST(DataFileTable, Errors) {
  // The rows hold definition text, script, box title and message. The two wrong-argument cases for
  // csvread and csvwrite open a file first, so their box cannot be the one for no open file.
  for (const ErrorCase& c : std::initializer_list<ErrorCase>{
           {"", "csvopen \"a\",\"w\"\ncsvopen \"b\",\"w\"\n", "エラー",
            "CSVファイルを二つ同時に開こうとしました。"},
           {"", "csvopen \"missing.csv\",\"r\"\n", "エラー", "csvファイルが開けません。"},
           {"", "csvopen \"..\\up.csv\",\"w\"\n", "エラー", "csvファイルが開けません。"},
           {"", "csvread $1\n", "エラー", "csvファイルを開いていません。"},
           {"", "csvwrite 1\n", "エラー", "csvファイルを開いていません。"},
           {"", "csvopen \"a\",\"w\"\ncsvread ?1[0]\n", "エラー",
            "csvreadの指定が間違っています。"},
           {"", "csvopen \"a\",\"w\"\ncsvwrite nosuchalias\n", "エラー",
            "csvwriteの指定が間違っています。"},
           {"", "csveof $1\n", "構文エラー", "csveofの第一引数は数字変数です。"},
       }) {
    ExpectErrorBox(c);
  }
}

}  // namespace
}  // namespace mavelt::test
