// Message boxes, the input dialog and the text field, answered by the headless input script.

#include "interpreter_test_util.h"

namespace mavelt::test {
namespace {

// Runs start lines with the timed input; the run must end normally.
void RunWithInput(TestGame& g, const std::string& start, const std::string& input) {
  g.Script("", start + "\nend\n");
  // ASSERT_EQ returns from this helper only. After a failed run the calling test still goes on to
  // its own checks.
  ASSERT_EQ(g.Run(input), 0) << g.errorTitle() << ": " << g.errorMessage();
}

// Lists the boxes in the order they were shown, as "title|text" in UTF-8, so that one comparison
// covers number, order and wording.
std::vector<std::string> BoxTexts(TestGame& g) {
  std::vector<std::string> texts;
  for (const ShownBox& b : g.host().shownBoxes()) texts.push_back(Utf8(b.title + "|" + b.text));
  return texts;
}

// Yes and ok give 1, no and cancel give 0. The mesbox row sets %1 to 7 beforehand to show that
// this command writes no result, and its empty input shows that the box does not hold up a
// headless run.
TEST(DataFileDialogs, MessageBoxesGiveTheirButtons) {
  struct Case {
    const char* line;
    const char* input;
    int expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"yesnobox %1,\"q\",\"t\"", "10 answer yes\n", 1},
           {"yesnobox %1,\"q\",\"t\"", "10 answer no\n", 0},
           {"okcancelbox %1,\"q\",\"t\"", "10 answer ok\n", 1},
           {"okcancelbox %1,\"q\",\"t\"", "10 answer cancel\n", 0},
           {"mov %1,7:mesbox \"本文\",\"題\"", "", 7},
       }) {
    TestGame g(TestGame::kInMemory);
    RunWithInput(g, c.line, c.input);
    EXPECT_EQ(g.Num(1), c.expected) << c.line << " / " << c.input;
  }
  TestGame g(TestGame::kInMemory);
  // The command takes the text first and the title second, while the recorded entry puts the title
  // in front.
  RunWithInput(g, "mesbox \"本文\",\"題\"", "");
  EXPECT_EQ(BoxTexts(g), std::vector<std::string>{"題|本文"});
}

// A refused entry keeps the dialog going, so rows with two answers expect the second one: with a
// maximum of 3, "abcd" is turned down and "abc" is stored. Cancel without a default is passed over
// in the same way, and the later "ok" is stored as ordinary text. The empty number starts from 5,
// so the expected 0 was really written.
TEST(DataFileDialogs, TheInputDialogChecksWhatIsEntered) {
  struct Case {
    const char* name;
    const char* line;
    const char* input;
    const char* variable;
    const char* expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"text", "inputstr $1,\"名前\",10,0", "10 answer 太郎\n", "$1", "太郎"},
           {"too long, then short enough", "inputstr $1,\"p\",3,0",
            "10 answer abcd\n20 answer abc\n", "$1", "abc"},
           {"empty is refused", "inputstr $1,\"p\",3,0", "10 answer   \n", "$1", ""},
           {"full width only", "inputstr $1,\"p\",20,1", "10 answer aあ\n20 answer ああ\n", "$1",
            "ああ"},
           {"a maximum below -1 takes any length", "inputstr $1,\"p\",-5,0",
            "10 answer abcdefghijkl\n", "$1", "abcdefghijkl"},
           {"maximum -1 is numeric entry, kept as text", "inputstr $1,\"p\",-1,0",
            "10 answer 12x\n20 answer -12\n", "$1", "-12"},
           {"cancel without a default does nothing", "inputstr $1,\"p\",9,0",
            "10 answer cancel\n20 answer ok\n", "$1", "ok"},
           {"cancel gives the default back", "input $1,\"p\",\"既定\",9,0", "10 answer cancel\n",
            "$1", "既定"},
           {"no answer takes the default", "input $1,\"p\",\"既定\",9,0", "", "$1", "既定"},
           {"sizes may follow", "input $1,\"p\",\"d\",9,0,300,80,200,20", "10 answer e\n", "$1",
            "e"},
           {"a number", "inputnum %1,\"数\"", "10 answer 1a\n20 answer -42\n", "%1", "-42"},
           {"an empty number is 0", "mov %1,5:inputnum %1,\"数\",300,80,200,20", "10 answer \"\"\n",
            "%1", "0"},
       }) {
    TestGame g(TestGame::kInMemory);
    g.Script("", std::string(c.line) + "\nend\n");
    // Run is called directly, not through RunWithInput, because one row is expected not to reach
    // its end command.
    g.Run(c.input);
    // The row is picked by its name, so the name here and in the table must stay the same.
    if (std::string(c.name) == "empty is refused") {
      // A refused entry with no answer left can never be finished: the run ends as idle.
      EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::Idle) << c.name;
      continue;
    }
    ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << c.name << ": " << g.errorMessage();
    EXPECT_EQ(VariableText(g, c.variable), c.expected) << c.name;
  }
}

// Five answers serve five entry dialogs: "abcde" is over the maximum of 4, "xy" is not full width
// and "ああ" is taken; then "x" is no number and 5 is. Each of the three refusals adds its own box
// and brings the dialog back, which makes eight entries. The refusal boxes use up no answer.
TEST(DataFileDialogs, RefusalsShowTheirMessageInADialogOfTheirOwnTitle) {
  TestGame g(TestGame::kInMemory);
  RunWithInput(g, "inputstr $1,\"p\",4,1:inputnum %2,\"n\"",
               "10 answer abcde\n20 answer xy\n30 answer ああ\n40 answer x\n50 answer 5\n");
  EXPECT_EQ(BoxTexts(g), (std::vector<std::string>{
                             "文字列入力|p",
                             "文字列入力|文字列が長すぎます。",
                             "文字列入力|p",
                             "文字列入力|全て全角文字で入力してください。",
                             "文字列入力|p",
                             "数値入力|n",
                             "数値入力|数値を入力してください。",
                             "数値入力|n",
                         }));
  EXPECT_EQ(g.Str(1), "ああ");
  EXPECT_EQ(g.Num(2), 5);
}

TEST(DataFileDialogs, TheTextFieldEndsByTabEnterOrEscape) {
  struct Case {
    const char* name;
    const char* input;
    const char* text;
    int lastResult;
  };
  // The field opens with "ab" in it and typing goes on at its end. The getret behind it stores how
  // the field was left.
  const char* line = "mov $1,\"ab\":textfield $1,10,20,209,39,8,16,0:getret %2";
  // In the Escape row the first press clears "ab", the second clears the typed x, and the third
  // finds the field empty and ends it. In the last row code 32 is a typed space, so the text
  // becomes "abn ".
  for (const Case& c : std::initializer_list<Case>{
           {"Enter keeps the text", "10 char c\n20 key Return\n", "abc", 0},
           {"Tab gives lastResult 1", "10 key Tab\n", "ab", 1},
           {"Japanese is typed whole", "10 char 日\n20 key Backspace\n30 char 本\n40 key Return\n",
            "ab本", 0},
           {"Backspace takes a character", "10 key Backspace\n20 key Return\n", "a", 0},
           {"Escape empties, a second ends",
            "10 key Escape\n20 char x\n30 key Escape\n"
            "40 key Escape\n",
            "", 0},
           {"typed keys are not clicks or skips", "10 char n\n20 char 32\n30 key Return\n", "abn ",
            0},
       }) {
    TestGame g(TestGame::kInMemory);
    RunWithInput(g, line, c.input);
    EXPECT_EQ(g.Str(1), c.text) << c.name;
    EXPECT_EQ(g.Num(2), c.lastResult) << c.name;
    // Typed keys must not switch on skipping, and the field must be gone from the window once the
    // command has finished.
    EXPECT_EQ(g.engine().window.skipMode, 0) << c.name;
    EXPECT_EQ(g.host().chrome().textField(), nullptr) << c.name;
  }
}

TEST(DataFileDialogs, AFullWidthFieldRefusesOtherText) {
  TestGame g(TestGame::kInMemory);
  // Return at 20 ms is refused because of the x. Backspace removes it, and the second Return ends
  // the field: an empty text passes the full-width rule.
  RunWithInput(g, "textfield $1,0,0,99,19,8,16,1",
               "10 char x\n20 key Return\n30 answer ok\n40 key Backspace\n50 key Return\n");
  EXPECT_EQ(g.Str(1), "");
  EXPECT_EQ(BoxTexts(g), std::vector<std::string>{"文字列入力|全て全角文字で入力してください。"});
  const auto& shown = g.host().chrome().textFieldTexts();
  // Calling front() on an empty vector is undefined, so this check has to stop the test first.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "");
}

// Each row gives the command a variable of the wrong kind. The textfield row expects a different
// box title from the others.
TEST(DataFileDialogs, Errors) {
  for (const ErrorCase& c : std::initializer_list<ErrorCase>{
           {"", "yesnobox $1,\"a\",\"b\"\n", "構文エラー", "yesnoboxの引数は数字変数です。"},
           {"", "okcancelbox $1,\"a\",\"b\"\n", "構文エラー", "okcancelboxの引数は数字変数です。"},
           {"", "input %1,\"a\",\"b\",1,0\n", "構文エラー", "inputの第一引数は文字変数です。"},
           {"", "inputstr %1,\"a\",1,0\n", "構文エラー", "inputstrの第一引数は文字変数です。"},
           {"", "inputnum $1,\"a\"\n", "構文エラー", "inputnumの第一引数は数字変数です。"},
           {"", "textfield %1,0,0,9,9,8,16,0\n", "エラー",
            "textfield命令の第一引数は文字列変数です"},
       }) {
    ExpectErrorBox(c);
  }
}

}  // namespace
}  // namespace mavelt::test
