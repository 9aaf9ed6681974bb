// How a run ends: the error box and the program's end are recorded where they happen and shown
// and shut down at the top of the run, once the stack has unwound.

#include <gtest/gtest.h>

#include <memory>

#include "core/error_box.h"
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

}  // namespace
}  // namespace mavelt::test
