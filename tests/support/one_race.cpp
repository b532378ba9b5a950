#include "support/one_race.h"

#include <cstdlib>
#include <filesystem>

#include "frontend/headless/headless_host.h"
#include "game/main_loop.h"
#include "game/race_simulation.h"
#include "race/track_screen.h"

namespace zr::testing {

namespace {

void holdUntilKey(Console& console) {
  while (!console.keyWaiting()) console.waitSeconds(0.1F);
  (void)console.readKey();
}

}  // namespace

void runOneRace(Console& console, const std::function<void()>& trackDrawn) {
  game::Game game{console, {}};
  game::startUp(game);
  game.state.soundOn = 0;
  race::drawRaceTrack(game);
  if (trackDrawn) trackDrawn();
  unsigned seed = 7;
  game::runRace(game, [&] {
    seed = seed * 1103515245 + 12345;
    return static_cast<double>((seed >> 8) % 1000) / 1000.0;
  });
}

namespace {

// Keeps every different picture of the graphics screen the program shows.
class RecordingHost : public frontend::HeadlessHost {
 public:
  void present(const ScreenState& screen) override {
    if (screen.mode != ScreenMode::graphics) return;
    if (!shots.empty() && shots.back().pixels == screen.pixels) return;
    shots.push_back(screen);
  }
  std::vector<ScreenState> shots;
};

}  // namespace

std::vector<ScreenState> oneRaceScreens() {
  RecordingHost host;
  Console console(host);
  host.attach(console);
  runOneRace(console, [&] { host.shots.assign(1, console.screen()); });
  return host.shots;
}

void playOneRace(Console& console, bool timed) {
  runOneRace(console);
  if (timed) {
    // A test that watches a slow terminal names a file that holds the race while it exists, so
    // the finished race is still there however long the terminal took to show it.
    const char* hold = std::getenv("ZR_ONE_RACE_HOLD");
    if (hold != nullptr && *hold != '\0') {
      while (std::filesystem::exists(hold)) console.waitSeconds(0.5F);
    } else {
      console.waitSeconds(kHoldSeconds);
    }
  } else {
    holdUntilKey(console);
  }
  console.setTextMode();
  console.printText(kAfterRaceText);
  do {
    holdUntilKey(console);
  } while (timed);
}

}  // namespace zr::testing
