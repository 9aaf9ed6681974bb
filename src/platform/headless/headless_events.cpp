/*
 * Feeds scripted input to the engine as window messages, timed by the virtual clock. DeliverDue
 * moves input that has come due into queue_, and Peek takes messages out of it. When the queue is
 * empty, WaitMessage moves the clock to the next moment at which something can happen. AdvanceTo
 * adds the timer's messages, while answers for boxes stay in a list of their own that TakeAnswer
 * reads. Peek, WaitMessage and KeyDown call DeliverDue first, so they see the state as of the
 * current time.
 */
#include "platform/headless/headless_events.h"

#include <algorithm>

namespace mavelt {

namespace {

// How long a `key` event holds its key down before the release.
constexpr uint64_t kKeyHoldMs = 20;
// The desktop a headless window is centred on.
constexpr int kDesktopWidth = 1920;
constexpr int kDesktopHeight = 1080;

bool Matches(const Message& m, Msg first, Msg last) {
  // Null for both ends means no filter.
  if (first == Msg::Null && last == Msg::Null) return true;
  return m.msg >= first && m.msg <= last;
}

}  // namespace

HeadlessEvents::HeadlessEvents(HeadlessClock& clock, std::vector<InputEvent> events)
    : clock_(clock) {
  // Both lists keep the script's order. DeliverDue stops at the first event not yet due, so one
  // listed later waits for it even if its own time is earlier.
  for (InputEvent& e : events)
    (e.kind == InputEvent::Kind::Answer ? answers_ : events_).push_back(std::move(e));
}

void HeadlessEvents::AdvanceTo(uint64_t t) {
  if (timerOn_ && t >= nextTick_) {
    // Timer messages coalesce: at most one waits in the queue.
    bool queued = std::any_of(queue_.begin(), queue_.end(),
                              [](const Message& m) { return m.msg == Msg::Timer; });
    if (!queued) queue_.push_back({Msg::Timer, kMainTimerId, 0});
    // Picks the first tick after t that keeps the timer's rhythm, however many were passed: with
    // period 100, nextTick_ 100 and t 250 it gives 250 - 50 + 100 = 300. The period must not be
    // zero, which StartTimer ensures.
    nextTick_ = t - (t - nextTick_) % timerPeriod_ + timerPeriod_;
  }
  DeliverDue();
}

void HeadlessEvents::DeliverDue() {
  uint64_t now = clock_.now();
  // Releases go before new events, so a key due for both is let up before it is pressed again.
  for (auto it = pendingKeyUps_.begin(); it != pendingKeyUps_.end();) {
    if (it->first <= now) {
      keys_[it->second] = false;
      queue_.push_back({Msg::KeyUp, static_cast<uint32_t>(it->second), 0});
      it = pendingKeyUps_.erase(it);
    } else {
      ++it;
    }
  }
  while (nextEvent_ < events_.size() && events_[nextEvent_].timeMs <= now) {
    DeliverEvent(events_[nextEvent_++]);
  }
}

void HeadlessEvents::DeliverEvent(const InputEvent& e) {
  using K = InputEvent::Kind;
  auto at = [&](Msg msg) {
    cursorX_ = e.x;
    cursorY_ = e.y;
    queue_.push_back({msg, 0, PackPoint(e.x, e.y)});
  };
  switch (e.kind) {
    case K::Click:
      at(Msg::MouseMove);
      at(Msg::LButtonDown);
      at(Msg::LButtonUp);
      break;
    case K::RightClick:
      at(Msg::MouseMove);
      at(Msg::RButtonDown);
      at(Msg::RButtonUp);
      break;
    case K::Move:
      at(Msg::MouseMove);
      break;
    case K::Down:
      keys_[vk::kLButton] = true;
      at(Msg::LButtonDown);
      break;
    case K::Up:
      keys_[vk::kLButton] = false;
      at(Msg::LButtonUp);
      break;
    case K::Wheel:
      // The turn goes in the upper 16 bits, so 120 becomes 0x00780000 and -120 becomes 0xFF880000.
      // The position is the last cursor place, not the event's own.
      queue_.push_back(
          {Msg::MouseWheel, static_cast<uint32_t>(e.value) << 16, PackPoint(cursorX_, cursorY_)});
      break;
    case K::Key:
    case K::KeyDown: {
      // Read before the new key is marked, so pressing Alt itself still gives a plain KeyDown.
      // With Alt held no Char follows.
      bool alt = keys_[vk::kMenu];
      keys_[e.value] = true;
      queue_.push_back({alt ? Msg::SysKeyDown : Msg::KeyDown, static_cast<uint32_t>(e.value), 0});
      int c = CharacterOfKey(e.value);
      if (c && !alt) queue_.push_back({Msg::Char, static_cast<uint32_t>(c), 0});
      if (e.kind == K::Key) pendingKeyUps_.push_back({clock_.now() + kKeyHoldMs, e.value});
      break;
    }
    case K::KeyUp:
      keys_[e.value] = false;
      queue_.push_back({Msg::KeyUp, static_cast<uint32_t>(e.value), 0});
      break;
    case K::Char:
      queue_.push_back({Msg::Char, static_cast<uint32_t>(e.value), 0});
      break;
    case K::Menu:
      queue_.push_back({Msg::Command, static_cast<uint32_t>(e.value), 0});
      break;
    case K::Close:
      queue_.push_back({Msg::Close, 0, 0});
      break;
    case K::Answer:  // kept apart for the boxes
      break;
  }
}

bool HeadlessEvents::InputLeft() const {
  return !pendingKeyUps_.empty() || nextEvent_ < events_.size();
}

void HeadlessEvents::Post(const Message& message) {
  if (!destroyed_) queue_.push_back(message);
}

bool HeadlessEvents::Peek(Message& out, bool remove, Msg first, Msg last) {
  DeliverDue();
  // Returns the oldest match; messages passed over keep their place in the queue.
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (!Matches(*it, first, last)) continue;
    out = *it;
    if (remove) queue_.erase(it);
    return true;
  }
  return false;
}

void HeadlessEvents::WaitMessage(int timeout_ms, bool displayOnly) {
  DeliverDue();
  if (!queue_.empty()) return;
  uint64_t now = clock_.now();
  uint64_t wake = timeout_ms < 0 ? UINT64_MAX : now + static_cast<uint64_t>(timeout_ms);
  // With no scripted input left, an endless or display-only wait ends the run, even while the
  // timer is on.
  if ((timeout_ms < 0 || displayOnly) && !InputLeft()) throw StopRun{StopRun::Reason::Idle};
  if (nextEvent_ < events_.size()) wake = std::min<uint64_t>(wake, events_[nextEvent_].timeMs);
  // The earliest moment wins: at 1000 with a timeout of 50, an event at 1030 and a release at
  // 1020, the clock goes to 1020.
  for (const auto& up : pendingKeyUps_) wake = std::min(wake, up.first);
  if (timerOn_) wake = std::min(wake, nextTick_);
  clock_.AdvanceTo(wake);
}

bool HeadlessEvents::KeyDown(int virtual_key) {
  DeliverDue();
  return virtual_key >= 0 && virtual_key < vk::kCount && keys_[virtual_key];
}

void HeadlessEvents::StartTimer(uint32_t id, int period_ms) {
  if (id != kMainTimerId || period_ms <= 0) return;
  timerOn_ = true;
  timerPeriod_ = period_ms;
  // The first tick comes a full period from now, and starting again restarts the rhythm.
  nextTick_ = clock_.now() + static_cast<uint64_t>(period_ms);
}

void HeadlessEvents::StopTimer(uint32_t id) {
  // A Timer message already queued stays there.
  if (id == kMainTimerId) timerOn_ = false;
}

void HeadlessEvents::DesktopSize(int& width, int& height) {
  width = kDesktopWidth;
  height = kDesktopHeight;
}

std::optional<InputEvent> HeadlessEvents::TakeAnswer() {
  if (nextAnswer_ == answers_.size()) return std::nullopt;
  InputEvent answer = answers_[nextAnswer_++];
  // An answer meant for later moves the clock on to its time; one whose time has passed is given
  // at once.
  if (answer.timeMs > clock_.now()) clock_.AdvanceTo(answer.timeMs);
  return answer;
}

}  // namespace mavelt
