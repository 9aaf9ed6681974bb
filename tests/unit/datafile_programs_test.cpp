// Starting programs and documents (recorded headless, never run), the command-line splitter,
// and systemcall's words.

#include <unistd.h>

#include <filesystem>

#include "core/error_box.h"
#include "datafiles/programs.h"
#include "debug/state_dump.h"
#include "interpreter_test_util.h"
#include "platform/memory_files.h"
#include "platform/posix/posix_programs.h"

namespace mavelt::test {
namespace {

TEST(DataFilePrograms, CommandLinesSplitAsWindowsProgramsSplitThem) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  // Backslashes matter only before a quote: a\b\\c stays as it is, while in a\\"b c" the two
  // become one and the quote opens a quoted part. Inside quotes a doubled quote gives one quote,
  // "" alone is an empty argument, and an unclosed quote runs to the end.
  for (const Case& c : std::initializer_list<Case>{
           {"  tool.exe  a  b ", {"tool.exe", "a", "b"}},
           {"\"my tool\\x.exe\" \"two words\" c", {"my tool\\x.exe", "two words", "c"}},
           {"p a\\b\\\\c", {"p", "a\\b\\\\c"}},
           {"p \"a\\\"b\"", {"p", "a\"b"}},
           {"p a\\\\\"b c\"", {"p", "a\\b c"}},
           {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},
           {"p \"\"", {"p", ""}},
           {"p \"open", {"p", "open"}},
           {"", {}},
       }) {
    EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
  }
  // A two-byte character whose second byte is a backslash stays whole before a quote.
  const std::string so = Sjis("ソ");
  EXPECT_EQ(SplitCommandLine("p \"" + so + "\" x"), (std::vector<std::string>{"p", so, "x"}));
}

// A single letter before the colon is a drive, and a scheme cannot begin with a digit.
TEST(DataFilePrograms, AddressesAreToldFromFileNames) {
  EXPECT_TRUE(IsAddress("http://example.com/"));
  EXPECT_TRUE(IsAddress("mailto:someone@example.com"));
  EXPECT_FALSE(IsAddress("C:\\readme.txt"));
  EXPECT_FALSE(IsAddress("readme.txt"));
  EXPECT_FALSE(IsAddress("1http://x"));
}

TEST(DataFilePrograms, HeadlessRunsRecordWhatWouldBeStarted) {
  // Uses a game in a real folder, since the expected paths are built from its dir().
  TestGame g;
  g.Write("tools/setup.sh", "#!/bin/sh\n");
  g.Write("readme.txt", "read me");
  RunOk(g, "",
        "winexec \"tools\\setup.sh --lang 日本\",1\n"
        "winexec \"viewer page.html\",0\n"
        "winexec \"C:\\windows\\notepad.exe\",0\n"
        "winexec \"missing\\tool.exe\",0\n"
        "shell \"http://example.com/\"\n"
        "shell \"README.TXT\"\n"
        "shell \"..\\outside.txt\"\n"
        "shell \"nothing.txt\"\nend\n");
  // Eight calls leave four records. The tool in a missing folder, the C: path, the document
  // outside the game folder and the one that does not exist are absent. A bare program name such
  // as viewer is recorded as given, and README.TXT finds readme.txt.
  EXPECT_EQ(StartedPrograms(g), (std::vector<std::string>{
                            "run|" + g.dir() + "/tools/setup.sh|--lang|日本",
                            "run|viewer|page.html",
                            "open|http://example.com/",
                            "open|" + g.dir() + "/readme.txt",
                        }));
}

TEST(DataFilePrograms, TheDumpListsThem) {
  TestGame g(TestGame::kInMemory);
  RunOk(g, "", "winexec \"viewer a b\",0\nshell \"https://example.com/\"\nend\n");
  const std::string dump = DumpStateJson(g.engine());
  EXPECT_NE(dump.find("\"started\": [{\"program\": [\"viewer\", \"a\", \"b\"]}, "
                      "{\"open\": \"https://example.com/\"}]"),
            std::string::npos)
      << dump;
}

TEST(DataFilePrograms, SystemcallWords) {
  TestGame g(TestGame::kInMemory);
  // automode goes through the menu command, as the menu's own item does; windowerase hides
  // the text window until a click.
  g.Script("", "あいう\nsystemcall windowerase\nsystemcall automode\nwait 10\nend\n");
  // The click at 5000 ms is what lets the script go on; its own wait is only 10 ms, so a clock of
  // 5000 or more shows that windowerase really waited.
  ASSERT_EQ(g.Run("5000 click 10 10\n"), 0) << g.errorMessage();
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(g.engine().window.autoMode, 1);
  EXPECT_GE(g.host().NowMs(), 5000u);
  EXPECT_EQ(g.engine().interp.inSystemcall, 0);
  ExpectErrorBox(
      {"", "systemcall nosuchword\n", "エラー", "systemcall命令へのパラメータが間違っています。"});
  // savedlg needs its text and the comma behind it.
  TestGame e(TestGame::kInMemory);
  e.Script("", "systemcall savedlg\n");
  EXPECT_EQ(e.Run(), 1);
}

// A real start: the arguments reach the program as they are, with no shell between.
TEST(DataFilePrograms, ProgramsStartFromTheirArgumentVector) {
  // Must be a writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/mavelt-programs-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  const std::filesystem::path folder = pattern;
  PosixPrograms programs;
  // A shell would split this argument at the semicolon and expand $(x); here touch must create a
  // file with exactly that name.
  const int handle = programs.Start({"touch", "a;b $(x)", "c"}, folder.string(), false);
  ASSERT_GT(handle, 0);
  // Gives up after 500 rounds of 10 ms, about 5 seconds, so a hanging program fails the test
  // instead of blocking it.
  for (int i = 0; i < 500 && programs.Running(handle); ++i) usleep(10000);
  EXPECT_FALSE(programs.Running(handle));
  EXPECT_TRUE(std::filesystem::exists(folder / "a;b $(x)"));
  EXPECT_TRUE(std::filesystem::exists(folder / "c"));
  // A failed start returns 0; real handles are above it.
  EXPECT_EQ(programs.Start({"/no/such/program"}, folder.string(), false), 0);
  std::filesystem::remove_all(folder);
}

// The program started by winexec: it runs for a given number of polls.
class CountingPrograms final : public Programs {
 public:
  explicit CountingPrograms(int polls) : polls_(polls) {}
  int Start(const std::vector<std::string>& arguments, const std::string& folder,
            bool maximised) override {
    Record({StartedProgram::Kind::Program, arguments});
    return 1;
  }
  // Counts before comparing: with 4 polls the first three answers are true and the fourth is
  // false.
  bool Running(int handle) override { return ++asked_ < polls_; }
  bool Open(const std::string& target, const std::string& folder) override { return true; }
  int asked() const { return asked_; }

 private:
  int polls_;
  int asked_ = 0;
};

// An engine that has not run, whose winexec is called directly on a text.
struct WinexecProbe {
  // The host takes the files and the engine the host's platform, so the members must stay in this
  // order: built from first to last, destroyed in reverse.
  explicit WinexecProbe(int polls) : programs(polls), host(files, {}) {
    // Set before the engine is created from this platform.
    host.platform().programs = &programs;
    engine = std::make_unique<Engine>(host.platform());
  }
  void Run(const std::string& arguments) {
    // The buffer holds the arguments alone, so the handler starts reading at position 0 with no
    // command word before them.
    engine->interp.script.buffer = arguments;
    engine->interp.position = 0;
    engine->commands.Find("winexec")->handler(*engine);
  }
  MemoryFiles files;
  CountingPrograms programs;
  HeadlessPlatform host;
  std::unique_ptr<Engine> engine;
};

TEST(DataFilePrograms, AWaitEndsWhenTheProgramEndsOrSignals) {
  WinexecProbe ended(4);
  ended.Run("\"viewer\",1");
  EXPECT_EQ(ended.programs.asked(), 4);
  EXPECT_GE(ended.host.NowMs(), 20u);  // polled every 10 ms, the clock moving meanwhile

  WinexecProbe goOn(1000000);
  // The message is queued before the call, so the wait must end within a few polls, far short of
  // the million allowed.
  goOn.host.Post({static_cast<Msg>(0x400 + 10), 0, 0});
  goOn.Run("\"viewer\",1");
  EXPECT_LT(goOn.programs.asked(), 5);

  WinexecProbe quit(1000000);
  quit.host.Post({static_cast<Msg>(0x400 + 20), 0, 0});
  EXPECT_THROW(quit.Run("\"viewer\",1"), ProgramEnd);

  WinexecProbe noWait(1000000);
  noWait.Run("\"viewer\",0");
  // With 0 as the second argument the program is not polled even once.
  EXPECT_EQ(noWait.programs.asked(), 0);
}

}  // namespace
}  // namespace mavelt::test
