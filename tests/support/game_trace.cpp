#include "support/game_trace.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "frontend/headless/headless_host.h"
#include "game/main_loop.h"
#include "support/keys.h"

namespace zr::trace {

namespace {

// FNV-1a, 64 bits, fed field by field (never a struct's padding).
class Hash {
 public:
  void add(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      state_ ^= (value >> (8 * i)) & 0xFF;
      state_ *= 0x100000001B3ull;
    }
  }
  std::uint64_t value() const { return state_; }

 private:
  std::uint64_t state_ = 0xCBF29CE484222325ull;
};

void addScreen(Hash& hash, const ScreenState& s) {
  hash.add(static_cast<std::uint64_t>(s.mode), 1);
  hash.add(static_cast<std::uint64_t>(s.width), 2);
  hash.add(static_cast<std::uint64_t>(s.cursorRow), 2);
  hash.add(static_cast<std::uint64_t>(s.cursorColumn), 2);
  hash.add(s.cursorVisible ? 1 : 0, 1);
  hash.add(static_cast<std::uint64_t>(s.border), 1);
  for (const auto& row : s.cells) {
    for (const Cell& cell : row) hash.add(cell.character | cell.attribute << 8, 2);
  }
  for (const std::uint8_t pixel : s.pixels) hash.add(pixel, 1);
  hash.add(static_cast<std::uint64_t>(s.background), 1);
  hash.add(static_cast<std::uint64_t>(s.palette), 1);
}

// The headless host, watching every picture and every note started.
class TracingHost final : public frontend::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;

  void watch(Console& console) {
    console_ = &console;
    attach(console);
  }

  void present(const ScreenState& screen) override {
    ++trace_.screens;
    addScreen(screens_, screen);
  }

  void sleepUntil(Micros deadline) override {
    takeNotes();
    HeadlessHost::sleepUntil(deadline);
  }

  GameTrace finish() {
    takeNotes();
    trace_.screenHash = screens_.value();
    trace_.noteHash = notes_.value();
    trace_.virtualMicros = now();
    return trace_;
  }

 private:
  // The notes started since the last look (the player keeps the latest ones, in order).
  void takeNotes() {
    for (const StartedNote& s : console_->sound().startedNotes()) {
      if (s.start < nextStart_) continue;
      ++trace_.notes;
      notes_.add(s.note.divisor, 2);
      notes_.add(s.note.sounding, 4);
      notes_.add(s.note.silent, 2);
      notes_.add(static_cast<std::uint64_t>(s.start), 8);
      nextStart_ = s.start + 1;
    }
  }

  Console* console_ = nullptr;
  GameTrace trace_;
  Hash screens_;
  Hash notes_;
  std::int64_t nextStart_ = 0;
};

}  // namespace

std::string GameTrace::text() const {
  char line[256];
  std::snprintf(
      line, sizeof line,
      "screens %lld %016llx\nnotes %lld %016llx\nvirtual time %lld us\nended at menu %s\n",
      static_cast<long long>(screens), static_cast<unsigned long long>(screenHash),
      static_cast<long long>(notes), static_cast<unsigned long long>(noteHash),
      static_cast<long long>(virtualMicros), endedAtMenu ? "yes" : "no");
  return line;
}

GameTrace traceScriptedGame() {
  using namespace testing::keys;
  constexpr Micros kTimeOfDay = Micros{15} * 3600 * 1'000'000 + 1'234'567;  // 15:00:01.234567
  TracingHost host(kTimeOfDay);
  Console console(host);
  host.watch(console);
  host.setTimeLimit(Micros{3} * 3600 * 1'000'000);

  const auto press = [&](KeyPress key) { host.pressWhenIdle(key, 300'000); };
  const auto type = [&](std::string_view line) {
    for (const char c : line) press(character(c));
    press(enter);
  };
  press(character(' '));  // title
  press(f(1));            // the instructions and back
  press(character(' '));
  press(f(2));
  type("9");  // refused: one to four play
  type("2");
  type("ANNA");
  type("BRUNO");
  // Rounds: Anna backs horse 2 with everything she can, Bruno horse 4 with 100; a stake above the
  // bank is refused and asked again.
  for (int round = 0; round < 6; ++round) {
    type("2");
    type("4");
    type("5000");
    type("500");
    type("100");
    press(character(' '));  // to the start
  }
  // Whatever is left of the game ends at a 0; at the menu these keys do nothing. Then Esc.
  type("0");
  press(character(' '));
  press(escape);

  GameTrace trace;
  try {
    game::runProgram(console);
    trace = host.finish();
    trace.endedAtMenu = true;
  } catch (const ProgramExit&) {
    trace = host.finish();
  }
  return trace;
}

}  // namespace zr::trace
