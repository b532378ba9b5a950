#pragma once
// The page as the browser gives it (Emscripten only): timers lent out through ASYNCIFY, the canvas,
// the notices, the fullscreen control and the recording's controls, and the event handlers of
// page.js that call into the front end.

#include <string>
#include <string_view>

#include "frontend/common/real_clock.h"
#include "frontend/web/page.h"
#include "frontend/web/web_front_end.h"

namespace zr::frontend {

class BrowserPage : public Page {
 public:
  // Hands the page's event handlers to the front end (keys, clicks, focus, resizes, audio).
  void attach(WebFrontEnd& frontEnd);

  Micros now() override;
  Micros timeOfDay() override;
  void wait(Micros micros) override;
  void endWait() override;
  CanvasSize canvasSize() override;
  void showPicture(const std::uint32_t* rgba, int width, int height, RowBand rows) override;
  void showNotice(EndNotice notice) override;
  void toggleFullscreen() override;
  void setAudioFlowing(bool flowing) override;
  void showTouchKeys(TouchKeySet set) override;
  void showReplaying(bool replaying) override;
  void showReplayLine(std::string_view line) override;

  // While a game goes on, leaving the page (a reload, closing the tab) asks first.
  void askBeforeLeaving(bool asks);

 private:
  RealClock clock_;  // the page's steady clock and the local time of day
};

}  // namespace zr::frontend
