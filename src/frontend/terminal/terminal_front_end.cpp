#include "frontend/terminal/terminal_front_end.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/common/cga_look.h"
#include "frontend/common/real_clock.h"
#include "frontend/common/run_rules.h"
#include "frontend/common/threaded_host.h"
#include "frontend/posix/ending_signals.h"
#include "frontend/posix/quiet_stderr.h"
#include "frontend/posix/self_pipe.h"
#include "frontend/posix/signal_pipe.h"
#include "frontend/terminal/graphics_cells.h"
#include "frontend/terminal/screen_view.h"
#include "frontend/terminal/terminal_audio.h"
#include "frontend/terminal/terminal_capabilities.h"
#include "frontend/terminal/terminal_colour.h"
#include "frontend/terminal/terminal_frame.h"
#include "frontend/terminal/terminal_image.h"
#include "frontend/terminal/terminal_input.h"
#include "frontend/terminal/terminal_needs.h"
#include "frontend/terminal/terminal_run.h"
#include "frontend/terminal/terminal_session.h"
#include "frontend/terminal/terminal_writer.h"

namespace zr::frontend::terminal {

namespace {

// The signals the front end answers (meaningOf).
constexpr std::array kTerminalSignals = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                                         SIGTSTP, SIGCONT, SIGWINCH};

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

CellKind cellsFor(std::optional<CellKind> chosen, ColourDepth depth) {
  if (chosen) return *chosen;
  return depth == ColourDepth::linuxConsole ? CellKind::halfBlocks : CellKind::quadrants;
}

std::optional<Micros> earliest(std::optional<Micros> a, std::optional<Micros> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// What the terminal was found to show, and the keys typed while it was asked.
struct TerminalFound {
  TerminalCapabilities capabilities;
  std::string typed;
};

// Asks the terminal what it can show and waits for the answers, sleeping in poll, until the device
// attributes come back or the time is up.
TerminalFound askTerminal(const TerminalSession& session) {
  TerminalFound found;
  CapabilityReplies replies;
  if (!session.write(kCapabilityQuery)) return found;
  const RealClock clock{1};
  const Micros end = clock.now() + kCapabilityTimeout;
  while (!replies.done()) {
    const Micros now = clock.now();
    if (now >= end) break;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, pollTimeout(now, end)) <= 0) continue;
    char bytes[1024];
    const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n > 0) {
      found.typed += replies.feed({bytes, static_cast<std::size_t>(n)});
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      break;  // the terminal is gone: the loop finds out
    }
  }
  found.typed += replies.finish();
  found.capabilities = replies.found();
  return found;
}

// The loop of one run, with what it owns.
class Loop {
 public:
  Loop(TerminalSession& session, SignalPipe& signals, std::optional<CellKind> cells,
       ImageProtocol images, const TerminalFound& found)
      : session_(session),
        signals_(signals),
        found_(found),
        image_(images),
        host_([this] { screenPublished(); }),
        depth_(colourDepthFor(environment("COLORTERM"), environment("TERM"))),
        cells_(cellsFor(cells, depth_)),
        writer_(depth_),
        shown_(std::make_unique<ScreenState>()) {}

  int run(const Program& program, const TerminalOptions& options, std::ostream& messages);

 private:
  // The program's thread: a new screen is waiting to be taken.
  void screenPublished() {
    if (!wakePending_.exchange(true)) wake_.notify();
  }
  void waitForSomething();
  void takeSignals();
  void readInput();
  void deliver(const std::vector<KeyPress>& presses, bool pasted = false);
  void holdWhileTooSmall();
  void show();
  void makeFrame();
  std::optional<PixelSize> cellPixels() const;

  TerminalSession& session_;
  SignalPipe& signals_;
  const TerminalFound& found_;
  TerminalImage image_;
  std::optional<ImageGeometry> imageGeometry_;  // while the graphics screen is an image
  // The other signals that would end the process: the session's handler gives the terminal back
  // first.
  const std::vector<int> fromOutside_ = endingSignalsFromOutside();
  SelfPipe wake_;
  std::atomic<bool> wakePending_{false};
  std::atomic<int> programEnd_{-1};  // a ProgramEnd once the program's thread ended
  ThreadedHost host_;
  // Real time for the Esc timeout and the blinking, whatever the program's clock rate.
  const RealClock terminalClock_{1};
  // The blinking's time: real time, but a replay's pace in a faster replay.
  Micros blinkTime(Micros now) const { return now * blinkSpeed_; }
  int blinkSpeed_ = 1;
  RunRules rules_;
  TerminalInput input_;
  const ColourDepth depth_;
  const CellKind cells_;
  TerminalWriter writer_;
  std::unique_ptr<ScreenState> shown_;
  TerminalFrame frame_;
  TerminalSize size_;
  bool frameStale_ = true;  // the frame must be made again from the screen
  bool writeNeeded_ = true;
  bool blinkOn_ = true;
  bool held_ = false;  // the terminal is too small: the game is held
  std::string out_;
  pollfd fds_[3]{};
};

int Loop::run(const Program& program, const TerminalOptions& options, std::ostream& messages) {
  host_.replay(options.replay, options.replaySpeed);
  if (options.replay != nullptr) blinkSpeed_ = std::max(options.replaySpeed, 1);
  size_ = session_.size();
  holdWhileTooSmall();
  Console console(host_);
  TerminalAudio audio;
  std::string error;
  bool opened = false;
  // A device plays in real time: on a faster clock the speaker plays on the clock, in silence.
  const bool openAudio = options.openAudio && host_.clockRate() == 1;
  if (openAudio) {
    const QuietStandardError quiet(!options.verbose);  // what ALSA says of a missing sound card
    opened = audio.open(console, error);
  }
  if (openAudio && !opened) {
    messages << "zembo-race: no audio device (" << error << "); playing in silence\n";
  }
  if (!openAudio) console.useAudioDevice(false);
  audio.start();
  host_.record(options.recorder);
  host_.start(console, program, messages, [this](ProgramEnd end) {
    programEnd_ = static_cast<int>(end);
    wake_.notify();
  });
  // The threads are started with these signals blocked: from here on only this thread takes them,
  // so that the terminal is given back by the thread that writes to it.
  unblockSignals(kTerminalSignals);
  unblockSignals(fromOutside_);

  blinkOn_ = phaseAt(blinkTime(terminalClock_.now())).blinkOn;
  // Keys typed while the terminal was asked what it shows.
  if (!found_.typed.empty()) deliver(input_.feed(found_.typed, terminalClock_.now()));
  while (!rules_.done()) {
    waitForSomething();
    // The keys first: those that came with a signal were typed before it was taken (while the
    // game is held, they were typed on the notice).
    readInput();
    takeSignals();
    if (rules_.done()) break;
    deliver(input_.flush(terminalClock_.now()));
    if (rules_.done()) break;
    if ((fds_[2].revents & POLLIN) != 0) {
      wakePending_ = false;
      wake_.drain();
    }
    if (const int end = programEnd_.load(); end >= 0 && rules_.programRunning()) {
      rules_.programEnded(static_cast<ProgramEnd>(end));
    }
    if (host_.take(*shown_)) frameStale_ = true;
    show();
  }

  blockSignals(kTerminalSignals);
  blockSignals(fromOutside_);
  host_.requestExit();
  session_.end();  // at once, before the threads are waited for
  host_.stop();
  {
    const QuietStandardError quiet(!options.verbose);
    audio.close();
  }
  return rules_.status();
}

void Loop::waitForSomething() {
  const Micros now = terminalClock_.now();
  std::optional<Micros> due = input_.deadline();
  if (frame_.blinks) {
    const Micros blinkNow = blinkTime(now);
    if (const auto turn = nextPhaseChange(blinkNow, PhaseUse{true, false})) {
      due = earliest(due, now + (*turn - blinkNow + blinkSpeed_ - 1) / blinkSpeed_);
    }
  }
  fds_[0] = {STDIN_FILENO, POLLIN, 0};
  fds_[1] = {signals_.fd(), POLLIN, 0};
  fds_[2] = {wake_.readFd(), POLLIN, 0};
  if (poll(fds_, 3, pollTimeout(now, due)) < 0) {
    for (pollfd& fd : fds_) fd.revents = 0;  // interrupted: look again
  }
}

void Loop::takeSignals() {
  bool resume = false;
  bool resize = false;
  while (const auto signal = signals_.next()) {
    switch (meaningOf(*signal)) {
      case SignalMeaning::end:
        rules_.signalled(*signal);
        return;
      case SignalMeaning::stop:
        session_.suspend();
        signals_.stopProcess();
        resume = true;  // continued, or the stop was discarded
        break;
      case SignalMeaning::resume:
        resume = true;
        break;
      case SignalMeaning::resize:
        resize = true;
        break;
      case SignalMeaning::none:
        break;
    }
  }
  if (resume) {
    session_.resume();
    writer_.redrawNext();
    image_.forget();
    writeNeeded_ = true;
    resize = true;
  }
  if (resize) {
    size_ = session_.size();
    frameStale_ = true;
    holdWhileTooSmall();
  }
}

void Loop::holdWhileTooSmall() {
  const bool hold = tooSmall(size_);
  if (hold == held_) return;
  held_ = hold;
  if (hold) {
    host_.hold();
  } else {
    host_.letGo();
  }
}

void Loop::readInput() {
  if ((fds_[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
  char bytes[4096];
  const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
  if (n > 0) {
    deliver(input_.feed({bytes, static_cast<std::size_t>(n)}, terminalClock_.now()));
    deliver(input_.takePasted(), true);
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    rules_.signalled(SIGHUP);  // readable with nothing to read: the terminal is gone
  }
}

void Loop::deliver(const std::vector<KeyPress>& presses, bool pasted) {
  if (presses.empty()) return;
  if (held_) {
    // The game cannot be seen: no key reaches it, one ends the program.
    if (std::ranges::find(presses, kBreakPress) != presses.end()) rules_.signalled(SIGINT);
    return;
  }
  if (pasted || presses.size() > 1) {
    // Keys that came in one read are a paste too (or a burst that may as well be one).
    if (rules_.keyForProgram()) host_.paste(presses);
    return;
  }
  for (const KeyPress& press : presses) {
    if (rules_.keyForProgram()) host_.press(press);
  }
}

std::optional<PixelSize> Loop::cellPixels() const {
  if (found_.capabilities.cell) return found_.capabilities.cell;
  // The window's pixels, where the terminal gives them, shared by its cells.
  const auto window = windowSize(STDOUT_FILENO);
  if (!window || window->columns <= 0 || window->rows <= 0 || window->pixelWidth <= 0 ||
      window->pixelHeight <= 0) {
    return std::nullopt;
  }
  return PixelSize{window->pixelWidth / window->columns, window->pixelHeight / window->rows};
}

void Loop::makeFrame() {
  const ScreenView view = viewOf(*shown_);
  imageGeometry_.reset();
  const bool fits =
      size_.columns >= kSmallestTerminal.columns && size_.rows >= kSmallestTerminal.rows;
  if (image_.protocol() != ImageProtocol::none && view.mode == ScreenMode::graphics && fits) {
    if (const auto cell = cellPixels()) {
      const bool sixel = image_.protocol() == ImageProtocol::sixel;
      imageGeometry_ = imageGeometryFor(image_.protocol(), size_, *cell,
                                        sixel ? found_.capabilities.sixelMax : std::nullopt);
    }
  }
  if (!imageGeometry_) {
    renderTerminalFrame(view, size_, frame_, cells_);
    return;
  }
  // The picture is the image's; the cells around and under it are the colour 0 shows.
  const Rgb surround = graphicsRgb(view, 0);
  frame_.size = size_;
  frame_.cursor.reset();
  frame_.blinks = false;
  frame_.cells.assign(static_cast<std::size_t>(size_.columns * size_.rows),
                      TerminalCell{U' ', surround, surround, false});
}

void Loop::show() {
  if (frameStale_) {
    makeFrame();
    frameStale_ = false;
    writeNeeded_ = true;
  }
  const bool blinkOn = phaseAt(blinkTime(terminalClock_.now())).blinkOn;
  if (frame_.blinks && blinkOn != blinkOn_) writeNeeded_ = true;
  blinkOn_ = blinkOn;
  if (!writeNeeded_) return;
  writeNeeded_ = false;
  out_.clear();
  if (!imageGeometry_ && image_.shown()) {
    // Leaving the picture: the image goes and the screen is cleared under it (a sixel goes with
    // the clearing).
    image_.remove(out_);
    writer_.redrawNext();
  }
  const std::size_t before = out_.size();
  writer_.update(frame_, blinkOn, out_);
  // Cells written under the picture may have drawn over it: then it goes again whole.
  if (imageGeometry_) image_.show(viewOf(*shown_), *imageGeometry_, out_.size() > before, out_);
  if (!out_.empty() && !session_.write(out_)) rules_.signalled(SIGHUP);  // the terminal is gone
}

}  // namespace

int playInTerminal(const Program& program, const TerminalOptions& options, std::ostream& errors) {
  if (const auto unfit = unfitTerminalHere()) {
    errors << "zembo-race: " << *unfit << '\n';
    return 1;
  }
  // Blocked before any thread starts, so that the program's and the audio device's threads never
  // take them.
  blockSignals(kTerminalSignals);
  blockSignals(endingSignalsFromOutside());
  // A write to a closed pipe (standard error given back to one) fails; the program goes on to
  // its end.
  signal(SIGPIPE, SIG_IGN);
  SignalPipe signals(kTerminalSignals);
  TerminalSession session;
  std::string error;
  if (!signals.ok()) {
    errors << "zembo-race: cannot watch the terminal's signals\n";
    return 1;
  }
  if (!session.begin(STDIN_FILENO, STDOUT_FILENO, error)) {
    errors << "zembo-race: " << error << '\n';
    return 1;
  }
  // The front end's own messages wait until the terminal is restored.
  std::ostringstream messages;
  TerminalFound found;
  const bool multiplexer =
      insideMultiplexer(environment("TERM"), environment("TMUX"), environment("STY"));
  if (asksCapabilities(options.graphics, multiplexer)) found = askTerminal(session);
  const ImageProtocol images = imageProtocolFor(options.graphics, found.capabilities);
  if (images == ImageProtocol::kitty) session.useKittyImages();
  int status = 0;
  {
    Loop loop(session, signals, options.cells, images, found);
    status = loop.run(program, options, messages);
  }
  session.end();
  errors << messages.str() << std::flush;
  return status;
}

}  // namespace zr::frontend::terminal
