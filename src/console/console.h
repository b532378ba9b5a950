#pragma once
// The console and sound layer as the game sees it: one Console instance for the whole program,
// holding the console state (screen, keys, graphics pen, note queue, random state). Every operation
// runs on the game's thread, except pressKey and renderAudio, which the front end calls from its
// own threads.
//
// The operations are implemented by module, each split along its jobs: text_console*.cpp (text
// screen and print model; the keyboard; the line editor), graphics.cpp (graphics screen, drawing
// strings), sound*.cpp (the waits; the note player; the music-string reader), numbers.cpp (clock
// and random numbers). console.cpp holds what they share: the host and the waits.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_screen.h"
#include "console/graphics.h"
#include "console/host.h"
#include "console/key_press.h"
#include "console/number.h"
#include "console/numbers.h"
#include "console/run_journal.h"
#include "console/screen_state.h"
#include "console/sound.h"
#include "console/text_console.h"
#include "console/usage_error.h"

namespace zr {

class Console {
 public:
  explicit Console(Host& host);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  ~Console();

  // ---- Text screen, keyboard and line input (text_console.cpp) ----
  void setTextMode();
  void setWidth(Number columns);
  void hideKeyLine();
  // Text mode: foreground 0-31 (16-31 blink), background 0-15 (mod 8), border 0-15.
  // Graphics mode: background 0-15 (mod 16), palette (lowest bit), graphics text colour (mod 4).
  void setColor(OptNumber first, OptNumber second = {}, OptNumber third = {});
  void clearScreen();
  void locate(OptNumber row, OptNumber column = {});
  void printText(std::string_view text);
  void printNumber(Number value);
  void newLine();
  void printTab(Number column);
  void printSpaces(Number count);
  void bindKey(Number key, std::string_view text);
  void onKeyTrap(Number key, std::function<void()> handler);
  void enableKeyTrap(Number key);
  std::string readKey();  // never waits for a key
  std::string inputLine(std::optional<std::string_view> prompt = {});

  // ---- Graphics screen and drawing strings (graphics.cpp) ----
  void setGraphicsMode();
  void plot(Number x, Number y, OptNumber colour = {});
  void drawLine(Number x1, Number y1, Number x2, Number y2, OptNumber colour = {});
  void draw(std::string_view commands);

  // ---- Tones and music strings (sound.cpp) ----
  void beep();
  void tone(Number frequency, Number duration);
  void playMusic(std::string_view music);

  // ---- Clock and random numbers (numbers.cpp); the pure number texts are free functions ----
  Number clockSeconds();
  std::string clockText();
  double random();  // handed on at full precision
  void seedRandom(Number seed);

  // ---- The game's waits (console.cpp) ----
  // Waits until clockSeconds() >= start + seconds (the sum stored as a Number, as the game's own
  // busy loop would compute it). A wait that spans midnight still lasts its full time.
  void waitUntilClock(Number start, Number seconds);
  void waitSeconds(Number seconds) { waitUntilClock(clockSeconds(), seconds); }
  // A counting delay of `count` steps of pacing::kCountStep each; trapped keys are handled during
  // it.
  void countDelay(Number count);

  // ---- Front-end side ----
  // Any thread: a key press arrived. Trap comparison happens here, on arrival.
  void pressKey(KeyPress press);
  // Any thread: the presses of a pasted text, in order. What the key queue has no room for is kept
  // only while a line is being typed and handed over as the line takes keys; the rest is dropped
  // when the line ends, so a pasted block never outlives the line it was pasted into.
  void pasteKeys(const std::vector<KeyPress>& presses);
  // Any thread: a press or a function key's text is waiting to be read.
  bool keyWaiting();
  // Any thread: a note sounds or waits, as the player stood when the game or the audio device
  // last moved it on.
  bool speakerBusy() const;
  // Audio thread: the window's audio device drives the speaker. Renders `frames` mono samples.
  void renderAudio(float* out, std::size_t frames, int sampleRate);
  // Front end, before the game starts: true when an audio device will call renderAudio; otherwise
  // the speaker runs on the host's clock in silence.
  void useAudioDevice(bool deviceDrivesSpeaker);
  // Front end, before the game starts: empty key polls owe this much time before they are slept
  // off in one sleep (pacing::kEmptyPollBatch unless the host's wake-ups are dear). Every poll
  // still lasts pacing::kEmptyPollPause on average, and a key press still ends the sleep at once.
  void batchEmptyPolls(Micros batch);

  // Front end, before the game starts and before any key is pressed: who records or replays this
  // run (none: nullptr). From here on the console runs on the run's clock (run_journal.h).
  void setJournal(RunJournal* journal);
  // Game thread: where it stands among its operations (counted only while a journal listens).
  RunPoint runPoint() const { return keys_.point; }
  // Game thread: the run's clock while a journal listens (run_journal.h).
  Micros runNow() const { return runNow_; }
  // Any thread: the host's clock counted from when the journal began listening.
  Micros hostTime() { return host_.now() - journalOrigin_; }

  // Writes the report of a usage error on a new line in attribute 7 and shows it.
  void reportUsageError(const UsageError& error);

  // Inspection (game thread, tests): the screen with the print model's working state.
  const ConsoleScreen& screen() const { return screen_; }
  const SoundState& sound() const { return sound_; }
  Host& host() { return host_; }

 private:
  // ---- shared (console.cpp) ----
  // The time the console goes by: the host's, or the run's own clock while a journal listens.
  Micros now() { return journal_ == nullptr ? host_.now() : runNow_; }
  // Shows the screen if it changed, then sleeps on the host until the deadline or a key press.
  void sleepUntil(Micros deadline);
  // One sleep on the host, told to the journal when one listens.
  void hostSleep(Micros deadline) {
    if (journal_ == nullptr) {
      host_.sleepUntil(deadline);
    } else {
      journaledSleep(deadline);
    }
  }
  void journaledSleep(Micros deadline);
  // Sleeps until the deadline, running pending trap handlers whenever a key wakes the sleep.
  void sleepRunningTraps(Micros deadline);
  // The screen changed. While empty polls run ahead of the clock, the change is made at the time
  // the polls before it have paid for; it is not shown before then.
  void screenChanged() {
    if (screenChanged_) return;
    screenChanged_ = true;
    changedAt_ = keys_.emptyPollsPaidUntil;
  }
  // The empty polls so far have lasted until now: what they had not slept yet is dropped.
  void forgiveEmptyPolls();
  // The host's time of day; while a journal listens, carried on by the run's clock after the
  // first two readings (see run_journal.h).
  Micros timeOfDay();

  // ---- text console (text_console.cpp) ----
  // Runs at most one pending trap handler; called between two operations, never inside one. The
  // shortcut skips the lock, so a press could not be placed before or after it: a journal makes
  // every look take the lock.
  void runPendingTrap() {
    if (journal_ == nullptr && !keys_.trapPending.load(std::memory_order_acquire)) return;
    runPendingTrapLocked();
  }
  void runPendingTrapLocked();
  // Game thread: locks the keys for a look at them, numbered while a journal listens (a replay
  // hands over the presses due first).
  std::unique_lock<std::mutex> lookAtKeys() {
    if (journal_ != nullptr) return numberedLook();
    return std::unique_lock(keys_.mutex);
  }
  std::unique_lock<std::mutex> numberedLook();
  // Writes one character at the cursor; `moreFollow`: more characters of the same item follow.
  void putCharacter(std::uint8_t character, bool moreFollow);
  // Stores a character in a cell with the current attribute (graphics mode: draws its glyph).
  void storeCharacter(int row, int column, std::uint8_t character);
  void scrollTextWindow();
  void moveToNextLine();  // newLine without the trap step
  void printItem(std::string_view text);
  void writeSpaces(int count);
  void changeTextMode(int width);
  // The next typed key: a character of a function key's text, or the oldest queued press.
  std::optional<TakenKey> takeKey();
  // inputLine's start and end: a paste's keys beyond the queue are handed over only in between.
  void startTypedLine();
  void endTypedLine();
  // With keys_.mutex held: a press that arrived goes to its trap, the system's break handling or
  // the queue; false when the queue had no room for it.
  bool offerPress(KeyPress press);
  void eraseTypedCharacter();  // inputLine's Backspace

  // ---- sound (sound.cpp) ----
  // Queues a note, waiting while 32 notes wait behind the playing one.
  void queueNote(const Note& note);
  // Sleeps until the player reaches `until` (room in the queue, the end of the tune in sight); the
  // player goes on meanwhile.
  void waitForPlayer(SoundState::Wait until);
  // Sleeps until the clock tick count has changed `changes` times.
  void waitClockTicks(int changes);

  Host& host_;
  ConsoleScreen screen_;
  bool screenChanged_ = true;
  Micros changedAt_ = 0;  // when the first change not yet shown was made
  TextConsoleState text_;
  KeyboardState keys_;
  GraphicsState graphics_;
  SoundState sound_;
  RandomState random_;
  RunJournal* journal_ = nullptr;
  Micros journalOrigin_ = 0;  // the host's time when the journal began listening
  Micros runNow_ = 0;         // the run's clock (game thread)
  // The time of day a journal's run sees: the last start-up reading and the run's clock then.
  struct JournalDay {
    int readings = 0;
    Micros reading = 0;
    Micros readAt = 0;
  } journalDay_;
};

}  // namespace zr
