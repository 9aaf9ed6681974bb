// Exceptions raised by engine functions that a plug-in calls are held at the C boundary and
// raised again once the plug-in returns.

#include "plugins/boundary.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/error_box.h"

namespace mavelt {
namespace {

// A plug-in's entry point as C code sees it: it calls back into the engine and goes on.
using Callback = int (*)(void* context, int value);
int PluginEntry(Callback back, void* context, std::vector<int>* afterwards) {
  int a = back(context, 1);
  int b = back(context, 2);  // the engine failed in the first call: this one returns at once
  afterwards->push_back(a);
  afterwards->push_back(b);
  return a + b;
}

struct Exported {
  PluginBoundary boundary;
  std::vector<int> bodiesRun;
  static int Call(void* self, int value) {
    auto* e = static_cast<Exported*>(self);
    return e->boundary.Guard(
        [&] {
          e->bodiesRun.push_back(value);
          if (value == 1) throw FatalError{};
          return value * 10;
        },
        -1);
  }
};

TEST(PluginBoundary, ExceptionWaitsForThePluginToReturnThenIsRaised) {
  Exported e;
  std::vector<int> afterwards;
  EXPECT_THROW(e.boundary.Call([&] { return PluginEntry(&Exported::Call, &e, &afterwards); }),
               FatalError);
  // The plug-in ran to its end with fallbacks; no engine work ran after the failure.
  EXPECT_EQ(afterwards, (std::vector<int>{-1, -1}));
  EXPECT_EQ(e.bodiesRun, (std::vector<int>{1}));
  EXPECT_FALSE(e.boundary.pending());
}

TEST(PluginBoundary, CallsThatDoNotThrowPassTheirResultsThrough) {
  Exported e;
  EXPECT_EQ(e.boundary.Call([&] { return Exported::Call(&e, 3) + Exported::Call(&e, 4); }), 70);
  int seen = 0;
  e.boundary.Call([&] { e.boundary.Guard([&] { seen = 5; }); });
  EXPECT_EQ(seen, 5);
}

TEST(PluginBoundary, KeepsTheExceptionsOwnType) {
  PluginBoundary b;
  auto call = [&] { b.Guard([] { throw std::length_error("table"); }); };
  try {
    b.Call(call);
    FAIL() << "nothing raised";
  } catch (const std::length_error& e) {
    EXPECT_STREQ(e.what(), "table");
  }
  // Raised once only: the next call starts clean.
  b.Call([] {});
}

}  // namespace
}  // namespace mavelt
