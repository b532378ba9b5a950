#pragma once
// A page in virtual time for the web front end's tests: waits move the clock, scripted browser
// events (key presses, resizes, audio) fire during them at their times, and what the page was
// asked to show is kept: the canvas's pixels, the bands drawn, the notices, the replays' lines.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/web/page.h"
#include "frontend/web/web_front_end.h"

namespace zr::testing {

class ScriptedPage : public frontend::Page {
 public:
  static constexpr Micros kNoon = Micros{12} * 3600 * 1'000'000;

  // A browser event at a virtual time: it runs during the wait that spans it.
  void at(Micros when, std::function<void()> event) { events_.emplace(when, std::move(event)); }

  Micros now() override { return now_; }
  Micros timeOfDay() override { return (kNoon + now_) % kMicrosPerDay; }

  void wait(Micros micros) override {
    const Micros length = std::max<Micros>(1, (micros + 999) / 1000) * 1000;
    waits.push_back(length);
    const Micros until = now_ + length;
    ended_ = false;
    while (!events_.empty() && events_.begin()->first <= until) {
      const auto event = events_.begin()->second;
      now_ = std::max(now_, events_.begin()->first);
      events_.erase(events_.begin());
      event();
      if (ended_) return;
    }
    now_ = until;
    if (events_.empty() && now_ > limit) throw ProgramExit{};  // a script that ran out
  }
  void endWait() override { ended_ = true; }

  frontend::CanvasSize canvasSize() override { return size; }
  void showPicture(const std::uint32_t* rgba, int width, int height,
                   frontend::RowBand rows) override {
    if (width != canvasWidth || static_cast<int>(canvas.size()) != width * height) {
      canvasWidth = width;
      canvas.assign(static_cast<std::size_t>(width * height), 0);
    }
    const auto first = static_cast<std::size_t>(rows.first * width);
    std::copy(rgba + first, rgba + first + static_cast<std::size_t>(rows.count * width),
              canvas.begin() + static_cast<std::ptrdiff_t>(first));
    bands.push_back(rows);
    drawnAt.push_back(now_);
  }
  void showNotice(frontend::EndNotice notice) override { notices.push_back(notice); }
  void toggleFullscreen() override { ++fullscreenToggles; }
  void setAudioFlowing(bool flowing) override { audioFlowing.emplace_back(now_, flowing); }
  void showTouchKeys(frontend::TouchKeySet set) override { touchKeys.emplace_back(now_, set); }
  void showReplaying(bool replaying) override { replayings.emplace_back(now_, replaying); }
  void showReplayLine(std::string_view line) override { replayLines.emplace_back(line); }

  frontend::CanvasSize size{800, 600};
  Micros limit = Micros{600} * 1'000'000;
  std::vector<Micros> waits;
  std::vector<frontend::RowBand> bands;
  std::vector<Micros> drawnAt;
  std::vector<std::uint32_t> canvas;  // RGBA, as the canvas holds it
  int canvasWidth = 0;
  std::vector<frontend::EndNotice> notices;
  int fullscreenToggles = 0;
  std::vector<std::pair<Micros, bool>> audioFlowing;  // when the output was turned on or off
  std::vector<std::pair<Micros, frontend::TouchKeySet>> touchKeys;  // when each set was asked for
  std::vector<std::pair<Micros, bool>> replayings;                  // when a replay began or ended
  std::vector<std::string> replayLines;

 private:
  Micros now_ = 0;
  bool ended_ = false;
  std::multimap<Micros, std::function<void()>> events_;
};

// A key as the browser reports it, with no modifier held.
inline frontend::DomKey dom(std::string_view code, std::string_view key) {
  frontend::DomKey k;
  k.code = code;
  k.key = key;
  return k;
}

// Presses a key the way the page's handlers do: down, then up. True when the browser is kept from
// acting on it.
inline bool press(frontend::WebFrontEnd& frontEnd, std::string_view code, std::string_view key) {
  const bool kept = frontEnd.keyDown(dom(code, key));
  frontEnd.keyUp(dom(code, key));
  return kept;
}

}  // namespace zr::testing
