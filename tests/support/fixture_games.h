#pragma once
// The whole games kept as recordings in tests/recordings: each played by a scripted player on the
// headless host, who looks at the screen the program waits on (a question with its cursor, a
// "press a key", the menu, the race) and answers it as its script says, at a person's pace. The
// recordings are made with the recorder the real program uses, so a replay of one must verify.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_press.h"
#include "game/game_state.h"

namespace zr::testing {

enum class Question { count, name, horse, stake };

struct FixtureScript {
  std::string name;  // the recording's file name without its extension
  // One key at each visit of the menu, in order (F2 starts a game, F1 the instructions, S the
  // sound, Esc ends the program).
  std::vector<KeyPress> menuKeys;
  // The lines a question is answered with (more than one: the first ones are refused). `game` and
  // `round` count from 1; `player` is the asked player's number (1-4), 0 for the count.
  std::function<std::vector<std::string>(Question question, int game, int round, int player,
                                         const game::GameState& state)>
      answer;
  // Ctrl+Break pressed during the first race of every game at these steps of the race.
  std::vector<int> breaksAtRaceSteps;
};

// How GoogleTest names a script in a failed expectation.
inline void PrintTo(const FixtureScript& script, std::ostream* out) {
  *out << script.name;
}

// The scripts of the kept recordings.
const std::vector<FixtureScript>& fixtureScripts();

// Plays the script once with a recorder on and returns the recording's text.
std::string recordFixture(const FixtureScript& script, std::string_view programVersion);

}  // namespace zr::testing
