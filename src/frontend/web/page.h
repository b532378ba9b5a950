#pragma once
// What the browser page offers the web front end: its clocks, its one thread lent out in waits, its
// canvas and its notices. The browser glue implements it with the page's timers, canvas and DOM;
// the tests with a script in virtual time.

#include <cstdint>
#include <string_view>

#include "console/host.h"
#include "frontend/common/sharp_scaler.h"
#include "frontend/web/touch_keys.h"

namespace zr::frontend {

struct CanvasSize {
  int width = 0;  // device pixels
  int height = 0;
  friend bool operator==(const CanvasSize&, const CanvasSize&) = default;
};

// What the page says once a run of the program is over.
enum class EndNotice { none, ended, afterError };

class Page {
 public:
  virtual ~Page() = default;

  virtual Micros now() = 0;  // monotonic
  virtual Micros timeOfDay() = 0;

  // Gives the browser the thread for `micros` (rounded up to whole milliseconds, at least one),
  // handling its events meanwhile: keys, audio, resizes. Returns early once endWait() is called.
  virtual void wait(Micros micros) = 0;
  // From an event handler during a wait: the wait ends as soon as the handler has returned.
  virtual void endWait() = 0;

  // The canvas's size in device pixels as the page is laid out now.
  virtual CanvasSize canvasSize() = 0;
  // Shows the output rows `rows` of a picture of width x height RGBA pixels (bytes R, G, B, A),
  // first giving the canvas that size if it has another.
  virtual void showPicture(const std::uint32_t* rgba, int width, int height, RowBand rows) = 0;
  virtual void showNotice(EndNotice notice) = 0;
  virtual void toggleFullscreen() = 0;

  // Whether the audio output asks for samples (once it runs): off while the speaker is idle, so
  // that a silent page costs the browser nothing (the page may suspend its audio meanwhile; that
  // is no stop of the output, and the front end hears nothing of it); on again at once when a note
  // comes.
  virtual void setAudioFlowing(bool flowing) = 0;

  // The touch keys the game wants now (the page shows them when it is used by touch, or when asked
  // to). Said when it changes, and once before the first picture.
  virtual void showTouchKeys(TouchKeySet set) = 0;

  // A recording replays (true) or no longer; meanwhile typed keys do not reach the game and Esc
  // stops it, and there is no run of the player's to save.
  virtual void showReplaying(bool replaying) = 0;
  // The line that says how a replay ended, or why a recording was refused ("": none).
  virtual void showReplayLine(std::string_view line) = 0;
};

}  // namespace zr::frontend
