/*
 * Plays whole runs of the game in virtual time with a random but repeatable player that checks the
 * game while it plays. playRun joins a headless host, a console, the game and a Player; at each
 * wait the host first lets the Player look at the screen and the game's state, then presses the
 * keys it has planned once they are due. A broken rule is thrown as a Fault out of that wait and
 * ends the run. soak plays consecutive seeds up to the first fault, and the result carries the
 * seed that repeats it. Because every choice comes from the seed, adding, removing or reordering a
 * draw changes what an old seed plays.
 */
#include "support/soak.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "frontend/headless/headless_host.h"
#include "game/game_state.h"
#include "game/main_loop.h"

namespace zr::soak {

namespace {

constexpr Micros kMillisecond = 1'000;
constexpr Micros kSecond = 1'000'000;
constexpr Micros kHour = 3600 * kSecond;
constexpr int kRoundCap = 25;                        // rounds before the player gives up with a 0
constexpr std::size_t kEventsKept = 40;              // events shown with a fault
constexpr std::int64_t kLargestAnswer = 99'999'999;  // eight digits

// ---- Chance: every choice of the player, from the run's seed ----

// std::mt19937_64 is the same sequence everywhere; the distributions of <random> are not, so the
// few this needs are done here.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : engine_(seed) {}
  // Both ends are included: between(1, 4) takes the draw modulo 4, which is 0 to 3, and adds 1.
  // low must not be above high; with high = low - 1 the modulus would be 0.
  std::int64_t between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(engine_() % static_cast<std::uint64_t>(high - low + 1));
  }
  // Keeps the top 53 bits, as many as a double holds exactly, and scales them to at least 0 and
  // below 1. So a chance of 0 never comes true and a chance of 1 always does. One draw is used
  // whatever p is.
  bool chance(double p) { return static_cast<double>(engine_() >> 11) * 0x1.0p-53 < p; }
  // The list must not be empty. An entry that is listed twice is twice as likely, which the answer
  // lists below use as weights.
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(between(0, static_cast<std::int64_t>(items.size()) - 1))];
  }
  std::string letters(std::int64_t count) {
    static constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string text;
    for (std::int64_t k = 0; k < count; ++k)
      text.push_back(kLetters[static_cast<std::size_t>(
          between(0, static_cast<std::int64_t>(kLetters.size()) - 1))]);
    return text;
  }

 private:
  std::mt19937_64 engine_;
};

// ---- Keys as the PC keyboard reports them ----

KeyPress character(char c) {
  return KeyPress{static_cast<std::uint8_t>(c), 0, 0};
}
// Counts on the function keys having consecutive scan codes from scan::f1: n = 3 gives f1 + 2. The
// character is 0, as for the other keys that type nothing.
KeyPress functionKey(int n) {
  return KeyPress{0, static_cast<std::uint8_t>(scan::f1 + n - 1), 0};
}
constexpr KeyPress kEnter{13, scan::enter, 0};
constexpr KeyPress kEscape{27, scan::escape, 0};
constexpr KeyPress kBackspace{8, scan::backspace, 0};
constexpr KeyPress kLeft{0, scan::left, 0};
constexpr KeyPress kUp{0, scan::up, 0};
constexpr KeyPress kCtrlZ{26, 44, shift::ctrl};
constexpr KeyPress kAlt175{175, 0, shift::alt};  // Alt held while typing 1, 7, 5 on the keypad
constexpr KeyPress kCtrlBreak{0, scan::scrollLock, shift::ctrl};
constexpr KeyPress kCtrlBreakNumLock{0, scan::scrollLock, shift::ctrl | shift::numLock};

// The constants are compared first, since several of them have no character or a control character
// that would be unreadable in a report. Whatever is left is shown as its code page 437 character.
std::string keyName(const KeyPress& key) {
  if (key == kEnter) return "<Enter>";
  if (key == kEscape) return "<Esc>";
  if (key == kBackspace) return "<Backspace>";
  if (key == kLeft) return "<Left>";
  if (key == kUp) return "<Up>";
  if (key == kCtrlZ) return "<Ctrl+Z>";
  if (key == kAlt175) return "<Alt+175>";
  if (key == kCtrlBreak) return "<Ctrl+Break>";
  if (key == kCtrlBreakNumLock) return "<Ctrl+Break, Num Lock>";
  if (key.character == 0 && key.scanCode >= scan::f1 && key.scanCode <= scan::f10)
    return "<F" + std::to_string(key.scanCode - scan::f1 + 1) + ">";
  return cp437ToUtf8(std::string(1, static_cast<char>(key.character)));
}

// A number as the messages show it: whole numbers without a fraction.
std::string show(Number value) {
  // Nine significant digits show any whole number up to 999,999,999 in full: 500 gives "500" and
  // 2.5 gives "2.5". Larger ones turn to exponent form.
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

// ---- What the screen shows ----

enum class Phase {
  start,
  title,
  menu,
  instructions,
  count,
  name,
  horse,
  stake,
  startMessage,
  race,
  announcement,
  allBroke,
  cash,
};

const char* phaseName(Phase phase) {
  switch (phase) {
    case Phase::start:
      return "start";
    case Phase::title:
      return "title screen";
    case Phase::menu:
      return "menu";
    case Phase::instructions:
      return "instructions";
    case Phase::count:
      return "number of players";
    case Phase::name:
      return "name question";
    case Phase::horse:
      return "horse question";
    case Phase::stake:
      return "stake question";
    case Phase::startMessage:
      return "start message";
    case Phase::race:
      return "race";
    case Phase::announcement:
      return "winner announced";
    case Phase::allBroke:
      return "all-broke ending";
    case Phase::cash:
      return "cash screen";
  }
  return "?";
}

// Equality takes in the player, so the horse question of player 2 is a new screen after that of
// player 1. The same question asked again compares equal, and is therefore noticed in Player::act
// instead of Player::enter.
struct Seen {
  Phase phase = Phase::start;
  int player = 0;  // the questions of one player: 1-4
  friend bool operator==(const Seen&, const Seen&) = default;
};

std::string describe(const Seen& seen) {
  std::string text = phaseName(seen.phase);
  if (seen.player != 0) text += ", player " + std::to_string(seen.player);
  return text;
}

// The whole text has to fit on the row, and a place off the screen counts as not showing it, so
// callers can pass positions they worked out from the cursor. The text is compared as raw code
// page 437 bytes.
bool showsAt(const ScreenState& screen, int row, int column, std::string_view text) {
  if (row < 1 || row > kRows || column < 1 ||
      column + static_cast<int>(text.size()) - 1 > screen.width)
    return false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (screen.cell(row, column + static_cast<int>(k)).character !=
        static_cast<std::uint8_t>(text[k]))
      return false;
  }
  return true;
}

std::string textAt(const ScreenState& screen, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last && column <= screen.width; ++column)
    text.push_back(static_cast<char>(screen.cell(row, column).character));
  return text;
}

std::string rowsAsText(const ScreenState& screen) {
  if (screen.mode == ScreenMode::graphics) return "(the graphics screen)\n";
  std::string text;
  for (int row = 1; row <= kRows; ++row) {
    // Blanks are trimmed while the line still has one byte per column, before it is turned into
    // UTF-8.
    std::string line = textAt(screen, row, 1, screen.width);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += cp437ToUtf8(line) + "\n";
  }
  return text;
}

// The texts the player knows its screens by, spelt as the bytes in the cells; the \x escapes are
// code page 437 characters. A change to one of these texts in the game has to be made here too, or
// classify no longer recognises the screen.
constexpr std::string_view kMenuTitle = " $ \x13 $  Z E M B O   R A C E  $ \x13 $ ";
constexpr std::string_view kTitlePrompt = "Premi un tasto per iniziare.";
constexpr std::string_view kInstructionsPrompt = "Premi un tasto per continuare.";
constexpr std::string_view kCountQuestion = "Quanti giocatori (1-4)? ";
constexpr std::string_view kNameQuestion = "COME TI CHIAMI GIOC. ";
constexpr std::string_view kHorseQuestion = ",su che cavallo punti (batti il numero)? ";
constexpr std::string_view kStakeQuestion = ",quanto punti su ";
constexpr std::string_view kStartMessage =
    "I cavalli sono sulla linea di partenza.Premi un tasto per farli partire.";
constexpr std::string_view kWinner = "Ha vinto ";
constexpr std::string_view kAllBrokeBox = "\xBA ECCEZIONALE ! SIETE TUTTI IN ROSSO !!\xBA";
constexpr std::string_view kAllBrokePun = "DATEVI ALL'EPICA !!! ";
constexpr std::string_view kCashWall = "\xDA\xC4\xC4\xC4\xBF";

// A fault found by a check: ends the run.
struct Fault {
  std::string what;
};

// The screen the program waits on, when it is one the player knows. A line being asked for on a
// screen the player does not know is a fault.
std::optional<Seen> classify(const ScreenState& screen, const game::GameState& state) {
  if (screen.mode == ScreenMode::graphics) return Seen{Phase::race};
  // A visible cursor is taken to mean that a line is being asked for. The count, horse and stake
  // questions are recognised only while the cursor stands right behind them, that is, before
  // anything is typed. For the count that is column 14 + 24 = 38.
  const int row = screen.cursorRow;
  const int column = screen.cursorColumn;
  if (screen.cursorVisible) {
    if (row == 10 && showsAt(screen, 10, 14, kCountQuestion) &&
        column == 14 + static_cast<int>(kCountQuestion.size()))
      return Seen{Phase::count};
    // The names are asked from row 12 down, so row 12 is player 1. The number is not limited here;
    // allowed() and the later checks deal with it.
    if (showsAt(screen, row, 10, kNameQuestion)) return Seen{Phase::name, row - 11};
    const int count = static_cast<int>(toWhole(state.playerCount));
    // Works back from the cursor, because the player's name in front has no fixed length. The name
    // starts in column 5: ANNA fills 5 to 8, the question starts in 9 and its 41 characters leave
    // the cursor in 50, and 50 - 41 = 9. Asking for more than 5 leaves room for at least one
    // letter.
    const int horseAt = column - static_cast<int>(kHorseQuestion.size());
    if (horseAt > 5 && showsAt(screen, row, horseAt, kHorseQuestion))
      return Seen{Phase::horse, row - 16};
    // ",quanto punti su ", the horse's 14-character name, "? "
    const int stakeAt = column - static_cast<int>(kStakeQuestion.size()) - 16;
    // The stake questions follow the horse questions, one row for each player. With three players
    // the horses are asked on rows 17 to 19, so row 20 is 20 - 16 - 3 = 1, the first player's
    // stake.
    if (stakeAt > 5 && showsAt(screen, row, stakeAt, kStakeQuestion) &&
        showsAt(screen, row, column - 2, "? "))
      return Seen{Phase::stake, row - 16 - count};
    throw Fault{"a line is asked for on a screen the player does not know (cursor at row " +
                std::to_string(row) + ", column " + std::to_string(column) + ")"};
  }
  if (screen.width == 80) {
    if (showsAt(screen, 5, 25, kMenuTitle)) return Seen{Phase::menu};
    if (showsAt(screen, 23, 27, kTitlePrompt)) return Seen{Phase::title};
    if (showsAt(screen, 23, 27, kInstructionsPrompt)) return Seen{Phase::instructions};
    if (showsAt(screen, 14, 5, kStartMessage)) return Seen{Phase::startMessage};
    if (screen.border == 11 && showsAt(screen, 1, 1, kCashWall)) return Seen{Phase::cash};
  } else {
    if (showsAt(screen, 7, 1, kAllBrokeBox) && showsAt(screen, 17, 11, kAllBrokePun))
      return Seen{Phase::allBroke};
    if (showsAt(screen, 13, 12, kWinner)) return Seen{Phase::announcement};
  }
  return std::nullopt;  // between two screens: a beep, a message, a tune
}

// ---- The player ----

// Keys pressed together once the program waits with no key queued and `delay` has passed.
struct KeyGroup {
  // Counted from the program's first wait for this group, not from the moment the group was
  // planned.
  Micros delay = 0;
  std::vector<KeyPress> keys;
  bool partOfAnswer = false;  // a typed line still being entered
  std::optional<Micros> due;  // set when the program first waits for it
};

// How the player ended the game, if it did.
enum class ZeroAt { none, count, bet };

// One round's bets as the start message finds them, to check the settlement against.
struct Ledger {
  // The arrays are indexed by player number from 1 to 4, as in the game's state, and entry 0 is
  // unused. The names are kept because the settlement may move players to other numbers.
  int count = 0;
  std::array<std::string, 5> names{};
  std::array<Number, 5> bank{};  // after the stakes were taken
  std::array<Number, 5> betHorse{};
  std::array<Number, 5> stake{};
};

// An event with keys is a key press and its seen means nothing; without keys it is a screen.
// recentEvents tells the two apart by this alone.
struct Event {
  Micros at = 0;
  Seen seen;                   // a screen entered (or a question asked again), or
  std::vector<KeyPress> keys;  // keys pressed
  bool again = false;
};

// The simulated player and the referee in one. look() is the entry point: it recognises the
// screen, checks the step from the last one, checks the game's state and then plans keys, which
// SoakHost presses. The intentions noted while planning, such as a 0 typed on purpose, decide
// which screens are allowed next.
class Player {
 public:
  Player(std::uint64_t seed, Console& console, const game::GameState& state, int games)
      : dice_(seed), console_(console), state_(state), gamesLeft_(games) {}

  // At every wait of the program: the checks, then the next keys if the screen asks for some.
  void look(Micros now) {
    now_ = now;
    ++tally_.waits;
    checkAlways();
    const ScreenState& screen = console_.screen();
    // While part of a line is still to be typed, the cursor has left the end of the question and
    // classify would report an unknown screen. So the screen is not read again until the line's
    // last group has been pressed.
    const bool typing = screen.cursorVisible && !plan_.empty() && plan_.front().partOfAnswer;
    std::optional<Seen> seen;
    if (!typing) seen = classify(screen, state_);
    if (seen && *seen != current_) enter(*seen);
    // Runs even when no known screen is up; current_ then still holds the last one recognised.
    checkPhase();
    // New keys are chosen only once the planned ones are pressed and the program has taken them
    // from the keyboard. Otherwise one question could be given two answers.
    if (plan_.empty() && !console_.keyWaiting()) act(seen);
  }

  // The keys still to press, in groups; the host presses the first when it is due and says so.
  std::deque<KeyGroup>& plan() { return plan_; }
  void pressed(const KeyGroup& group) { remember(Event{now_, {}, group.keys}); }

  // After the program has ended at Esc.
  void finish() {
    // The player presses Esc at the menu only when it has no games left, so an end with games open
    // or one still running is the program's own doing.
    if (gamesLeft_ != 0 || inGame_)
      fault("the program ended at the " + describe(current_) + (inGame_ ? " of a game" : "") +
            " with " + std::to_string(gamesLeft_) + " more games to play");
  }

  const Tally& tally() const { return tally_; }
  std::string recentEvents() const {
    std::string text;
    for (const Event& e : events_) {
      char at[32];
      std::snprintf(at, sizeof at, "%10.3f s  ", static_cast<double>(e.at) / kSecond);
      text += at;
      if (e.keys.empty()) {
        text += describe(e.seen);
        if (e.again) text += ", asked again";
      } else {
        text += "keys ";
        for (const KeyPress& k : e.keys) text += keyName(k);
      }
      text += "\n";
    }
    return text;
  }

 private:
  int count() const { return static_cast<int>(toWhole(state_.playerCount)); }
  static std::size_t at(int player) { return static_cast<std::size_t>(player); }

  [[noreturn]] void fault(const std::string& what) const { throw Fault{what}; }

  // Keeps the newest kEventsKept events: with 40 held, the oldest goes before the next is added.
  void remember(Event event) {
    if (events_.size() == kEventsKept) events_.pop_front();
    events_.push_back(std::move(event));
  }

  // ---- Checks ----

  void checkAlways() const {
    // All four banks are checked, also those of seats nobody plays. Written as !(bank >= 0), the
    // test also catches a NaN, which bank < 0 would let through.
    for (int i = 1; i <= 4; ++i) {
      const Number bank = state_.bank[at(i)];
      if (!(bank >= 0) || bank != std::floor(bank))
        fault("bank " + std::to_string(i) + " is " + show(bank));
    }
    if (state_.horsePos[5] != 0 || state_.horsePrev[5] != 0) fault("lane 5 was written");
    const SoundState& sound = console_.sound();
    // The queue is read under the sound state's own mutex. If the check fails, the guard lets go
    // of it as the exception leaves.
    const std::lock_guard lock(sound.mutex);
    if (sound.player.waiting() > sound::kQueueCapacity)
      fault(std::to_string(sound.player.waiting()) + " notes wait in the queue");
  }

  // playerCount and the names, as far as the screen on show lets them be known.
  void checkPhase() const {
    const Number count = state_.playerCount;
    const auto namesUpTo = [&](int last) {
      for (int i = 1; i <= last; ++i) {
        const std::size_t length = state_.playerName[at(i)].size();
        if (length < 1 || length > 8)
          fault("player " + std::to_string(i) + " has the name \"" + state_.playerName[at(i)] +
                "\"");
      }
    };
    switch (current_.phase) {
      case Phase::name:
        // Only the count can be relied on here, since the names are still being typed.
        if (count < 1 || count > 4 || count != std::floor(count))
          fault("playerCount is " + show(count) + " while the names are asked");
        break;
      case Phase::horse:
      case Phase::stake:
      case Phase::startMessage:
      case Phase::race:
        if (count < 1 || count > 4 || count != std::floor(count))
          fault("playerCount is " + show(count) + " during a round");
        namesUpTo(this->count());
        break;
      case Phase::announcement:
        // Unlike during a round, 0 is allowed: the settlement can send the last players home while
        // the announcement is still on show.
        if (count < 0 || count > 4 || count != std::floor(count))
          fault("playerCount is " + show(count) + " in the settlement");
        namesUpTo(this->count());
        break;
      case Phase::allBroke:
        if (count != 0) fault("playerCount is " + show(count) + " with everyone broke");
        break;
      default:
        break;
    }
  }

  // The screens follow one another in the game's order; a game leaves it only at a 0 the player
  // typed or at the last elimination.
  bool allowed(const Seen& from, const Seen& to) const {
    // Read from the live state, so the last player's question is judged by the number of players
    // the game itself holds.
    const int n = count();
    switch (from.phase) {
      case Phase::start:
        return to.phase == Phase::title;
      case Phase::title:
      case Phase::instructions:
        return to.phase == Phase::menu;
      case Phase::menu:
        // The number of players may be asked only while games are left, and startGame uses one up
        // as that question appears.
        return to.phase == Phase::instructions || (to.phase == Phase::count && gamesLeft_ > 0);
      case Phase::count:
        return to == Seen{Phase::name, 1} || (to.phase == Phase::menu && zeroAt_ == ZeroAt::count);
      case Phase::name:
        return to == Seen{Phase::name, from.player + 1} ||
               (to == Seen{Phase::horse, 1} && from.player == n);
      case Phase::horse:
      case Phase::stake:
        // When Esc was sent right behind the 0, the cash screen never gets a wait of its own and
        // the next screen seen is the menu. Without the Esc the cash screen has to appear.
        if (zeroAt_ == ZeroAt::bet) return to.phase == (cutCash_ ? Phase::menu : Phase::cash);
        if (from.phase == Phase::horse)
          return to == Seen{Phase::horse, from.player + 1} ||
                 (to == Seen{Phase::stake, 1} && from.player == n);
        return to == Seen{Phase::stake, from.player + 1} ||
               (to.phase == Phase::startMessage && from.player == n);
      case Phase::startMessage:
        return to.phase == Phase::race;
      case Phase::race:
        return to.phase == Phase::announcement;
      case Phase::announcement:
        return to == Seen{Phase::horse, 1} || to.phase == Phase::allBroke;
      case Phase::allBroke:
      case Phase::cash:
        return to.phase == Phase::menu;
    }
    return false;
  }

  // The step is judged against the old screen before current_ changes, and the old one is kept in
  // from, because the menu, count and horse cases depend on where the game came from.
  void enter(const Seen& next) {
    if (!allowed(current_, next))
      fault("the " + describe(current_) + " was followed by the " + describe(next));
    const Seen from = current_;
    current_ = next;
    remember(Event{now_, next, {}});
    answered_ = false;
    const ScreenState& screen = console_.screen();
    switch (next.phase) {
      case Phase::menu:
        // The menu also follows the title and the instructions; only with a game running does it
        // mean that a game has ended.
        if (inGame_) finishGame();
        break;
      case Phase::count:
        if (from.phase == Phase::menu) startGame();
        break;
      case Phase::horse:
        if (next.player == 1) startRound(from);
        break;
      case Phase::startMessage:
        takeLedger();
        break;
      case Phase::race:
        ++tally_.races;
        ++roundsInGame_;
        break;
      case Phase::announcement: {
        const Number winner = state_.winner;
        // The range is checked before the winner is used as an index into the horse names.
        if (winner < 1 || winner > 5 || winner != std::floor(winner))
          fault("the race ended with winner " + show(winner));
        // Column 21 is where the winner's name starts: the text in column 12 is 9 characters long,
        // and 12 + 9 = 21.
        if (!showsAt(screen, 13, 21, game::horseNames[static_cast<std::size_t>(winner)]))
          fault("the announcement does not name horse " + std::to_string(toWhole(winner)));
        break;
      }
      case Phase::allBroke:
        checkLedger(true);
        allBrokeSeen_ = true;
        break;
      case Phase::cash:
        cashSeen_ = true;
        for (int i = 1; i <= count(); ++i) {
          // A game broken off at a question must leave each bank as the round found it, even when
          // earlier players had already named their stakes.
          if (state_.bank[at(i)] != roundBank_[at(i)])
            fault("a game ended at a question changed bank " + std::to_string(i));
        }
        break;
      default:
        break;
    }
    // Done last, so that for player 1's horse question the settlement and the start of the round
    // have been checked first.
    if (next.phase == Phase::horse || next.phase == Phase::stake) checkQuestion(next);
  }

  // The question on the player's own row, with the player's name (and the horse backed).
  void checkQuestion(const Seen& question) const {
    const ScreenState& screen = console_.screen();
    const int player = question.player;
    // The player number was worked out from the cursor's row, so it is limited to the players in
    // the game before it is used as an index.
    if (player < 1 || player > count())
      fault("a " + describe(question) + " on row " + std::to_string(screen.cursorRow) + " with " +
            std::to_string(count()) + " players");
    const std::string& name = state_.playerName[at(player)];
    if (!showsAt(screen, screen.cursorRow, 5, name))
      fault("the " + describe(question) + " does not show the name " + name);
    if (question.phase == Phase::stake) {
      const Number backed = state_.betHorse[at(player)];
      if (backed < 1 || backed > 5 || backed != std::floor(backed))
        fault("player " + std::to_string(player) + " backs horse " + show(backed));
      const std::string_view horse =
          game::horseNames[static_cast<std::size_t>(toWhole(state_.betHorse[at(player)]))];
      // The cursor stands behind the horse's 14 characters and "? ", so the name starts 16 columns
      // to its left.
      if (!showsAt(screen, screen.cursorRow, screen.cursorColumn - 16, horse))
        fault("the " + describe(question) + " does not name the horse backed");
    }
  }

  // Runs when the number of players is first asked for. What one game leaves behind is cleared
  // here, because allowed() and finishGame() read these flags and an old 0 would excuse a wrong
  // screen in the next game.
  void startGame() {
    if (state_.soundOn == 0) ++tally_.withSoundOff;
    inGame_ = true;
    --gamesLeft_;
    roundsInGame_ = 0;
    zeroAt_ = ZeroAt::none;
    cutCash_ = false;
    allBrokeSeen_ = false;
    cashSeen_ = false;
    ledgerOpen_ = false;
  }

  void finishGame() {
    // The ledger opens at the start message and closes when a settlement is checked. Still open at
    // the menu, it means that a round was never settled.
    if (ledgerOpen_) fault("the game ended after a race without everyone broke");
    // A game may end in three ways, and each one needs its evidence: the all-broke screen, a 0
    // typed for the number of players, or a 0 typed at a bet. Without any of them the program left
    // the game by itself.
    if (allBrokeSeen_) {
      ++tally_.byElimination;
    } else if (zeroAt_ == ZeroAt::count) {
      if (cashSeen_) fault("the cash screen followed a 0 for the number of players");
      ++tally_.byZeroAtCount;
    } else if (zeroAt_ == ZeroAt::bet) {
      if (!cashSeen_ && !cutCash_) fault("no cash screen after a 0 at a question");
      ++tally_.byZeroAtBet;
    } else {
      fault("the game ended without a 0 or the last player sent home");
    }
    // Back at the menu the game must have reset all four seats, whoever played: no name and a bank
    // of 500.
    for (int i = 1; i <= 4; ++i) {
      if (!state_.playerName[at(i)].empty()) fault("name " + std::to_string(i) + " kept");
      if (state_.bank[at(i)] != 500) fault("bank " + std::to_string(i) + " not back at 500");
    }
    if (state_.skipStandings != 0) fault("skipStandings left at 1");
    const ScreenState& screen = console_.screen();
    if (screen.mode != ScreenMode::text || screen.width != 80) fault("the menu is not 80 columns");
    inGame_ = false;
    ++tally_.games;
  }

  // Called at player 1's horse question. After an announcement the previous round has just been
  // settled, so its ledger is checked first; after the name questions there is nothing to settle.
  void startRound(const Seen& from) {
    if (from.phase == Phase::announcement) checkLedger(false);
    // The banks before any stake, which takeLedger and the cash screen's check compare with.
    for (int i = 1; i <= 4; ++i) roundBank_[at(i)] = state_.bank[at(i)];
    if (!showsAt(console_.screen(), 2, 1, state_.playerName[1] + " $"))
      fault("the money line does not start with player 1");
  }

  // The start message: every stake accepted and taken from its bank.
  void takeLedger() {
    // Taken at the start message, before the race can change a bank. With 500 at the start of the
    // round and a stake of 200, the game must now show 300; any other amount is a fault.
    ledger_ = Ledger{};
    ledger_.count = count();
    for (int i = 1; i <= ledger_.count; ++i) {
      const Number stake = state_.stake[at(i)];
      const Number horse = state_.betHorse[at(i)];
      if (stake < 1 || stake > roundBank_[at(i)] || stake != std::floor(stake))
        fault("player " + std::to_string(i) + " stakes " + show(stake));
      if (horse < 1 || horse > 5 || horse != std::floor(horse))
        fault("player " + std::to_string(i) + " backs horse " + show(horse));
      const Number left = roundBank_[at(i)] - stake;
      if (state_.bank[at(i)] != left)
        fault("player " + std::to_string(i) + " has " + show(state_.bank[at(i)]) +
              " after staking " + show(stake) + " of " + show(roundBank_[at(i)]));
      ledger_.names[at(i)] = state_.playerName[at(i)];
      ledger_.bank[at(i)] = state_.bank[at(i)];
      ledger_.betHorse[at(i)] = horse;
      ledger_.stake[at(i)] = stake;
    }
    ledgerOpen_ = true;
  }

  // After the settlement: the winner's backers paid six times the stake, the broke ones gone, the
  // others in their order.
  void checkLedger(bool allBroke) {
    if (!ledgerOpen_) fault("a settlement without a race");
    // Closed as soon as it is used, so a second settlement without a new start message is
    // reported.
    ledgerOpen_ = false;
    constexpr Number kPayout = 6;
    std::vector<std::pair<std::string, Number>> left;
    // Works out the result independently of the game. From 300 left after a stake of 200, a backer
    // of the winner reaches 300 + 6 * 200 = 1500 and a loser keeps 300. Someone who staked
    // everything and lost has 0 and is left out.
    for (int i = 1; i <= ledger_.count; ++i) {
      Number bank = ledger_.bank[at(i)];
      if (ledger_.betHorse[at(i)] == state_.winner) bank = bank + kPayout * ledger_.stake[at(i)];
      if (bank != 0) left.emplace_back(ledger_.names[at(i)], bank);
    }
    if (allBroke) {
      if (!left.empty()) fault("the all-broke ending with " + left.front().first + " still in");
      return;
    }
    if (count() != static_cast<int>(left.size()))
      fault(std::to_string(count()) + " players left, " + std::to_string(left.size()) +
            " expected");
    // Those who remain move up without gaps: if player 2 of three is broke, the old player 3 must
    // now be player 2, with name and bank together.
    for (std::size_t k = 0; k < left.size(); ++k) {
      const int i = static_cast<int>(k) + 1;
      if (state_.playerName[at(i)] != left[k].first || state_.bank[at(i)] != left[k].second)
        fault("player " + std::to_string(i) + " is " + state_.playerName[at(i)] + " with " +
              show(state_.bank[at(i)]) + ", expected " + left[k].first + " with " +
              show(left[k].second));
    }
  }

  // ---- Playing ----

  void plan(Micros delay, std::vector<KeyPress> keys, bool partOfAnswer = false) {
    plan_.push_back(KeyGroup{delay, std::move(keys), partOfAnswer, {}});
  }
  Micros thinking() { return dice_.between(100, 2000) * kMillisecond; }
  Micros glance() { return dice_.between(10, 300) * kMillisecond; }

  // A line typed as a person types it: now and then a false start wiped with Esc, a wrong key
  // taken back, a Ctrl+Break on the way; in one go or in bursts. The keyboard holds 15 keys.
  void typeLine(const std::string& text, bool refused, std::vector<KeyPress> after = {}) {
    // refused says that the game is expected to turn the line down; it only feeds the tally. after
    // holds keys that must reach the keyboard together with the Enter.
    if (refused) ++tally_.refusedAnswers;
    std::vector<KeyPress> keys;
    if (dice_.chance(0.08)) {
      for (const char c : dice_.letters(dice_.between(1, 4))) keys.push_back(character(c));
      keys.push_back(kEscape);
    }
    // The place of the wrong key, from before the first character to behind the last; -1 matches
    // no place. For "12" and a slip at 1 the keys are 1, a random letter or digit, Backspace or
    // Left, 2.
    const auto slip = dice_.chance(0.08) ? dice_.between(0, static_cast<std::int64_t>(text.size()))
                                         : std::int64_t{-1};
    // Goes one step past the text so that a slip can also come behind its last character.
    for (std::size_t k = 0; k <= text.size(); ++k) {
      if (static_cast<std::int64_t>(k) == slip) {
        keys.push_back(character(dice_.letters(1)[0]));
        keys.push_back(dice_.chance(0.5) ? kBackspace : kLeft);
      }
      if (k < text.size()) keys.push_back(character(text[k]));
    }
    if (dice_.chance(0.01)) keys.push_back(dice_.chance(0.7) ? kCtrlBreak : kCtrlBreakNumLock);
    keys.push_back(kEnter);

    // In one go or in bursts; keys meant to follow the line at once go with its last burst.
    const std::size_t lastRoom = 15 - after.size();
    const bool bursts = keys.size() > lastRoom || dice_.chance(0.1);
    const std::size_t lastSize =
        bursts ? static_cast<std::size_t>(dice_.between(1, std::min(lastRoom, keys.size())))
               : keys.size();
    const std::size_t lastFrom = keys.size() - lastSize;
    std::size_t from = 0;
    Micros delay = thinking();
    while (from < lastFrom) {
      const std::size_t size =
          static_cast<std::size_t>(dice_.between(1, std::min<std::size_t>(15, lastFrom - from)));
      // Marked as part of an answer, which keeps look() from reading the half-typed line as a new
      // screen.
      plan(delay, {keys.begin() + from, keys.begin() + from + size}, true);
      from += size;
      delay = dice_.between(20, 300) * kMillisecond;
    }
    std::vector<KeyPress> last(keys.begin() + lastFrom, keys.end());
    last.insert(last.end(), after.begin(), after.end());
    // The last group is marked as well, because until it is pressed the line on the screen is
    // incomplete.
    plan(delay, std::move(last), true);
  }

  KeyPress anyKey(bool textKeysAllowed) {
    static const std::vector<KeyPress> keys = {
        character('x'), character(' '), kEnter, kEscape, functionKey(1),
        functionKey(2), functionKey(3), kUp,    kCtrlZ,  character('7')};
    if (textKeysAllowed && dice_.chance(0.05)) return functionKey(6);  // ten characters
    return dice_.pick(keys);
  }

  // Forms of 0 that the game is expected to accept, up to eight digits. Nine zeros stand among the
  // refused answers instead.
  std::string zero() {
    static const std::vector<std::string> zeros = {"0", "0", "00", "000", "00000000"};
    return dice_.pick(zeros);
  }

  void act(const std::optional<Seen>& seen) {
    // Nothing is asked for here, so usually no key is planned. About one wait in a thousand gets a
    // Ctrl+Break, which must not disturb the game.
    if (!seen || seen->phase == Phase::race || seen->phase == Phase::announcement) {
      if (dice_.chance(0.001)) plan(glance(), {dice_.chance(0.7) ? kCtrlBreak : kCtrlBreakNumLock});
      return;
    }
    // Handles the screens that take a single key, and notes for the questions whether this is a
    // repeat. The second switch then chooses the answer or deals with the cash screen.
    switch (seen->phase) {
      case Phase::title:
        plan(dice_.between(10, 1500) * kMillisecond, {anyKey(true)});
        break;
      case Phase::instructions:
      case Phase::allBroke:
        plan(glance(), {anyKey(true)});
        break;
      case Phase::startMessage:
        plan(glance(), {anyKey(false)});  // the rest of a function key's text would be typed
        break;
      case Phase::menu:
        chooseAtMenu();
        break;
      case Phase::count:
      case Phase::name:
      case Phase::horse:
      case Phase::stake:
        // enter() clears answered_ for each new question. Finding it still set means the same
        // question is waiting again after an answer, so a repeat is recorded for the report.
        if (answered_) remember(Event{now_, *seen, {}, true});
        answered_ = true;
        break;
      default:
        break;
    }
    switch (seen->phase) {
      case Phase::count:
        answerCount();
        break;
      case Phase::name:
        answerName();
        break;
      case Phase::horse:
        answerHorse(seen->player);
        break;
      case Phase::stake:
        answerStake(seen->player);
        break;
      case Phase::cash:
        // Once per cash screen: a key, early (swallowed) or late (ends the screen), or none at all.
        if (!cashHandled_) {
          // Set before the draw, so that deciding on no key at all is also final. With four
          // players the key comes 2 to 10.8 seconds after the program's next wait.
          cashHandled_ = true;
          if (dice_.chance(0.8))
            plan(dice_.between(2'000, 3'000 + 1'200 * count() + 3'000) * kMillisecond,
                 {character('k')});
        }
        break;
      default:
        break;
    }
    // Any other screen that gets this far rearms the key for the next cash screen. Waits with no
    // known screen return earlier and leave the flag alone.
    if (seen->phase != Phase::cash) cashHandled_ = false;
  }

  void chooseAtMenu() {
    // With every game played, Esc is the only key sent, and the program is expected to end.
    if (gamesLeft_ == 0) {
      plan(glance(), {kEscape});
      return;
    }
    static const std::vector<KeyPress> ignored = {functionKey(3), functionKey(10), kUp,
                                                  character('q'), kEnter,          functionKey(6)};
    // One roll shared out in bands: 1-4 Alt+175, 5-10 the letter S, 11-14 F1, 15-16 Ctrl+Z, 17-22
    // a key from the ignored list, and 23-100 F2, so F2 is sent 78 times in 100. A new band has to
    // keep the limits rising.
    const std::int64_t roll = dice_.between(1, 100);
    KeyPress key = functionKey(2);
    if (roll <= 4) {
      key = kAlt175;
    } else if (roll <= 10) {
      key = character(dice_.chance(0.5) ? 'S' : 's');
    } else if (roll <= 14) {
      key = functionKey(1);
    } else if (roll <= 16) {
      key = kCtrlZ;
    } else if (roll <= 22) {
      key = dice_.pick(ignored);
    }
    plan(glance(), {key});
  }

  void answerCount() {
    if (dice_.chance(0.03)) {
      // Noted before the line is typed, because allowed() accepts a return to the menu only with
      // this set.
      zeroAt_ = ZeroAt::count;
      typeLine(zero(), false);
      return;
    }
    if (dice_.chance(0.12)) {
      static const std::vector<std::string> refused = {"5",  "9",   "",    "x",         "1x",
                                                       "-2", "2.0", "1 2", "123456789", " "};
      typeLine(dice_.pick(refused), true);
      return;
    }
    // Repeats are weights: of eight entries one is a single player, two each are 2 and 3 players,
    // and three are 4.
    static const std::vector<std::string> counts = {"1", "2", "2", "3", "3", "4", "4", "4"};
    std::string text = dice_.pick(counts);
    if (dice_.chance(0.1)) text = "0" + text;
    typeLine(text, false);
  }

  void answerName() {
    if (dice_.chance(0.12)) {
      if (dice_.chance(0.7)) {
        typeLine(dice_.letters(dice_.between(9, 12)), true);  // too long: the message
      } else {
        static const std::vector<std::string> empty = {"", "   ", ",AB", "\"\""};
        typeLine(dice_.pick(empty), true);
      }
      return;
    }
    // One to eight letters or digits, the range that checkPhase demands. The variants below add to
    // the typed line, but what remains of it as a name must still be within eight.
    std::string name = dice_.letters(dice_.between(1, 8));
    const std::int64_t form = dice_.between(1, 100);
    if (form <= 3) {
      name = "0";  // a name, not an answer
    } else if (form <= 6) {
      name = "  " + name;  // the blanks in front are dropped
    } else if (form <= 9) {
      name = name + ",XY";  // cut at the comma
    } else if (form <= 11) {
      // Only seven letters are kept, because the blank put in counts as the eighth: ROSSI becomes
      // "R OSSI". A one-letter name gets the blank in front.
      name = "\"" + name.substr(0, 7).insert(name.size() > 1 ? 1 : 0, " ") + "\"";  // quoted
    }
    typeLine(name, false);
  }

  void answerHorse(int player) {
    // Tested only at player 1's question, so a long game is given up between rounds, after 25
    // races. It ends by the same 0 as any other and is counted in gaveUp besides.
    if (player == 1 && roundsInGame_ >= kRoundCap) {
      ++tally_.gaveUp;
      endWithZero();
      return;
    }
    if (dice_.chance(0.015)) {
      endWithZero();
      return;
    }
    if (dice_.chance(0.12)) {
      static const std::vector<std::string> refused = {
          "6", "9", "0a", "", "x", "-3", "3.0", "123456789", "000000000", "1 2"};
      typeLine(dice_.pick(refused), true);
      return;
    }
    std::string text = std::to_string(dice_.between(1, 5));
    // Ten answers in a hundred are dressed up but should still count as the same horse: a leading
    // zero, a leading blank, or a comma with more behind it.
    const std::int64_t form = dice_.between(1, 100);
    if (form <= 4) {
      text = "0" + text;
    } else if (form <= 7) {
      text = " " + text;
    } else if (form <= 10) {
      text = text + ",9";
    }
    typeLine(text, false);
  }

  void answerStake(int player) {
    if (dice_.chance(0.015)) {
      endWithZero();
      return;
    }
    const std::int64_t bank = toWhole(state_.bank[at(player)]);
    if (dice_.chance(0.12)) {
      std::vector<std::string> refused = {"", "1.5", "-5", "abc", "000000000", "5a"};
      // One more than the bank is the smallest stake too high. It is offered only while it has at
      // most eight digits, since a longer number would be refused for its length instead.
      if (bank + 1 <= kLargestAnswer) refused.push_back(std::to_string(bank + 1));
      typeLine(dice_.pick(refused), true);
      return;
    }
    // Mostly big: the whole bank, or at least half of it.
    const std::int64_t most = std::min(bank, kLargestAnswer);
    // Rolls of 1-55 stake everything, 56-80 at least half and 81-100 any amount. Large stakes
    // bring players down to 0 sooner. (most + 1) / 2 rounds up, so half of 5 is 3 and half of 1 is
    // 1, never 0.
    const std::int64_t roll = dice_.between(1, 100);
    std::int64_t stake = most;
    if (roll > 80) {
      stake = dice_.between(1, most);
    } else if (roll > 55) {
      stake = dice_.between((most + 1) / 2, most);
    }
    std::string text = std::to_string(stake);
    // The extra zero is added only to fewer than eight digits, so the accepted length is not
    // exceeded.
    if (text.size() < 8 && dice_.chance(0.05)) text = "0" + text;
    typeLine(text, false);
  }

  // A 0 ends the game; now and then Esc follows at once, which cuts the cash screen short.
  void endWithZero() {
    // Both flags are set before the keys are planned, because they tell allowed() and finishGame()
    // which screens may follow. The Esc goes into the same group as the Enter, so it is already
    // waiting when the cash screen comes up.
    zeroAt_ = ZeroAt::bet;
    cutCash_ = dice_.chance(0.3);
    typeLine(zero(), false, cutCash_ ? std::vector<KeyPress>{kEscape} : std::vector<KeyPress>{});
  }

  Dice dice_;
  // Borrowed: the console and the game's state must outlive the player, which reads them live at
  // each wait.
  Console& console_;
  const game::GameState& state_;
  int gamesLeft_;
  Micros now_ = 0;
  Tally tally_;
  std::deque<KeyGroup> plan_;
  std::deque<Event> events_;

  // The last screen recognised. It stays the same while something unknown is on show, so the next
  // known screen is judged against it.
  Seen current_;
  bool inGame_ = false;
  int roundsInGame_ = 0;
  ZeroAt zeroAt_ = ZeroAt::none;
  bool cutCash_ = false;
  bool allBrokeSeen_ = false;
  bool cashSeen_ = false;
  bool cashHandled_ = false;
  bool answered_ = false;  // the question on show has had an answer
  // Each bank as the round began, by player number; entry 0 is unused.
  std::array<Number, 5> roundBank_{};
  Ledger ledger_;
  bool ledgerOpen_ = false;
};

// The headless host with the player at every wait. It keeps no copy of the screens it is shown:
// the player looks at the console's own screen.
class SoakHost final : public frontend::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;

  // Must be called before the program's first wait, since sleepUntil uses both pointers without
  // testing them. The host does not own either object.
  void watch(Player& player, Console& console) {
    player_ = &player;
    console_ = &console;
  }

  void present(const ScreenState&) override {}

  // May return before the deadline when keys have been pressed, so that the program can react to
  // them at once. For a wait until 5.0 s with keys due at 1.2 s, the clock stops at 1.2 s; later
  // keys are left for later waits.
  void sleepUntil(Micros deadline) override {
    player_->look(now());
    std::deque<KeyGroup>& plan = player_->plan();
    // A group is pressed only into an empty keyboard, so its keys, at most 15, are not mixed with
    // older ones.
    if (!plan.empty() && !console_->keyWaiting()) {
      KeyGroup& next = plan.front();
      // Set once and then kept, so a program that waits in many short steps does not push the keys
      // back each time.
      if (!next.due) next.due = now() + next.delay;
      if (*next.due <= deadline) {
        HeadlessHost::sleepUntil(*next.due);
        // The group stays in the plan unless its time has been reached, and a later wait takes it
        // up again.
        if (now() >= *next.due) {
          for (const KeyPress& key : next.keys) console_->pressKey(key);
          // Told before pop_front, because next refers to the front element and would dangle
          // afterwards.
          player_->pressed(next);
          plan.pop_front();
        }
        return;
      }
    }
    HeadlessHost::sleepUntil(deadline);
  }

 private:
  Player* player_ = nullptr;
  Console* console_ = nullptr;
};

}  // namespace

// Adds field by field. A counter added to Tally needs its line here, or soak's totals leave it
// out.
Tally& Tally::operator+=(const Tally& other) {
  runs += other.runs;
  games += other.games;
  races += other.races;
  byElimination += other.byElimination;
  byZeroAtBet += other.byZeroAtBet;
  byZeroAtCount += other.byZeroAtCount;
  withSoundOff += other.withSoundOff;
  gaveUp += other.gaveUp;
  refusedAnswers += other.refusedAnswers;
  waits += other.waits;
  virtualTime += other.virtualTime;
  return *this;
}

RunResult playRun(std::uint64_t seed) {
  // The set-up has dice of its own, with the seed altered so that they do not repeat the draws the
  // player makes from the plain seed.
  Dice setUp(seed ^ 0x5eed'5eed'5eed'5eedULL);
  // Any time of day, now and then just before midnight (the clock falls back to 0 during a game).
  const Micros timeOfDay = setUp.chance(0.1)
                               ? kMicrosPerDay - setUp.between(1, 900) * kSecond
                               : setUp.between(0, kMicrosPerDay / kMillisecond - 1) * kMillisecond;
  const int games = static_cast<int>(setUp.between(1, 4));

  // The console needs the host to be built and the host then has to be told of the console, so
  // attach comes second. The player follows the game whose state it reads, and everything is
  // joined before runProgram makes its first wait.
  SoakHost host(timeOfDay);
  Console console(host);
  host.attach(console);
  game::Game game{console, {}};
  Player player(seed, console, game.state, games);
  host.watch(player, console);
  // One hour of virtual time for each game and one to spare: three games get four hours. A run
  // that hangs then ends with ProgramExit instead of going on for ever.
  host.setTimeLimit(kHour * (games + 1));

  RunResult result;
  result.seed = seed;
  try {
    game::runProgram(game);
    // Inside the try, because its own check reports by throwing a Fault too.
    player.finish();
  } catch (const Fault& f) {
    result.fault = f.what;
  } catch (const ProgramExit&) {
    result.fault = "the run did not end within " + std::to_string(games + 1) + " virtual hours";
  } catch (const UsageError& e) {
    result.fault = "the game stopped with " + e.message();
  }
  // Taken for failed runs as well, so their games and waits still count; only runs stays for those
  // without a fault.
  result.tally = player.tally();
  result.tally.virtualTime = host.now();
  if (result.fault.empty()) {
    result.tally.runs = 1;
  } else {
    result.recentEvents = player.recentEvents();
    // Copied, as the console goes away when this function returns.
    result.screen = console.screen();
  }
  return result;
}

// Seeds run upwards from first: 100 with 3 runs plays 100, 101 and 102. The first fault ends the
// series, and that run's tally is still part of the total.
SoakResult soak(std::uint64_t first, std::int64_t runs) {
  SoakResult result;
  for (std::int64_t k = 0; k < runs; ++k) {
    RunResult run = playRun(first + static_cast<std::uint64_t>(k));
    result.tally += run.tally;
    if (!run.fault.empty()) {
      result.failed = std::move(run);
      break;
    }
  }
  return result;
}

// Meant for a run with a fault, since the events and the screen are filled in only then.
std::string report(const RunResult& run) {
  return "seed " + std::to_string(run.seed) + ": " + run.fault +
         "\nreplay: ZR_SOAK_SEED=" + std::to_string(run.seed) +
         " build/dev/test_game_soak\nlast events:\n" + run.recentEvents + "screen:\n" +
         rowsAsText(run.screen);
}

std::optional<std::uint64_t> replaySeed() {
  const char* text = std::getenv("ZR_SOAK_SEED");
  // A variable that is set but empty counts as not set.
  if (text == nullptr || *text == '\0') return std::nullopt;
  char* end = nullptr;
  const unsigned long long seed = std::strtoull(text, &end, 10);
  // strtoull stops at the first character it cannot use, so "12x" leaves end on the x. It also
  // takes a minus sign and wraps the value round, hence the separate test.
  if (*end != '\0' || *text == '-')
    throw std::invalid_argument(std::string("ZR_SOAK_SEED must be a whole number, not \"") + text +
                                "\"");
  return seed;
}

std::optional<std::int64_t> runsAsked() {
  const char* text = std::getenv("ZR_SOAK_RUNS");
  if (text == nullptr || *text == '\0') return std::nullopt;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make a
  // good number fail the test below.
  errno = 0;
  const long long runs = std::strtoll(text, &end, 10);
  if (*end != '\0' || runs < 1 || errno == ERANGE)
    throw std::invalid_argument(std::string("ZR_SOAK_RUNS must be a whole number from 1, not \"") +
                                text + "\"");
  return runs;
}

}  // namespace zr::soak
