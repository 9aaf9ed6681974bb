#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <cstring>

#include "platform/encoding.h"
#include "platform/png_writer.h"

namespace mavelt {

namespace {

// How long a `key` event holds its key down before the release.
constexpr uint64_t kKeyHoldMs = 20;

bool Matches(const Message& m, Msg first, Msg last) {
  if (first == Msg::Null && last == Msg::Null) return true;
  return m.msg >= first && m.msg <= last;
}

}  // namespace

HeadlessPlatform::HeadlessPlatform(Files& files, HeadlessOptions options)
    : options_(std::move(options)), audio_(options_.recordAudio) {
  platform_.clock = this;
  platform_.host = this;
  platform_.display = this;
  platform_.chrome = this;
  platform_.files = &files;
  platform_.audio = &audio_;
  platform_.fonts = fonts_.get();
  snapshotDone_.assign(options_.snapshots.size(), false);
}

void HeadlessPlatform::WriteSnapshot(const std::string& path) {
  if (frame_.empty()) return;
  WritePng(path, frame_.data(), frameWidth_, frameHeight_, frameStride_);
}

void HeadlessPlatform::FinishSnapshots() {
  for (size_t i = 0; i < options_.snapshots.size(); ++i) {
    if (!snapshotDone_[i]) {
      WriteSnapshot(options_.snapshots[i].second);
      snapshotDone_[i] = true;
    }
  }
}

void HeadlessPlatform::AdvanceTo(uint64_t t) {
  if (t < now_) t = now_;
  bool stop = false;
  if (options_.untilMs && t >= *options_.untilMs) {
    t = *options_.untilMs;
    stop = true;
  }
  // The frame shown now is the one on screen until t.
  for (size_t i = 0; i < options_.snapshots.size(); ++i) {
    const auto& when = options_.snapshots[i].first;
    if (!snapshotDone_[i] && when && *when < t) {
      WriteSnapshot(options_.snapshots[i].second);
      snapshotDone_[i] = true;
    }
  }
  now_ = t;
  audio_.AdvanceTo(now_);
  if (timerOn_ && now_ >= nextTick_) {
    // Timer messages coalesce: at most one waits in the queue.
    bool queued = std::any_of(queue_.begin(), queue_.end(),
                              [](const Message& m) { return m.msg == Msg::Timer; });
    if (!queued) queue_.push_back({Msg::Timer, kMainTimerId, 0});
    nextTick_ = now_ - (now_ - nextTick_) % timerPeriod_ + timerPeriod_;
  }
  DeliverDue();
  if (stop) throw StopRun{StopRun::Reason::Timeout};
}

void HeadlessPlatform::DeliverDue() {
  for (auto it = pendingKeyUps_.begin(); it != pendingKeyUps_.end();) {
    if (it->first <= now_) {
      keys_[it->second] = false;
      queue_.push_back({Msg::KeyUp, static_cast<uint32_t>(it->second), 0});
      it = pendingKeyUps_.erase(it);
    } else {
      ++it;
    }
  }
  while (nextEvent_ < options_.events.size() && options_.events[nextEvent_].timeMs <= now_) {
    const InputEvent& e = options_.events[nextEvent_];
    if (e.kind == InputEvent::Kind::Answer) break;  // answers wait for their box
    ++nextEvent_;
    DeliverEvent(e);
  }
}

void HeadlessPlatform::DeliverEvent(const InputEvent& e) {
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
      queue_.push_back(
          {Msg::MouseWheel, static_cast<uint32_t>(e.value) << 16, PackPoint(cursorX_, cursorY_)});
      break;
    case K::Key:
    case K::KeyDown: {
      bool alt = keys_[vk::kMenu];
      keys_[e.value] = true;
      queue_.push_back({alt ? Msg::SysKeyDown : Msg::KeyDown, static_cast<uint32_t>(e.value), 0});
      int c = CharacterOfKey(e.value);
      if (c && !alt) queue_.push_back({Msg::Char, static_cast<uint32_t>(c), 0});
      if (e.kind == K::Key) pendingKeyUps_.push_back({now_ + kKeyHoldMs, e.value});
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
    case K::Answer:
      break;
  }
}

bool HeadlessPlatform::InputLeft() const {
  if (!pendingKeyUps_.empty()) return true;
  for (size_t i = nextEvent_; i < options_.events.size(); ++i) {
    if (options_.events[i].kind != InputEvent::Kind::Answer) return true;
  }
  return false;
}

void HeadlessPlatform::SleepMs(int ms) {
  AdvanceTo(now_ + static_cast<uint64_t>(std::max(ms, 0)));
}

void HeadlessPlatform::Post(const Message& message) {
  if (!destroyed_) queue_.push_back(message);
}

bool HeadlessPlatform::Peek(Message& out, bool remove, Msg first, Msg last) {
  DeliverDue();
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (!Matches(*it, first, last)) continue;
    out = *it;
    if (remove) queue_.erase(it);
    return true;
  }
  return false;
}

void HeadlessPlatform::WaitMessage(int timeout_ms, bool displayOnly) {
  DeliverDue();
  if (!queue_.empty()) return;
  uint64_t wake = timeout_ms < 0 ? UINT64_MAX : now_ + static_cast<uint64_t>(timeout_ms);
  if ((timeout_ms < 0 || displayOnly) && !InputLeft()) throw StopRun{StopRun::Reason::Idle};
  for (size_t i = nextEvent_; i < options_.events.size(); ++i) {
    if (options_.events[i].kind != InputEvent::Kind::Answer) {
      wake = std::min<uint64_t>(wake, options_.events[i].timeMs);
      break;
    }
  }
  for (const auto& up : pendingKeyUps_) wake = std::min(wake, up.first);
  if (timerOn_) wake = std::min(wake, nextTick_);
  AdvanceTo(wake);
}

bool HeadlessPlatform::KeyDown(int virtual_key) {
  DeliverDue();
  return virtual_key >= 0 && virtual_key < vk::kCount && keys_[virtual_key];
}

void HeadlessPlatform::StartTimer(uint32_t id, int period_ms) {
  if (id != kMainTimerId || period_ms <= 0) return;
  timerOn_ = true;
  timerPeriod_ = period_ms;
  nextTick_ = now_ + static_cast<uint64_t>(period_ms);
}

void HeadlessPlatform::StopTimer(uint32_t id) {
  if (id == kMainTimerId) timerOn_ = false;
}

void HeadlessPlatform::Present(const uint8_t* pixels, int width, int height, int stride) {
  frameWidth_ = width;
  frameHeight_ = height;
  frameStride_ = stride;
  frame_.assign(pixels, pixels + static_cast<size_t>(stride) * height);
}

std::optional<InputEvent> HeadlessPlatform::TakeAnswer() {
  for (size_t i = nextEvent_; i < options_.events.size(); ++i) {
    if (options_.events[i].kind != InputEvent::Kind::Answer) continue;
    InputEvent answer = options_.events[i];
    options_.events.erase(options_.events.begin() + static_cast<std::ptrdiff_t>(i));
    // A box stays up until its answer comes.
    if (answer.timeMs > now_) AdvanceTo(answer.timeMs);
    return answer;
  }
  return std::nullopt;
}

MessageBoxResult HeadlessPlatform::MessageBox(std::string_view text_sjis,
                                              std::string_view title_sjis,
                                              MessageBoxButtons buttons, MessageBoxIcon icon) {
  MessageBoxResult result =
      buttons == MessageBoxButtons::YesNo ? MessageBoxResult::Yes : MessageBoxResult::Ok;
  if (auto answer = TakeAnswer()) {
    const std::string& a = answer->text;
    bool positive = !(a == "no" || a == "cancel");
    if (buttons == MessageBoxButtons::YesNo) {
      result = positive ? MessageBoxResult::Yes : MessageBoxResult::No;
    } else if (buttons == MessageBoxButtons::OkCancel) {
      result = positive ? MessageBoxResult::Ok : MessageBoxResult::Cancel;
    }
  }
  boxes_.push_back({std::string(title_sjis), std::string(text_sjis), buttons, result});
  return result;
}

std::optional<std::string> HeadlessPlatform::InputText(std::string_view prompt_sjis,
                                                       std::string_view title_sjis,
                                                       std::string_view initial_sjis) {
  std::optional<std::string> result = std::string(initial_sjis);
  if (auto answer = TakeAnswer()) {
    if (answer->text == "cancel") {
      result.reset();
    } else {
      result = Utf8ToSjis(answer->text);
    }
  }
  boxes_.push_back({std::string(title_sjis), std::string(prompt_sjis), MessageBoxButtons::OkCancel,
                    result ? MessageBoxResult::Ok : MessageBoxResult::Cancel});
  return result;
}

}  // namespace mavelt
