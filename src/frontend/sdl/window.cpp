#include "frontend/sdl/window.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "frontend/common/run_rules.h"
#include "frontend/posix/quiet_stderr.h"
#include "frontend/sdl_audio/audio_output.h"

namespace zr::frontend {

namespace {

int largestFittingScale(int usableWidth, int usableHeight) {
  constexpr int kDecorations = 48;  // title bar and frame the window manager adds
  const int fit =
      std::min(usableWidth / kWindowUnitWidth, (usableHeight - kDecorations) / kWindowUnitHeight);
  return std::max(fit, 1);
}

void dropLogMessage(void*, int, SDL_LogPriority, const char*) {}

// SDL_QUIT comes from a close of the window, or from requestQuit, which sets its status first.
void endAtQuitEvent(RunRules& rules, int quitStatus) {
  if (quitStatus >= 0) {
    rules.quitAsked(quitStatus);
  } else {
    rules.closed();
  }
}

constexpr const char* kNoFullscreen =
    "no window manager to make the window fullscreen; playing in a window";

}  // namespace

int automaticScale(int usableWidth, int usableHeight) {
  return std::min(largestFittingScale(usableWidth, usableHeight), 3);
}

int fittingScale(int requested, int usableWidth, int usableHeight) {
  return std::min(requested, largestFittingScale(usableWidth, usableHeight));
}

struct WindowFrontEnd::RunState {
  explicit RunState(std::ostream& errorStream) : errors(errorStream) {}

  std::ostream& errors;
  AudioOutput audio;
  KeyTranslator keys;
  RunRules rules;
  ScreenState shown;
  Frame frame;
  Frame onScreen;
  Phase lastPhase;
  bool redraw = true;
};

WindowFrontEnd::WindowFrontEnd() : host_([this] { wakeDrawing(); }) {}

WindowFrontEnd::QuietStretch::QuietStretch(WindowFrontEnd& front) : front_(front) {
  front_.quietStretch_.emplace(front_.quiet_);
}

WindowFrontEnd::QuietStretch::~QuietStretch() {
  front_.quietStretch_.reset();
}

WindowFrontEnd::~WindowFrontEnd() {
  sdlReady_ = false;
  display_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  watch_.reset();  // after the replies to the window's last requests
  const QuietStretch quiet(*this);
  if (videoStarted_) SDL_Quit();
}

bool WindowFrontEnd::open(const WindowOptions& options, std::string& error) {
  quiet_ = !options.verbose;
  if (quiet_) SDL_LogSetOutputFunction(&dropLogMessage, nullptr);
  const QuietStretch quiet(*this);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SIGINT and SIGTERM are watched by the program
  // The display connection is a socket: a server gone must be a write error that the window
  // handles, not a signal that ends the program.
  std::signal(SIGPIPE, SIG_IGN);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  // With no display SDL falls back on drivers that draw nowhere; they are for tests, used only when
  // asked for by name.
  const std::string driver =
      SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
      (requested == nullptr || SDL_strcasecmp(requested, driver.c_str()) != 0)) {
    error = "no screen to open a window on";
    return false;
  }
  int scale = options.scale;
  SDL_Rect usable{};
  const bool usableKnown = SDL_GetDisplayUsableBounds(0, &usable) == 0;
  if (scale <= 0) {
    scale = usableKnown ? automaticScale(usable.w, usable.h) : 3;
  } else if (usableKnown && fittingScale(scale, usable.w, usable.h) < scale) {
    const int fitting = fittingScale(scale, usable.w, usable.h);
    notices_.push_back("--scale " + std::to_string(scale) +
                       " makes a window larger than the desktop (" + std::to_string(usable.w) +
                       " x " + std::to_string(usable.h) + "); using --scale " +
                       std::to_string(fitting));
    scale = fitting;
  }
  // Hidden until watched, so that no other client can destroy it unnoticed.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("ZEMBO RACE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             scale * kWindowUnitWidth, scale * kWindowUnitHeight, flags);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kWindowUnitWidth, kWindowUnitHeight);
  display_ = makeDisplay(window_, error);  // may make the window anew, for OpenGL
  if (display_ == nullptr) return false;
  watch_ = std::make_unique<X11WindowWatch>(window_, [this] { windowLost(); });
  SDL_ShowWindow(window_);
  if (options.fullscreen && matchRealSize()) {
    notices_.push_back(kNoFullscreen);
    toldNoFullscreen_ = true;
  }
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) SDL_ShowCursor(SDL_DISABLE);
  wakeEvent_ = SDL_RegisterEvents(2);
  endedEvent_ = wakeEvent_ + 1;
  // Events the window has no use for would only wake the drawing thread.
  for (const Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
                            SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION, SDL_TEXTEDITING}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  SDL_StartTextInput();
  sdlReady_ = true;
  return true;
}

void WindowFrontEnd::wakeDrawing() {
  if (!sdlReady_ || wakePending_.exchange(true)) return;
  SDL_Event event{};
  event.type = wakeEvent_;
  SDL_PushEvent(&event);
}

void WindowFrontEnd::requestQuit(int status) {
  int none = -1;
  quitStatus_.compare_exchange_strong(none, status);
  host_.requestExit();
  if (sdlReady_) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  }
}

void WindowFrontEnd::windowLost() {
  // Inside the Xlib call that failed. SDL's X11 code does not expect its calls to fail (it reads
  // replies that never came), so nothing returns into it: the program ends here, as a close would.
  quietStretch_.reset();  // the line that says so must be seen
  if (running_ != nullptr) {
    RunRules closing = running_->rules;
    endAtQuitEvent(closing, quitStatus_);
    statusAtLoss_ = closing.status();
    endRun(*running_);
    running_->errors << "zembo-race: " << kWindowLostMessage << '\n' << std::flush;
  } else {
    std::cerr << "zembo-race: " << kWindowLostMessage << '\n' << std::flush;
  }
  std::fflush(nullptr);
  std::_Exit(statusAtLoss_);
}

bool WindowFrontEnd::toggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  const bool undone = matchRealSize();
  SDL_ShowCursor(full || undone ? SDL_ENABLE : SDL_DISABLE);
  return undone;
}

bool WindowFrontEnd::matchRealSize() {
  // SDL counts a switch to fullscreen as done at the desktop's size, and keeps that size when
  // switching back, whether or not anything changed the window; only a window manager does. With
  // none, the window keeps its size and a picture laid out for the desktop is cut off.
  if (windowManagerRuns(window_)) return false;
  const auto real = x11WindowSize(window_);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (!real || *real == WindowSize{w, h}) return false;
  const bool undo = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  if (undo) SDL_SetWindowFullscreen(window_, 0);
  SDL_SetWindowSize(window_, real->w, real->h);  // a size-changed event follows
  return undo;
}

int WindowFrontEnd::run(const Program& program, std::ostream& errors) {
  Console console(host_);
  RunState run(errors);
  startAudio(console, run);
  host_.start(console, program, errors, [this](ProgramEnd end) {
    SDL_Event event{};
    event.type = endedEvent_;
    event.user.code = static_cast<Sint32>(end);
    SDL_PushEvent(&event);
  });

  run.lastPhase = phaseAt(host_.now());
  if (quitStatus_ >= 0) run.rules.quitAsked(quitStatus_);
  // Only this thread makes X calls: a loss while the program runs comes inside one of them here.
  running_ = &run;
  while (!run.rules.done()) {
    handleEvents(run);
    if (run.rules.done()) break;
    draw(run);
  }
  running_ = nullptr;

  if (quitStatus_ >= 0) run.rules.quitAsked(quitStatus_);
  statusAtLoss_ = run.rules.status();
  endRun(run);
  return run.rules.status();
}

void WindowFrontEnd::startAudio(Console& console, RunState& run) {
  std::string audioError;
  // A device plays in real time: on a faster clock the speaker plays on the clock, in silence.
  const bool openAudio = host_.clockRate() == 1;
  if (openAudio) {
    const QuietStretch quiet(*this);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      audioError = SDL_GetError();
    } else if (!run.audio.open(console, audioError)) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  console.useAudioDevice(run.audio.isOpen());
  if (openAudio && !run.audio.isOpen()) {
    run.errors << "zembo-race: no audio device (" << audioError << "); playing in silence\n"
               << std::flush;
  }
  run.audio.start();
}

void WindowFrontEnd::endRun(RunState& run) {
  host_.stop();
  const QuietStretch quiet(*this);
  run.audio.close();
}

void WindowFrontEnd::handleEvents(RunState& run) {
  SDL_Event event;
  int got = 0;
  if (const auto turn = nextPhaseChange(host_.now(), phaseUse(run.shown))) {
    const auto wait = (*turn - host_.now() + 999) / 1000 + 1;
    got = SDL_WaitEventTimeout(&event, static_cast<int>(std::max<Micros>(1, wait)));
  } else {
    got = SDL_WaitEvent(&event);
  }
  while (got != 0 && !run.rules.done()) {
    handle(event, run);
    deliverKeys(run);
    got = SDL_PollEvent(&event);
  }
  run.keys.endOfBatch();
}

void WindowFrontEnd::handle(const SDL_Event& event, RunState& run) {
  if (event.type == SDL_QUIT) {
    endAtQuitEvent(run.rules, quitStatus_);
  } else if (event.type == wakeEvent_) {
    wakePending_ = false;
  } else if (event.type == endedEvent_) {
    run.rules.programEnded(static_cast<ProgramEnd>(event.user.code));
  } else if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
        run.keys.reset();
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
        run.redraw = true;
        break;
      default:
        break;
    }
  } else if (event.type == SDL_RENDER_DEVICE_RESET) {
    display_->reset();
    run.redraw = true;
  } else if (event.type == SDL_RENDER_TARGETS_RESET) {
    run.redraw = true;
  } else if (const KeyTranslator::Command command = run.keys.feed(event);
             command == KeyTranslator::Command::toggleFullscreen) {
    if (toggleFullscreen() && !toldNoFullscreen_) {
      run.errors << "zembo-race: " << kNoFullscreen << '\n' << std::flush;
      toldNoFullscreen_ = true;
    }
    run.redraw = true;
  } else if (command != KeyTranslator::Command::none) {
    paste(command, run);
  }
}

void WindowFrontEnd::paste(KeyTranslator::Command command, RunState& run) {
  deliverKeys(run);  // what was typed before the paste goes first
  const std::vector<KeyPress> pasted = pastedPresses(command);
  if (!pasted.empty() && run.rules.keyForProgram()) host_.paste(pasted);
}

void WindowFrontEnd::deliverKeys(RunState& run) {
  for (const KeyPress& press : run.keys.takePresses()) {
    if (run.rules.keyForProgram()) host_.press(press);
  }
}

void WindowFrontEnd::draw(RunState& run) {
  const bool changed = host_.take(run.shown);
  const Phase phase = phaseAt(host_.now());
  if (!changed && !run.redraw && phase == run.lastPhase) return;
  renderFrame(run.shown, phase, run.frame);
  // Draw only what looks different: the same screen published again, or a phase turning where
  // nothing blinks, costs no drawing.
  if (run.redraw || run.frame != run.onScreen) {
    display_->show(run.frame, run.redraw);
    std::swap(run.frame, run.onScreen);
  }
  run.redraw = false;
  run.lastPhase = phase;
}

}  // namespace zr::frontend
