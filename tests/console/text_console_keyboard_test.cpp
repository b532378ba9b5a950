// Keys: the key queue, function-key texts, traps (presses from another thread), readKey and the
// line editor, with scripted keys in virtual time.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/pacing.h"
#include "frontend/headless/headless_host.h"
#include "support/keys.h"
#include "support/screen_dump.h"

namespace zr {
namespace {

using testing::screenRow;

using testing::keys::f;
constexpr KeyPress ch(char c, std::uint8_t shiftState = 0) {
  return testing::keys::character(c, shiftState);
}
constexpr KeyPress kEnter = testing::keys::enter;
constexpr KeyPress kEscape = testing::keys::escape;
constexpr KeyPress kBackspace = testing::keys::backspace;
constexpr KeyPress kLeft = testing::keys::left;
constexpr KeyPress kUp = testing::keys::up;
constexpr KeyPress kHome = testing::keys::home;
// The press carries no character, just the Scroll Lock scan code with Ctrl held. `more` adds lock
// or Shift bits on top of Ctrl. The cast is there because `|` widens its operands to int.
KeyPress ctrlBreak(std::uint8_t more = 0) {
  return KeyPress{0, scan::scrollLock, static_cast<std::uint8_t>(shift::ctrl | more)};
}
// The game's trap: key 15 is Ctrl with the scan code of Break.
const std::string kCtrlBreakTrap{static_cast<char>(shift::ctrl),
                                 static_cast<char>(scan::scrollLock)};

struct Keys : ::testing::Test {
  Keys() {
    host.attach(console);
    console.setTextMode();
  }
  // The presses stay with the host until the console waits for input, so a script may be longer
  // than the fifteen presses the console's own queue holds; the 256-character line below depends
  // on that.
  void script(const std::vector<KeyPress>& keys) {
    for (const KeyPress& k : keys) host.pressWhenIdle(k);
  }
  std::vector<KeyPress> typed(std::string_view text) {
    std::vector<KeyPress> keys;
    for (const char c : text) keys.push_back(ch(c));
    return keys;
  }
  // A key without a character arrives as character 0 and its scan code, which is not an empty
  // string, so it does not end the loop. Each readKey is also a step at which a pending trap
  // handler may run.
  std::string readAll() {  // every character waiting, until readKey gives ""
    std::string all;
    for (std::string k = console.readKey(); !k.empty(); k = console.readKey()) all += k;
    return all;
  }
  std::string row(int r) const { return screenRow(console.screen(), r); }

  // The order of these two matters: members are built in the order of declaration, and the console
  // is built on the host.
  frontend::HeadlessHost host;
  Console console{host};
};

// ---- readKey and the key queue ----

TEST_F(Keys, EmptyPollsReturnEmptyAndLastAShortPauseEach) {
  // The clock is compared as a difference, because the fixture's constructor has already used the
  // console.
  const Micros before = host.now();
  // Paid in batched sleeps, so count whole batches.
  constexpr int kPolls = 3 * pacing::kEmptyPollBatch / pacing::kEmptyPollPause;
  for (int i = 0; i < kPolls; ++i) EXPECT_EQ(console.readKey(), "");
  EXPECT_EQ(host.now() - before, kPolls * pacing::kEmptyPollPause);
  EXPECT_FALSE(console.keyWaiting());
}

// The press falls inside a pause that is being slept. The clock must read exactly the time of the
// press, which shows that the sleep was cut short and not finished first.
TEST_F(Keys, AKeyPressedDuringTheBatchedPauseIsReadAtOnce) {
  host.pressAt(1'000, ch('x'));
  std::string got;
  while ((got = console.readKey()).empty()) {
  }
  EXPECT_EQ(got, "x");
  EXPECT_EQ(host.now(), 1'000);
}

// A host whose sleeps are dear pays empty polls in long batches; the polls still last their pause,
// and what the game shows after them appears when they end, neither a batch early nor late.
struct RecordingHost : frontend::HeadlessHost {
  // The time is noted after the base class has taken the picture, so each entry in `shownAt`
  // belongs to a presented screen.
  void present(const ScreenState& screen) override {
    HeadlessHost::present(screen);
    shownAt.push_back(now());
  }
  std::vector<Micros> shownAt;
};

// At 500 us a poll, one batch of 250,000 us is 500 polls. 9,900 polls are 19 full batches (4.75 s,
// slept) and 400 polls over (0.2 s, owed).
TEST(EmptyPollBatch, ALongBatchKeepsThePollsLengthAndTheScreenAfterThemWaitsForTheirEnd) {
  constexpr Micros kBatch = 250'000;
  constexpr int kPolls = 9'900;  // 4.95 s: the last 0.2 s are owed, not slept
  RecordingHost host;
  Console console{host};
  host.attach(console);
  console.batchEmptyPolls(kBatch);
  console.setTextMode();
  console.printText("POLLING");
  console.countDelay(1);  // shows the screen
  for (int i = 0; i < kPolls; ++i) ASSERT_EQ(console.readKey(), "");
  // 500 us for the single count above plus 4,950,000 us of polls gives 4,950,500 us.
  const Micros pollsEnd = pacing::kCountStep + Micros{kPolls} * pacing::kEmptyPollPause;
  EXPECT_LT(host.now(), pollsEnd);  // the last polls ran ahead of the clock
  EXPECT_GT(host.now(), pollsEnd - kBatch);
  const std::size_t before = host.shownAt.size();
  console.printText("DONE");
  // 2,000 counts last one second, well past the 0.2 s still owed, so the moment the new text
  // appears lies inside this delay.
  console.countDelay(2000);
  // Exactly one more picture: a second one would mean that the text was also shown early, while
  // the clock still lagged behind the polls.
  ASSERT_EQ(host.shownAt.size(), before + 1);
  EXPECT_EQ(host.shownAt.back(), pollsEnd);
  EXPECT_EQ(screenRow(host.presented(), 1).substr(0, 11), "POLLINGDONE");
}

TEST(EmptyPollBatch, AKeyDuringTheSleepThatHoldsBackAChangeIsShownAndReadAtOnce) {
  RecordingHost host;
  Console console{host};
  host.attach(console);
  console.batchEmptyPolls(250'000);
  console.setTextMode();
  console.countDelay(1);                                           // shows the screen at 0.5 ms
  for (int i = 0; i < 200; ++i) ASSERT_EQ(console.readKey(), "");  // 0.1 s owed, not slept
  console.printText("MADE AT 0.1 S");
  // The clock still stands at 500 us here, since the 200 polls before it are less than one batch,
  // so the press at 50 ms lies in the future and interrupts the catching-up sleep.
  host.pressAt(50'000, ch('x'));  // during the sleep to 0.1 s that comes with the batch's end
  std::string got;
  while ((got = console.readKey()).empty()) {
  }
  EXPECT_EQ(got, "x");
  EXPECT_EQ(host.now(), 50'000);
  // The sleep that held the text back ends with the press, so the text appears at 50 ms and not at
  // the 0.1 s it was waiting for.
  EXPECT_EQ(host.shownAt.back(), 50'000);
  EXPECT_EQ(screenRow(host.presented(), 1).substr(0, 13), "MADE AT 0.1 S");
}

TEST_F(Keys, ReadKeyGivesOneCharacterOrCharacterZeroAndTheScanCode) {
  struct Case {
    const char* name;
    KeyPress press;
    std::string text;
  };
  // The braces in std::string{'\0', 61} make a string of two characters, not a count and a fill
  // character. The scan codes of F1 to F10 run from 59 to 68, so F3 is 61.
  const Case cases[] = {
      {"letter", ch('s'), "s"},
      {"Esc", kEscape, "\x1b"},
      {"Enter", kEnter, "\r"},
      {"Backspace", kBackspace, "\b"},
      {"unbound F3", f(3), std::string{'\0', 61}},
      {"unbound F10", f(10), std::string{'\0', 68}},
      {"unbound F12", f(12), std::string{'\0', static_cast<char>(scan::f12)}},
      {"Up", kUp, std::string{'\0', 72}},
      {"Left", kLeft, std::string{'\0', 75}},
      {"character typed with Alt on the keypad", ch('\xAF', shift::alt), "\xAF"},
      {"Ctrl+Break with Shift is an ordinary key", ctrlBreak(shift::leftShift),
       std::string{'\0', 70}},
      {"Ctrl+Break with Alt is an ordinary key", ctrlBreak(shift::alt), std::string{'\0', 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console.pressKey(c.press);
    EXPECT_TRUE(console.keyWaiting());
    EXPECT_EQ(console.readKey(), c.text);
    // The second call must be empty: character 0 and the scan code come together from one call and
    // are not spread over two.
    EXPECT_EQ(console.readKey(), "");
  }
}

TEST_F(Keys, BoundFunctionKeyDeliversItsTextOneCharacterPerCall) {
  // The press is queued once but read ten times, and the console reports a waiting key until the
  // text is used up. The 'x' pressed afterwards has to wait behind the whole text.
  console.bindKey(6, "GOTO 22222");
  console.pressKey(f(6));
  console.pressKey(ch('x'));
  for (const char* expected : {"G", "O", "T", "O", " ", "2", "2", "2", "2", "2"}) {
    EXPECT_TRUE(console.keyWaiting());
    EXPECT_EQ(console.readKey(), expected);
  }
  EXPECT_EQ(console.readKey(), "x");
  EXPECT_FALSE(console.keyWaiting());
  EXPECT_EQ(console.readKey(), "");
}

TEST_F(Keys, TheGamesMenuKeysAreSingleCharacters) {
  console.bindKey(1, "\x1A");
  console.bindKey(2, "\xAF");
  // Key numbers do not follow the F-key names past 10: 31 is F12 and 30 is F11, while 11 and 14
  // are the cursor keys Up and Down.
  console.bindKey(31, "F12");
  console.pressKey(f(1));
  console.pressKey(f(2));
  console.pressKey(f(12));
  EXPECT_EQ(console.readKey(), "\x1A");
  EXPECT_EQ(console.readKey(), "\xAF");
  EXPECT_EQ(readAll(), "F12");
}

TEST_F(Keys, BindingsKeepFifteenCharactersSurviveModeChangesAndAnEmptyTextRemovesThem) {
  // Twenty letters are given and A to O, the first fifteen, are kept. The two width changes in
  // between must not clear the binding.
  console.bindKey(1, "ABCDEFGHIJKLMNOPQRST");
  console.setWidth(40);
  console.setWidth(80);
  console.pressKey(f(1));
  EXPECT_EQ(readAll(), "ABCDEFGHIJKLMNO");
  // Without a text the key is unbound again and gives character 0 with its scan code, 59 for F1.
  console.bindKey(1, "");
  console.pressKey(f(1));
  EXPECT_EQ(readAll(), std::string({'\0', 59}));
}

TEST_F(Keys, TheQueueHoldsFifteenPressesAndDropsTheRest) {
  // Presses 'a' to 't' arrive with nobody reading. A full queue refuses the newcomer and does not
  // overwrite the oldest, so 'a' to 'o' remain.
  for (int i = 0; i < 20; ++i) console.pressKey(ch(static_cast<char>('a' + i)));
  EXPECT_EQ(readAll(), "abcdefghijklmno");
}

// A host that pastes a text into the console the first time the program waits.
struct PastingHost : frontend::HeadlessHost {
  void sleepUntil(Micros deadline) override {
    if (!paste.empty()) {
      // std::exchange empties `paste` before pasteKeys runs, so a later wait sleeps normally
      // instead of pasting the same keys again.
      console->pasteKeys(std::exchange(paste, {}));
      // Returning without sleeping leaves virtual time where it was. To the console it looks like
      // a sleep that was woken early, after which it has to look for keys again.
      return;
    }
    HeadlessHost::sleepUntil(deadline);
  }
  // Set by each test after the console is built, because the console needs the host first. It is
  // followed only when `paste` holds something, so it must be set before the first wait with a
  // paste in place.
  Console* console = nullptr;
  std::vector<KeyPress> paste;
};

std::vector<KeyPress> pastedText(std::string_view text) {
  std::vector<KeyPress> keys;
  // A carriage return becomes the Enter press, the one that ends a line in the editor; other
  // characters become plain character presses.
  for (const char c : text) keys.push_back(c == '\r' ? kEnter : ch(c));
  return keys;
}

TEST(Paste, APasteIntoALineIsTakenWholeWhateverItsLength) {
  PastingHost host;
  Console console{host};
  host.attach(console);
  host.console = &console;
  console.setTextMode();
  const std::string name = "abcdefghijklmnopqrstuvwxyz0123456789";
  // 36 characters and Enter make 37 presses, more than twice what the queue holds, so the line
  // must draw in the remainder as it makes room.
  host.paste = pastedText(name + "\r");
  EXPECT_EQ(console.inputLine(), name);
}

TEST(Paste, WhatALineLeavesOfAPasteIsDroppedWhenItEnds) {
  PastingHost host;
  Console console{host};
  host.attach(console);
  host.console = &console;
  console.setTextMode();
  // 3 keys for the line and 20 after them: the queue holds 15, the line takes 3 and makes room
  // for 3 more; the last 5 are dropped when the line ends.
  host.paste = pastedText("ab\rcdefghijklmnopqrstuv");
  EXPECT_EQ(console.inputLine(), "ab");
  std::string flushed;
  for (std::string k = console.readKey(); !k.empty(); k = console.readKey()) flushed += k;
  // 'c' to 'n' are the twelve that fitted behind the line's own three keys, and 'o' to 'q' took
  // the places those three left free.
  EXPECT_EQ(flushed, "cdefghijklmnopq");
}

TEST_F(Keys, APasteWhileNoLineIsTypedKeepsTheQueuesFifteen) {
  console.pasteKeys(typed("abcdefghijklmnopqrst"));
  EXPECT_EQ(readAll(), "abcdefghijklmno");
  // An empty line proves that 'p' to 't' were dropped at the paste and not held back for the next
  // line to pick up.
  script({kEnter});
  EXPECT_EQ(console.inputLine(), "");
}

TEST(Paste, APastesKeysBeyondTheQueueAreTrappedWhenTheyArrive) {
  PastingHost host;
  Console console{host};
  host.attach(console);
  host.console = &console;
  console.setTextMode();
  int runs = 0;
  console.onKeyTrap(1, [&] { ++runs; });
  console.enableKeyTrap(1);
  host.paste = pastedText("abcdefghijklmnopq");
  // F1 is the eighteenth press, beyond the queue's fifteen. It must still be compared with the
  // traps, or it would add a character 0 to the line and its handler would not run.
  host.paste.push_back(f(1));
  host.paste.push_back(kEnter);
  EXPECT_EQ(console.inputLine(), "abcdefghijklmnopq");
  EXPECT_EQ(runs, 0) << "a trap runs after the line";
  EXPECT_EQ(console.readKey(), "");
  EXPECT_EQ(runs, 1);
}

TEST_F(Keys, UntrappedCtrlBreakNeverReachesTheQueue) {
  for (const std::uint8_t locks :
       {0, int{shift::numLock}, int{shift::capsLock}, shift::numLock | shift::capsLock}) {
    // Num Lock and Caps Lock do not turn Ctrl+Break into an ordinary key, while Shift and Alt do,
    // as the readKey cases above show. Without a trap the press simply vanishes.
    console.pressKey(ctrlBreak(locks));
    EXPECT_FALSE(console.keyWaiting()) << "locks " << int{locks};
  }
  EXPECT_EQ(console.readKey(), "");
}

TEST_F(Keys, ScriptedKeysArriveInVirtualTime) {
  host.pressAt(1'000'000, ch('x'));
  std::string key;
  int polls = 0;
  while ((key = console.readKey()).empty()) ++polls;
  EXPECT_EQ(key, "x");
  EXPECT_EQ(host.now(), 1'000'000);  // the press woke the poll's pause at once
  // Every poll of the batch the press cut short was counted before its sleep.
  constexpr Micros kBatches = (1'000'000 + pacing::kEmptyPollBatch - 1) / pacing::kEmptyPollBatch;
  // The call that returns "x" is not counted. The number of batches is rounded up because the
  // batch that the press interrupts had already handed out all its polls.
  EXPECT_EQ(polls, kBatches * pacing::kEmptyPollBatch / pacing::kEmptyPollPause);
}

// ---- Traps ----

struct TrapCase {
  const char* name;
  // This and the scan code form the two-character text that bindKey takes for a user-defined trap
  // key, shift state first.
  std::uint8_t definedShift;
  std::uint8_t definedScan;
  KeyPress press;
  bool trapped;
};

TEST_F(Keys, TrapKeysMatchTheReducedShiftStateExactly) {
  // Either Shift key stands for both, so a trap on the right one matches the left one or the two
  // together. Ctrl, Num Lock and Caps Lock must agree exactly, and bits 16 and 128 are left out of
  // the comparison.
  const TrapCase cases[] = {
      {"Ctrl+Break", shift::ctrl, 70, ctrlBreak(), true},
      {"Ctrl+Break with Num Lock on", shift::ctrl, 70, ctrlBreak(shift::numLock), false},
      {"Ctrl+Break with Caps Lock on", shift::ctrl, 70, ctrlBreak(shift::capsLock), false},
      {"Ctrl+Shift+Break", shift::ctrl, 70, ctrlBreak(shift::rightShift), false},
      {"defined with Num Lock", shift::ctrl | shift::numLock, 70, ctrlBreak(shift::numLock), true},
      {"right Shift defined, left Shift pressed", shift::rightShift, 30,
       KeyPress{'A', 30, shift::leftShift}, true},
      {"left Shift defined, both pressed", shift::leftShift, 30,
       KeyPress{'A', 30, shift::leftShift | shift::rightShift}, true},
      {"Shift defined, none pressed", shift::leftShift, 30, KeyPress{'a', 30, 0}, false},
      {"Scroll Lock and Insert states are not compared", 0, 30, KeyPress{'a', 30, 16 | 128}, true},
      {"another scan code", shift::alt, 30, KeyPress{0, 31, shift::alt}, false},
  };
  for (const TrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new console for each case keeps a binding, a pending press or a queued key from leaking
    // into the next one. The press is handed to it directly, so it need not be attached to the
    // host.
    Console fresh{host};
    fresh.setTextMode();
    int runs = 0;
    fresh.bindKey(15,
                  std::string{static_cast<char>(c.definedShift), static_cast<char>(c.definedScan)});
    fresh.onKeyTrap(15, [&runs] { ++runs; });
    fresh.enableKeyTrap(15);
    fresh.pressKey(c.press);
    EXPECT_EQ(runs, 0) << "handlers never run on arrival";
    // Any console operation will do here: handlers run at the start of a step on the game's side,
    // not inside pressKey.
    fresh.locate(1, 1);
    EXPECT_EQ(runs, c.trapped ? 1 : 0);
    // Cases that are not trapped have no common outcome to check: an untrapped Ctrl+Break with a
    // lock on is swallowed, while an ordinary key is queued.
    if (c.trapped) {
      EXPECT_FALSE(fresh.keyWaiting()) << "a trapped press is consumed";
    }
  }
}

TEST_F(Keys, FunctionAndCursorKeysAreTrappedByScanCode) {
  std::vector<int> runs;
  for (const int key : {6, 11, 30}) {
    console.onKeyTrap(key, [&runs, key] { runs.push_back(key); });
    console.enableKeyTrap(key);
  }
  console.bindKey(6, "GOTO 22222");
  // Ctrl and Num Lock make no difference here, because the numbered function keys are matched by
  // scan code alone. The trap also wins over the binding, so "GOTO 22222" is not typed.
  console.pressKey(f(6, shift::ctrl | shift::numLock));
  console.pressKey(kUp);
  console.pressKey(f(11));
  console.pressKey(f(7));  // no trap on F7
  // This call is the first of three steps, each running one handler; the two locate calls below
  // run the other two.
  EXPECT_EQ(console.readKey(), std::string({'\0', 65}));
  console.locate(1, 1);
  console.locate(1, 1);
  EXPECT_EQ(runs, (std::vector<int>{6, 11, 30}));
}

TEST_F(Keys, ATrapNotEnabledLetsThePressThrough) {
  int runs = 0;
  // Setting a handler does not switch the trap on. Until enableKeyTrap is called, F1 is queued
  // like any unbound key.
  console.onKeyTrap(1, [&runs] { ++runs; });
  console.pressKey(f(1));
  EXPECT_EQ(console.readKey(), std::string({'\0', 59}));
  EXPECT_EQ(runs, 0);
}

TEST_F(Keys, OneHandlerPerStepInTheFixedOrder) {
  std::vector<int> runs;
  const std::string definitions[] = {
      {static_cast<char>(0), static_cast<char>(30)},
      {static_cast<char>(0), static_cast<char>(31)},
  };
  console.bindKey(15, definitions[0]);
  console.bindKey(16, definitions[1]);
  for (const int key : {1, 14, 15, 16, 30, 31}) {
    console.onKeyTrap(key, [&runs, key] { runs.push_back(key); });
    console.enableKeyTrap(key);
  }
  // The presses arrive in exactly the reverse of the expected order, so the result cannot come
  // from the order of arrival. Function and cursor keys go first by number, 30 and 31 included,
  // then the user-defined 15 and 16.
  for (const KeyPress& p : {KeyPress{'s', 31, 0}, KeyPress{'a', 30, 0}, f(12), f(11),
                            KeyPress{0, scan::down, 0}, f(1)}) {
    console.pressKey(p);
  }
  const std::vector<int> order = {1, 14, 30, 31, 15, 16};
  for (std::size_t step = 1; step <= order.size(); ++step) {
    // Printing an empty text is a step that leaves the screen alone. One waiting handler runs at
    // each, so six pending traps need six steps.
    console.printText("");
    EXPECT_EQ(runs, std::vector<int>(order.begin(), order.begin() + static_cast<long>(step)));
  }
  console.printText("");
  EXPECT_EQ(runs.size(), order.size());
}

TEST_F(Keys, TheTrapComparisonIsMadeWhenThePressArrives) {
  int runs = 0;
  console.onKeyTrap(1, [&runs] { ++runs; });
  console.pressKey(f(1));  // the trap is not on yet: an ordinary key
  console.enableKeyTrap(1);
  console.pressKey(f(1));  // trapped
  // The call runs the handler for the second press and still returns the first one, which was
  // queued as an ordinary key before the trap was on.
  EXPECT_EQ(console.readKey(), std::string({'\0', 59}));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(console.readKey(), "");
  EXPECT_EQ(runs, 1);
}

TEST_F(Keys, BindingsTrapsAndPendingPressesSurviveModeChanges) {
  int runs = 0;
  console.bindKey(6, "GOTO 22222");
  console.bindKey(15, kCtrlBreakTrap);
  console.onKeyTrap(15, [&runs] { ++runs; });
  console.enableKeyTrap(15);
  console.setWidth(40);
  console.setGraphicsMode();
  console.setTextMode();
  console.setWidth(80);
  console.pressKey(ctrlBreak());
  console.pressKey(f(6));
  EXPECT_EQ(console.readKey(), "G");
  EXPECT_EQ(runs, 1);
  // A press left pending across a mode change runs at the next step.
  console.pressKey(ctrlBreak());
  // The mode change is itself a step, so the handler runs within this call. The rest of F6's text,
  // of which only "G" has been read, stays in the queue.
  console.setGraphicsMode();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(readAll(), "OTO 22222");
}

TEST_F(Keys, PressesWhileTheHandlerRunsAreRememberedAsOne) {
  int runs = 0;
  console.bindKey(15, kCtrlBreakTrap);
  console.onKeyTrap(15, [this, &runs] {
    ++runs;
    if (runs == 1) {
      // Three presses during one run leave a single pending mark, not a count, so exactly one
      // further run follows.
      for (int i = 0; i < 3; ++i) console.pressKey(ctrlBreak());  // arrive while it runs
    }
    console.printText("!");  // an operation inside the handler does not run it again
  });
  console.enableKeyTrap(15);
  console.pressKey(ctrlBreak());
  console.locate(1, 1);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(console.keyWaiting()) << "never queued";
  console.locate(1, 1);
  EXPECT_EQ(runs, 2);
  console.locate(1, 1);
  EXPECT_EQ(runs, 2);
}

TEST_F(Keys, PressesFromAnotherThread) {
  int runs = 0;
  console.bindKey(15, kCtrlBreakTrap);
  console.onKeyTrap(15, [&runs] { ++runs; });
  console.enableKeyTrap(15);

  // Ordinary keys and trapped ones mixed: the ordinary ones queue, the trapped ones count once.
  std::thread typist([this] {
    for (int i = 0; i < 10; ++i) {
      console.pressKey(ch(static_cast<char>('a' + i)));
      console.pressKey(ctrlBreak());
    }
  });
  typist.join();
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(readAll(), "abcdefghij");
  EXPECT_EQ(runs, 1);

  // One press at a time while the game polls: every press runs the handler once.
  host.setTimeLimit(Micros{1} << 50);
  std::atomic<int> handled{0};
  console.onKeyTrap(15, [&handled] {
    // The count must change before the notification, because a waiter that wakes and still finds
    // the old value goes back to waiting.
    handled.fetch_add(1);
    handled.notify_all();
  });
  constexpr int kPresses = 20;
  std::thread presser([this, &handled] {
    for (int i = 0; i < kPresses; ++i) {
      console.pressKey(ctrlBreak());
      // Blocks while the count is still i and returns at once if it has already moved on. Without
      // this pause several presses could merge into one pending mark, and the count would not
      // reach kPresses.
      handled.wait(i);  // until the game has run the handler for this press
    }
  });
  while (handled.load() < kPresses) EXPECT_EQ(console.readKey(), "");
  presser.join();
  EXPECT_EQ(handled.load(), kPresses);
}

TEST_F(Keys, APressLeftPendingByAHandlerRunsAtTheNextStepOfAWait) {
  struct Case {
    const char* name;
    std::function<void(Console&)> wait;  // five seconds
  };
  const Case cases[] = {
      {"counting delay", [](Console& c) { c.countDelay(10'000); }},
      {"clock wait", [](Console& c) { c.waitSeconds(5.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frontend::HeadlessHost caseHost;
    Console fresh{caseHost};
    caseHost.attach(fresh);
    std::vector<Micros> runs;
    fresh.bindKey(15, kCtrlBreakTrap);
    fresh.onKeyTrap(15, [&] {
      runs.push_back(caseHost.now());
      // Only the first run presses again; if every run did, each would leave a new press pending
      // and the handler would keep running.
      if (runs.size() == 1) {
        fresh.pressKey(ctrlBreak());  // pressed while it runs
        // 100 counts of 500 us move the clock from 1,000,000 to 1,050,000 us, the time expected
        // for the second run.
        fresh.countDelay(100);        // and the handler itself waits 50 ms
      }
    });
    fresh.enableKeyTrap(15);
    caseHost.pressAt(1'000'000, ctrlBreak());
    c.wait(fresh);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], 1'000'000);
    EXPECT_EQ(runs[1], 1'050'000) << "at once after the first run, not at the end of the wait";
  }
}

// ---- The line editor ----

TEST_F(Keys, InputLineFirstAnswerField) {
  struct Case {
    const char* name;
    std::vector<KeyPress> keys;
    std::string field;
  };
  // One field is taken from the typed line: blanks, tabs and line feeds before it are skipped, and
  // it ends at a comma or, if it opens with a quote, at the closing quote. What follows the field
  // is discarded.
  const Case cases[] = {
      {"leading blanks skipped, trailing kept", typed("  Mario  "), "Mario  "},
      {"up to the first comma", typed("12,34"), "12"},
      {"quoted, comma inside", typed("\"ciao, x\" y"), "ciao, x"},
      {"quote never closed", typed("  \"abc"), "abc"},
      {"empty line", {}, ""},
      {"tab skipped", typed("\tab"), "ab"},
      {"line feeds and tabs skipped", typed("\n\t \n5"), "5"},
      {"Backspace removes the last character", {ch('a'), ch('b'), kBackspace, ch('c')}, "ac"},
      {"Left acts as Backspace", {ch('a'), ch('b'), kLeft, ch('c')}, "ac"},
      {"Backspace on an empty line does nothing", {kBackspace, kLeft, ch('a')}, "a"},
      {"Esc erases the whole line", {ch('a'), ch('b'), kEscape, ch('c')}, "c"},
      {"Esc on an empty line does nothing", {kEscape, ch('z')}, "z"},
      {"keys without a character append character 0",
       {ch('a'), f(3), kUp, kHome},
       std::string("a\0\0\0", 4)},
      {"a bound function key types its text", {f(6)}, "GOTO 22222"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Console fresh{host};
    // Scripted presses go to the attached console, so each new console has to be attached before
    // its keys are scripted.
    host.attach(fresh);
    fresh.setTextMode();
    fresh.bindKey(6, "GOTO 22222");
    for (const KeyPress& k : c.keys) host.pressWhenIdle(k);
    host.pressWhenIdle(kEnter);
    EXPECT_EQ(fresh.inputLine(), c.field);
  }
  // The last `fresh` is gone by now, so the host is pointed back at the fixture's console, which
  // outlives the loop.
  host.attach(console);
}

TEST_F(Keys, InputLineWritesPromptEchoesAndEndsTheLine) {
  console.setColor(14, 1);
  console.locate(3, 1);
  script(typed("Anna"));
  script({kEnter});
  EXPECT_EQ(console.inputLine("Quanti giocatori (1-4)"), "Anna");
  EXPECT_EQ(row(3), "Quanti giocatori (1-4)? Anna");
  // Foreground 14 and background 1 combine to 1 * 16 + 14 = 0x1E, so the prompt is written in the
  // current colors.
  EXPECT_EQ(console.screen().cell(3, 1).attribute, 0x1E);
  EXPECT_EQ(console.screen().cursorRow, 4);
  EXPECT_EQ(console.screen().cursorColumn, 1);
  EXPECT_FALSE(console.screen().cursorVisible);
  // The console has already hidden the cursor, but the host still holds the last picture it was
  // given, from the time the line was being typed.
  EXPECT_TRUE(host.presented().cursorVisible) << "shown while the line was typed";
  EXPECT_EQ(screenRow(host.presented(), 3), "Quanti giocatori (1-4)? Anna");
}

TEST_F(Keys, InputLinePromptHasNoFitCheck) {
  console.locate(1, 70);
  script({kEnter});
  console.inputLine("abcdefghijklmno");
  // From column 70 there is room for 11 characters, 'a' to 'k'. The other four and the question
  // mark run on into row 2.
  EXPECT_EQ(row(1), std::string(69, ' ') + "abcdefghijk");
  EXPECT_EQ(row(2), "lmno?");
}

TEST_F(Keys, BackspaceAtColumnOneErasesTheLastColumnOfTheRowAbove) {
  console.setColor(14, 1);
  console.locate(1, 77);
  script({ch('a'), ch('b'), kBackspace});
  // The first Backspace here removes 'a' and the second finds an empty line and does nothing, so
  // 'c' lands in column 79, right after the "? " in columns 77 and 78.
  script({kBackspace, kBackspace, ch('c'), kEnter});
  EXPECT_EQ(console.inputLine(), "c");
  EXPECT_EQ(row(1), std::string(76, ' ') + "? c");
  EXPECT_EQ(console.screen().cell(1, 80), (Cell{' ', 0x1E})) << "erased in the current attribute";
  EXPECT_EQ(row(2), "");
}

TEST_F(Keys, BackspaceAfterTheLastColumnOfRow24ErasesThatCell) {
  console.locate(24, 77);
  // "? " takes columns 77 and 78, 'a' column 79 and 'b' column 80. Backspace must clear column 80
  // itself, so that 'c' replaces 'b' there.
  script({ch('a'), ch('b'), kBackspace, ch('c'), kEnter});
  EXPECT_EQ(console.inputLine(), "ac");
  // Enter with wrap pending: the deferred move and the new line both scroll.
  EXPECT_EQ(row(22), std::string(76, ' ') + "? ac");
  EXPECT_EQ(console.screen().cursorRow, 24);
  EXPECT_EQ(console.screen().cursorColumn, 1);
}

TEST_F(Keys, BackspaceAfterTheLastColumnOfRow25ErasesThatCell) {
  console.locate(25, 1);
  console.printText("row 25");
  console.locate(25, 78);
  script({ch('a'), kBackspace, ch('b'), kEnter});
  EXPECT_EQ(console.inputLine(), "b");
  EXPECT_EQ(row(25), "row 25" + std::string(71, ' ') + "? b") << "row 25 never scrolls";
  // Enter on row 25 leaves the cursor on row 24, the bottom of the scrolling area.
  EXPECT_EQ(console.screen().cursorRow, 24);
  EXPECT_EQ(console.screen().cursorColumn, 1);
}

TEST_F(Keys, AFunctionKeysTextStartedByReadKeyGoesOnInTheLine) {
  console.bindKey(6, "GOTO 22222");
  console.pressKey(f(6));
  EXPECT_EQ(console.readKey(), "G");
  script({kEnter});
  EXPECT_EQ(console.inputLine(), "OTO 22222");
  EXPECT_EQ(row(1), "? OTO 22222");
}

TEST_F(Keys, EscErasesTheTypedTextFromTheScreen) {
  console.locate(5, 1);
  // "Nome? " and 85 characters make 91, so 11 of them stand on row 6. Esc must clear both rows and
  // return to the column after the prompt.
  script(typed(std::string(85, 'x')));  // wraps onto row 6
  script({kEscape, ch('d'), kEnter});
  EXPECT_EQ(console.inputLine("Nome"), "d");
  EXPECT_EQ(row(5), "Nome? d");
  EXPECT_EQ(row(6), "");
}

TEST_F(Keys, TypingKeepsTheFirst255CharactersAndScrollsAtTheBottom) {
  console.locate(23, 1);
  // One character more than a line keeps: the 256th is neither stored nor shown, and Enter still
  // ends the line.
  script(typed(std::string(256, 'x')));
  script({kEnter});
  EXPECT_EQ(console.inputLine(), std::string(255, 'x'));
  // "? " and 255 characters: 3 full rows and 17 characters, from row 23 on, scrolled up twice,
  // then the new line scrolls once more.
  EXPECT_EQ(row(20), "? " + std::string(78, 'x'));
  EXPECT_EQ(row(21), std::string(80, 'x'));
  EXPECT_EQ(row(22), std::string(80, 'x'));
  EXPECT_EQ(row(23), std::string(17, 'x'));
  EXPECT_EQ(row(24), "");
}

TEST_F(Keys, ATrapPressedDuringTheLineRunsAfterItReturns) {
  int runs = 0;
  console.bindKey(15, kCtrlBreakTrap);
  console.onKeyTrap(15, [&runs] { ++runs; });
  console.enableKeyTrap(15);
  // The press adds nothing to the text, not even character 0, and its handler waits for the first
  // operation after inputLine.
  script({ch('a'), ctrlBreak(), ch('b'), kEnter});
  EXPECT_EQ(console.inputLine(), "ab");
  EXPECT_EQ(runs, 0);
  console.printText("");
  EXPECT_EQ(runs, 1);
}

TEST_F(Keys, InputLineEndsWithTheProgramWhenNoKeyComes) {
  // After ten seconds of virtual time the wait ends in ProgramExit, so a line that gets no Enter
  // does not hang the test.
  host.setTimeLimit(10'000'000);
  EXPECT_THROW(console.inputLine(), ProgramExit);
}

}  // namespace
}  // namespace zr

namespace zr {
namespace {

TEST(CountDelay, LastsItsCountOfStepsAndHugeCountsAreCapped) {
  frontend::HeadlessHost host;
  Console console(host);
  console.countDelay(5400);
  EXPECT_EQ(host.now(), 5400 * pacing::kCountStep);
  console.countDelay(-3);  // nothing to count
  EXPECT_EQ(host.now(), 5400 * pacing::kCountStep);
  host.setTimeLimit(host.now() + 1'000'000);
  // 1e30 steps in microseconds are far beyond a 64-bit count, whose largest value is about 9.2e18,
  // so the length must be capped before it is converted. The limit set one second ahead then ends
  // the wait.
  EXPECT_THROW(console.countDelay(1e30f), ProgramExit);  // a long wait, not an overflow
}

}  // namespace
}  // namespace zr
