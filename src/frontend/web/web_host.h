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
#include "frontend/web/page.h"
#include "frontend/web/page_canvas.h"

namespace zr::frontend {

class WebHost : public Host {
 public:
  explicit WebHost(Page& page) : page_(page) {}

  Micros now() override { return page_.now(); }
  Micros timeOfDay() override { return page_.timeOfDay(); }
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

  // Called at the start of every sleep, before anything is drawn or waited for.
  void onSleep(std::function<void()> call) { onSleep_ = std::move(call); }

 private:
  // Draws the screen if it, the phase or the canvas changed.
  void draw();
  // Waits on the page until `deadline` at most, ending early on a wake or a redraw request.
  void waitOnce(Micros deadline);

  Page& page_;
  std::function<void()> onSleep_;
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
