// How a run ends: the error box and the program's end are recorded where they happen and shown
// and shut down at the top of the run, once the stack has unwound.

#include <gtest/gtest.h>

#include <memory>

#include "core/error_box.h"
#include "debug/state_dump.h"
#include "platform/posix/posix_files.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

TEST(RunEnd, ReportingAnErrorOnlyRecordsTheBoxAndThrows) {
  TestGame g;
  g.Script("", "end\n");
  PosixFiles files(g.dir());
  HeadlessPlatform host(files, {});
  Engine engine(host.platform());
  EXPECT_THROW(ReportFatalError(engine, Sjis("エラー"), Sjis("壊れています")), FatalError);
  EXPECT_TRUE(host.shownBoxes().empty());
  EXPECT_FALSE(engine.window.destroyed);
  EXPECT_EQ(engine.outcome.exit, RunOutcome::Exit::Error);
  EXPECT_EQ(Utf8(engine.outcome.errorMessage), "壊れています");
  EXPECT_EQ(engine.outcome.errorText.rfind(Sjis("壊れています\n\n"), 0), 0u);
}

// At the top: standard error gets the box in UTF-8 with its place, then the box is shown and the
// window destroyed.
TEST(RunEnd, ErrorBoxIsPrintedShownAndFollowedByTheShutdown) {
  TestGame g;
  g.Script("", "mov %1,2\nfrobnicate\n");
  testing::internal::CaptureStderr();
  int code = g.Run();
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_NE(printed.find("mavelt: 構文エラー: 不正な命令\"frobnicate\"です。 (0.txt line:"),
            std::string::npos)
      << printed;
  ASSERT_EQ(g.host().shownBoxes().size(), 1u);
  EXPECT_EQ(Utf8(g.host().shownBoxes()[0].title), "構文エラー");
  EXPECT_EQ(g.host().shownBoxes()[0].text, g.outcome().errorText);
  EXPECT_TRUE(g.engine().window.destroyed);
}

// `end` and a confirmed close both unwind first; the destroy sequence then runs at the top and
// writes the persistent files.
TEST(RunEnd, EndAndConfirmedCloseDestroyTheWindowAtTheTop) {
  struct Case {
    const char* name;
    const char* script;
    const char* input;
  };
  const Case cases[] = {{"end", "end\n", ""}, {"close", "click\nend\n", "1000 close\n"}};
  for (const Case& c : cases) {
    TestGame g;
    g.Script("", c.script);
    EXPECT_EQ(g.Run(c.input), 0) << c.name;
    EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End) << c.name;
    EXPECT_TRUE(g.engine().window.destroyed) << c.name;
    EXPECT_TRUE(g.engine().platform.files->Exists("envdata")) << c.name;
  }
}

// Answers of the input file wait for a box without holding back the events behind them; a box
// takes the next answer, waiting for its time, and what no box took is in the dump.
TEST(RunEnd, AnswersWaitForABoxWithoutHoldingBackOtherInput) {
  struct Case {
    const char* name;
    const char* script;
    const char* input;
    uint32_t endsAt;
    int32_t yes;  // %1 after the question, or -1 when there is none
    const char* unused;
  };
  const Case cases[] = {
      {"an answer between clicks that no box takes", "click\nclick\nend\n",
       "1000 click 10 10\n1200 answer Taro\n1500 click 10 10\n", 1500, -1,
       "[{\"time_ms\": 1200, \"answer\": \"Taro\"}]"},
      {"an answer before the clicks that no box takes", "click\nclick\nend\n",
       "500 answer Taro\n1000 click 10 10\n1500 click 10 10\n", 1500, -1,
       "[{\"time_ms\": 500, \"answer\": \"Taro\"}]"},
      {"an early answer taken by a later box", "click\nyesnobox %1,\"q\",\"t\"\nclick\nend\n",
       "500 answer no\n1000 click 10 10\n2000 click 10 10\n", 2000, 0, "[]"},
      {"a box that waits for its answer's time", "click\nyesnobox %1,\"q\",\"t\"\nend\n",
       "1000 click 10 10\n1500 answer no\n", 1500, 0, "[]"},
  };
  for (const Case& c : cases) {
    TestGame g;
    g.Script("", c.script);
    EXPECT_EQ(g.Run(c.input), 0) << c.name;
    EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End) << c.name;
    EXPECT_EQ(g.host().NowMs(), c.endsAt) << c.name;
    if (c.yes >= 0) {
      EXPECT_EQ(g.Num(1), c.yes) << c.name;
    }
    const std::string dump =
        DumpStateJson(g.engine(), g.host().shownBoxes(), g.host().events().unusedAnswers());
    EXPECT_NE(dump.find(std::string("\"unused_answers\": ") + c.unused), std::string::npos)
        << c.name << "\n"
        << dump;
  }
}

}  // namespace
}  // namespace mavelt::test
