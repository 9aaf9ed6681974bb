/*
 * Turns the text of a timed input script into InputEvents sorted by time, and maps key names to
 * virtual keys and those to characters. ParseInputScript cuts the source into lines and eats an
 * event line from the left with Token: first the time, then the verb, then what that verb takes.
 * The first bad line ends the parse, with its number and text in the error; the 0 that
 * VirtualKeyFromName gives for an unknown name becomes such an error too.
 */
#include "platform/headless/input_script.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "base/chars.h"
#include "platform/encoding.h"
#include "platform/messages.h"

namespace mavelt {

namespace {

// Succeeds only when the whole of s is one decimal number: "12x", "+5" and an empty token all
// fail, which is how a missing argument is noticed.
bool ParseInt(std::string_view s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Splits off the next blank-separated token.
std::string_view Token(std::string_view& rest) {
  rest = Trim(rest);
  size_t end = rest.find_first_of(" \t");
  std::string_view tok = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  return tok;
}

}  // namespace

int VirtualKeyFromName(std::string_view name) {
  std::string n = LowerAscii(Trim(name));
  struct Named {
    const char* name;
    int key;
  };
  static constexpr Named kNames[] = {
      {"return", vk::kReturn},
      {"enter", vk::kReturn},
      {"space", vk::kSpace},
      {"escape", vk::kEscape},
      {"esc", vk::kEscape},
      {"backspace", vk::kBack},
      {"tab", vk::kTab},
      {"left ctrl", vk::kControl},
      {"right ctrl", vk::kControl},
      {"ctrl", vk::kControl},
      {"left shift", vk::kShift},
      {"right shift", vk::kShift},
      {"shift", vk::kShift},
      {"left alt", vk::kMenu},
      {"right alt", vk::kMenu},
      {"alt", vk::kMenu},
      {"up", vk::kUp},
      {"down", vk::kDown},
      {"left", vk::kLeft},
      {"right", vk::kRight},
      {"page up", vk::kPrior},
      {"pageup", vk::kPrior},
      {"page down", vk::kNext},
      {"pagedown", vk::kNext},
      {"home", vk::kHome},
      {"end", vk::kEnd},
      {"insert", vk::kInsert},
      {"delete", vk::kDelete},
      {"pause", vk::kPause},
  };
  for (const Named& k : kNames) {
    if (n == k.name) return k.key;
  }
  if (n.size() == 1) {
    char c = n[0];
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c >= '0' && c <= '9') return c;
  }
  if (n.size() >= 2 && n[0] == 'f') {
    int f = 0;
    // "f10" gives 0x70 + 10 - 1 = 0x79, which is vk::kF10; "f0" and "f13" fall through to 0.
    if (ParseInt(std::string_view(n).substr(1), f) && f >= 1 && f <= 12) return vk::kF1 + f - 1;
  }
  return 0;
}

// Letters come out in lower case: 'A' gives 65 - 65 + 97 = 97. Keys without a character here, such
// as the arrows, give 0.
int CharacterOfKey(int key) {
  if (key == vk::kReturn) return 13;
  if (key == vk::kSpace) return ' ';
  if (key == vk::kEscape) return 27;
  if (key == vk::kBack) return 8;
  if (key == vk::kTab) return 9;
  if (key >= 'A' && key <= 'Z') return key - 'A' + 'a';
  if (key >= '0' && key <= '9') return key;
  return 0;
}

bool ParseInputScript(std::string_view source, std::vector<InputEvent>& events,
                      std::string& error) {
  events.clear();
  int lineNumber = 0;
  size_t start = 0;
  while (start <= source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = Trim(source.substr(start, end - start));
    start = end + 1;
    // Counted before blank and comment lines are skipped, so the number in an error is the line's
    // real place in the source.
    ++lineNumber;
    if (line.empty() || line[0] == '#') {
      if (end == source.size()) break;
      continue;
    }
    auto fail = [&](const char* why) {
      error = "input line " + std::to_string(lineNumber) + ": " + why + ": " + std::string(line);
      return false;
    };
    std::string_view rest = line;
    int time = 0;
    // Read as a signed int so that a negative time can be refused; the largest time accepted is
    // 2147483647.
    if (!ParseInt(Token(rest), time) || time < 0) return fail("bad time");
    InputEvent e;
    e.timeMs = static_cast<uint32_t>(time);
    std::string verb = LowerAscii(Token(rest));
    auto point = [&]() {
      // The order of the && matters: X must be taken off rest before Y, and anything left after Y
      // is an error.
      return ParseInt(Token(rest), e.x) && ParseInt(Token(rest), e.y) && Trim(rest).empty();
    };
    using K = InputEvent::Kind;
    if (verb == "click" || verb == "rclick" || verb == "move" || verb == "down" || verb == "up") {
      e.kind = verb == "click"    ? K::Click
               : verb == "rclick" ? K::RightClick
               : verb == "move"   ? K::Move
               : verb == "down"   ? K::Down
                                  : K::Up;
      if (!point()) return fail("expected X Y");
    } else if (verb == "wheel") {
      e.kind = K::Wheel;
      if (!ParseInt(Token(rest), e.value) || !Trim(rest).empty()) return fail("expected DELTA");
    } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
      e.kind = verb == "key" ? K::Key : verb == "keydown" ? K::KeyDown : K::KeyUp;
      // The whole rest is the name, not one token, because names such as "page up" hold a blank.
      e.value = VirtualKeyFromName(rest);
      if (e.value == 0) return fail("unknown key name");
    } else if (verb == "char") {
      std::string_view c = Trim(rest);
      if (c.empty()) return fail("expected a character");
      e.kind = K::Char;
      // A single byte is taken as the character itself, so "char 5" types '5' (53), while "char
      // 13" is read as the code 13.
      e.value = c.size() == 1 ? static_cast<unsigned char>(c[0]) : 0;
      if (e.value == 0 && !ParseInt(c, e.value)) {
        // A two-byte character is typed as its two Shift-JIS bytes, one character each.
        const std::string sjis = Utf8ToSjis(c);
        // The round trip back to UTF-8 rejects text that the conversion did not carry over
        // unchanged.
        if (sjis.size() != 2 || !IsSjisLead(static_cast<unsigned char>(sjis[0])) ||
            SjisToUtf8(sjis) != c) {
          return fail("expected one character or its code");
        }
        e.value = static_cast<unsigned char>(sjis[0]);
        InputEvent trail = e;
        trail.value = static_cast<unsigned char>(sjis[1]);
        // The lead byte is added here; the trail byte becomes e and is added by the common push
        // below, so the pair keeps its order.
        events.push_back(e);
        e = trail;
      }
    } else if (verb == "menu") {
      e.kind = K::Menu;
      if (!ParseInt(Token(rest), e.value) || !Trim(rest).empty()) return fail("expected a menu id");
    } else if (verb == "answer") {
      e.kind = K::Answer;
      e.text = std::string(Trim(rest));
    } else if (verb == "close") {
      e.kind = K::Close;
    } else {
      return fail("unknown event");
    }
    events.push_back(std::move(e));
    if (end == source.size()) break;
  }
  // Lines may stand in any order of time. Stability keeps events of equal time in file order,
  // which the two bytes of one character depend on.
  std::stable_sort(events.begin(), events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.timeMs < b.timeMs; });
  return true;
}

}  // namespace mavelt
