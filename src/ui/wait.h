#pragma once

// The one wait routine. Every wait of the engine (click waits, timed waits, spwait, effect
// steps, button waits, selections, the backlog, movies) runs through Wait:
//
//   - each pass takes one queued message and dispatches it through the window procedure, then
//     runs the sprite animation tick;
//   - when nothing is queued it sleeps in Host::WaitMessage until a message arrives or the
//     earliest moment that matters: the wait's deadline, the next animation frame, or a moment
//     the caller names. It never wakes on a fixed short period, so an idle wait costs nothing;
//   - it ends Completed when the deadline is reached or the caller's `done` says so, and
//     Abandoned when a reset was requested, a game was loaded, the right-click subroutine is to
//     run or the program is quitting (WaitAbandonRequested). A caller that gets Abandoned
//     stops what it was doing at once and returns, so that the executor can act on the flag.
//
// Usage:
//
//   // a timed wait that a click ends:
//   WaitResult r = Wait(engine, {.deadline = now + ms,
//                                .done = [&](const Message*) { return w.leftClicked != 0; }});
//   // an effect step: sleep until the next frame time, pumping, then look at the flags:
//   if (WaitUntil(engine, frameAt) == WaitResult::Abandoned) return;
//   // a click wait that also wakes for its cursor frame:
//   Wait(engine, {.done = clicked, .wakeIn = [&] { return cursorDueMs; }});
//
// With neither a deadline nor wakeIn, only input (or an animation frame, which never ends a
// wait by itself) wakes the wait; the headless back end ends its run as idle there when no
// input is left.
//
// Threads: Wait, like Host and Clock it sleeps on, belongs to the main thread.

#include <cstdint>
#include <functional>
#include <optional>

namespace mavelt {

struct Engine;
struct Message;

enum class WaitResult { Completed, Abandoned };

struct WaitRequest {
  // Clock time (Clock::NowMs) at which the wait completes; none: no time limit.
  std::optional<uint32_t> deadline{};
  // Completes the wait when it returns true. Called before the first pass and after every pass,
  // with the message that pass dispatched (null when the pass slept instead). It may run
  // actions of its own (the right-click menu of a text wait); an abandon flag they set wins.
  std::function<bool(const Message* handled)> done{};
  // Milliseconds from now until the caller next needs to look (a cursor frame, an auto-mode
  // time, a save after a second), or -1 for none. Called before each sleep; it only wakes the
  // wait, `done` decides whether it ends.
  std::function<int32_t()> wakeIn{};
  // The same for moments that only keep the picture moving (a layer plug-in's timer): like an
  // animation frame they never keep a headless run from ending idle.
  std::function<int32_t()> displayWakeIn{};
  // Takes a queued message before the window procedure sees it (the keys and characters typed
  // into an edit field): true means it was handled here and is not dispatched. Called with the
  // message still queued; it is removed either way.
  std::function<bool(const Message&)> intercept{};
};

WaitResult Wait(Engine& engine, const WaitRequest& request);

// Pumps and animates until the clock reaches `at`, which nothing but the abandon flags cut
// short: the step of effects and of spwait.
WaitResult WaitUntil(Engine& engine, uint32_t at);

// A reset was requested, a game loaded, the right-click subroutine is due or the program is
// quitting: every wait returns Abandoned.
bool WaitAbandonRequested(const Engine& engine);

// Drops pending left-button releases and typed characters, as waits do before they begin, so
// that a click made before the wait does not end it.
void DropPendingClicks(Engine& engine);

}  // namespace mavelt
