// The executor, the loader and the dispatcher, run on small games.

#include <gtest/gtest.h>

#include "test_game.h"

namespace mavelt::test {
namespace {

TEST(Executor, MinimalGameEnds) {
  TestGame g;
  g.Script("", "end\n");
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
}

}  // namespace
}  // namespace mavelt::test
