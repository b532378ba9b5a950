#pragma once
// The page front end: the program on the page's thread (WebHost), the keyboard through the shared
// PC key table (DomKeyTranslator), the touch keys and the text field of the system keyboard on the
// same PC keyboard (touch_keys.h), the speaker through the page's audio output. Runs the program
// again and again: when a run ends (Esc at the menu, or a usage error, whose report stays on the
// screen), the page says so, and the next key or click starts a new run.
//
// Every run of the player's is recorded as it goes (the same recording as --record writes), so the
// page can save it; a recording the page is given replays in a run of its own, at its recorded
// pace.
//
// The browser glue calls the event methods from the page's event handlers, which run while the
// program waits.

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "console/console.h"
#include "frontend/common/program_run.h"
#include "frontend/common/recorder.h"
#include "frontend/common/replay.h"
#include "frontend/common/run_rules.h"
#include "frontend/web/dom_keys.h"
#include "frontend/web/page.h"
#include "frontend/web/touch_keys.h"
#include "frontend/web/web_host.h"

namespace zr::frontend {

class WebFrontEnd {
 public:
  // `programVersion`: the version a recording made here names.
  explicit WebFrontEnd(Page& page, std::string_view programVersion = "0");
  WebFrontEnd(const WebFrontEnd&) = delete;
  WebFrontEnd& operator=(const WebFrontEnd&) = delete;

  // Runs the program `runs` times (0: for ever), each run on a fresh console; between two runs the
  // page shows why the last one ended until a key or a click. Returns how the last run ended.
  ProgramEnd run(const Program& program, std::ostream& errors, int runs = 0);

  // ---- Browser events ----
  // A key went down or up; true when the browser must not act on it as well.
  bool keyDown(const DomKey& key);
  bool keyUp(const DomKey& key);
  void click();
  void focusLost() { keys_.reset(); }

  // ---- Touch ----
  // A touch key of this name (touchKeyNames) tapped: its press and release.
  void touchKeyTapped(std::string_view name);
  // A tap on the picture: Space while the program polls for a key (never in a timed wait or a
  // race, where it would be read as the next answer's first key); the next run once a run ended.
  void pictureTapped();
  // An event of the page's text field (textFieldPresses).
  void textTyped(std::string_view inputType, std::string_view text);
  void resized() { host_.redrawAll(); }
  // The audio output started or stopped running: the speaker follows the device while it runs and
  // asks for samples, and the clock otherwise, so waits stay exact in silence. The output stops
  // asking while the speaker has been idle for kIdleAudio and asks again as soon as a note comes.
  void audioRunning(bool running);
  static constexpr Micros kIdleAudio = 2'000'000;
  // The audio output wants `frames` mono samples. Once the speaker has been idle for kIdleAudio,
  // the output rests.
  void renderAudio(float* out, std::size_t frames, int sampleRate);

  // Empty key polls are slept off a quarter of a second at a time: each wake-up costs a browser
  // tab far more than a native process, and the page sleeps between wake-ups for the blink too.
  static constexpr Micros kEmptyPollBatch = 250'000;

  // ---- Recordings ----
  // The recording of the run under way (ended where it stands now, as if it ended there) or,
  // between runs, of the last one: the text the page saves. Empty when there is none: before the
  // first run, and while and after a recording replays, which is no run of the player's.
  std::string recording();
  // A recording (the text of the file `name`) to replay: the run under way ends, and the recording
  // plays in the next run, at its recorded pace; typed keys do not reach it, Esc stops it, and
  // the page is told the line it ends with (as --replay gives it). A damaged recording changes
  // nothing: the page is told what is wrong with it, the file named, as --replay says it.
  void replay(std::string_view name, std::string_view text);

  WebHost& host() { return host_; }

 private:
  // One run of the program: recorded, or replaying the recording given.
  ProgramEnd runOnce(const Program& program, std::ostream& errors);
  void deliver(const KeyPress& press);
  // Tells the page the replay's line when it changes.
  void showReplayLine(const std::string& line);
  // Before every sleep: a resting audio output asks for samples again once a note comes.
  void followSpeaker();
  void setFlowing(bool flowing);
  // Before every sleep: the page's touch keys follow what the program waits for.
  void followTouchKeys();

  Page& page_;
  WebHost host_;
  DomKeyTranslator keys_;
  RunRules rules_{RunRules::AfterEnd::runAgain};
  Console* console_ = nullptr;  // while a run goes on: whenever the rules say the program runs
  bool audioRunning_ = false;
  bool audioFlowing_ = false;
  Micros speakerLastBusy_ = 0;
  PcKeyboard touchKeyboard_;
  std::optional<TouchKeySet> touchKeys_;  // as the page was last told
  std::string programVersion_;
  // The player's run under way, or the last one: its recording.
  std::unique_ptr<RecordingText> recordingText_;
  std::unique_ptr<Recorder> recorder_;
  std::optional<recording::Recording> nextReplay_;  // given, for the next run
  Replay* replay_ = nullptr;                        // while a run replays
  std::string replayLine_;                          // as the page shows it
};

}  // namespace zr::frontend
