#pragma once
// The host of the program on a browser page, where the program shares the page's one thread: each
// sleep draws what changed and lends the thread to the browser (Page::wait) until the deadline, a
// key press or the next turn of the blink or the cursor, whichever comes first. Key presses, audio
// and resizes come in from the browser's event handlers during those waits.

#include <functional>
#include <utility>

#include "console/host.h"
#include "console/screen_state.h"
#include "frontend/common/cga_look.h"
#include "frontend/common/replay.h"
#include "frontend/web/page.h"
#include "frontend/web/page_canvas.h"

namespace zr::frontend {

class WebHost : public Host {
 public:
  explicit WebHost(Page& page) : page_(page) {}

  // The page's clocks less the time the page was hidden: the game's clock stands still meanwhile.
  Micros now() override;
  Micros timeOfDay() override;
  // Draws, then waits on the page until the deadline or a wake(); the blink and the cursor go on
  // meanwhile.
  void sleepUntil(Micros deadline) override;
  // From an event handler (a key press, the audio device): ends the current or the next sleep.
  void wake() override;
  void present(const ScreenState& screen) override;
  void pollingForKey(bool polling) override { polling_ = polling; }

  // Between runs of the program: waits until wake(), the last screen standing still.
  void waitForWake();
  // From an event handler: the canvas changed its size; everything is drawn again.
  void redrawAll();

  const ScreenState& shown() const { return shown_; }
  // The program sleeps to pay for empty key polls: it waits for whatever key comes.
  bool pollingForKey() const { return polling_; }

  // From an event handler: the page was hidden or shown again. A hidden page's timers are slowed
  // by the browser, so the game is held still instead: its clock stops, the sleep under way lasts
  // until the page is shown, and the game goes on where it stood, with no step, wait or note lost.
  void setHidden(bool hidden);

  // Called at the start of every sleep, before anything is drawn or waited for.
  void onSleep(std::function<void()> call) { onSleep_ = std::move(call); }

  // Before a run: the recording it replays (nullptr: none). The time of day is then the
  // recording's, the replay says at each sleep whether the run stops there, and the console's own
  // wake-ups (the replay's presses) end no sleep: the replay ends the recorded ones itself, at
  // their time.
  void replay(Replay* replay) { replay_ = replay; }
  // From an event handler: the program ends (ProgramExit) in the sleep under way, or at its next
  // one. Holds until the next run begins (beginRun).
  void requestExit();
  // Before a run: no exit asked for, no wake-up left over from the run before.
  void beginRun();

 private:
  // Draws the screen if it, the phase or the canvas changed.
  void draw();
  // Waits on the page until `deadline` at most, ending early on a wake or a redraw request.
  void waitOnce(Micros deadline);

  // The time the page has been hidden, up to now.
  Micros hiddenTime();

  Page& page_;
  std::function<void()> onSleep_;
  Replay* replay_ = nullptr;
  bool exitRequested_ = false;
  bool hidden_ = false;
  Micros hiddenSince_ = 0;   // the page's clock when it was hidden
  Micros hiddenBefore_ = 0;  // the hidden time of the times before
  PageCanvas canvas_;
  ScreenState shown_;
  PhaseUse use_;  // of shown_
  bool changed_ = true;
  bool full_ = true;
  bool woken_ = false;
  bool waiting_ = false;
  bool ended_ = false;  // between runs
  bool polling_ = false;
  Phase drawnPhase_;
};

}  // namespace zr::frontend
