// The window front end's figures: the time to render one frame of each kind of screen, and the CPU
// use of the whole idle process (menu, race) over 10 s. Run it under Xvfb with the dummy audio
// driver:
//
//   Xvfb :99 & DISPLAY=:99 SDL_AUDIODRIVER=dummy build/release/bench_sdl_bench
//
// Other uses (developer only):
//   bench_sdl_bench --show text80|text40|graphics   a fixed demo screen until the window is closed
//   bench_sdl_bench --game                          the real game, driven by key events: CPU at the
//                                                   menu and during a race, stages printed as it
//                                                   goes

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "frontend/common/pixel_frame.h"
#include "frontend/headless/headless_host.h"
#include "frontend/posix/exit_signals.h"
#include "frontend/sdl/display.h"
#include "frontend/sdl/window.h"
#include "game/main_loop.h"
#include "support/sdl_events.h"

namespace {

using namespace std::chrono_literals;
using zr::Console;
using zr::frontend::WindowFrontEnd;

// Adds the user and system time of every thread in the process, so the difference between two
// readings also covers threads that SDL or the front end started.
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The steady clock's zero point is arbitrary, so only the difference between two readings means
// anything.
double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ---- Demo screens, drawn through the console like the game's own ----

void drawText80(Console& c) {
  c.setTextMode();
  c.setWidth(80);
  c.hideKeyLine();
  c.setColor(15, 1, 3);
  c.clearScreen();
  c.locate(2, 27);
  c.printText("Z E M B O   R A C E  -  80 x 25");
  for (int fg = 0; fg < 16; ++fg) {
    c.locate(4 + fg, 3);
    // Each of the eight cells is 7 characters wide, so they fill columns 3 to 58 and the longest
    // label, " colore 15", ends at column 68, inside the 80.
    for (int bg = 0; bg < 8; ++bg) {
      c.setColor(float(fg), float(bg));
      c.printText(" Aa\x82\x8A\x13 ");
    }
    c.setColor(15, 1);
    c.printText(" colore " + std::to_string(fg));
  }
  c.locate(21, 3);
  for (int code = 128; code < 256; ++code) {
    // Codes 128 to 191 take columns 3 to 66 of row 21; the other 64 start again below them.
    if (code == 192) c.locate(22, 3);
    // The colour changes every 16 codes and stays within 7 to 15: code 128 gives 7 + 8 % 9 = 15,
    // code 144 gives 7 + 9 % 9 = 7.
    c.setColor(float(7 + (code / 16) % 9), 0);
    c.printText(std::string(1, char(code)));
  }
  c.locate(24, 3);
  // Foreground 30 is 14 plus 16, the blinking form of colour 14, which gives the blink-turn timing
  // something that changes.
  c.setColor(30, 4);
  c.printText(" Premi un tasto per iniziare. ");
  c.setColor(15, 1);
  c.printText("  (lampeggia)");
}

void drawText40(Console& c) {
  c.setTextMode();
  c.setWidth(40);
  c.setColor(14, 2, 4);
  c.clearScreen();
  c.locate(3, 11);
  c.printText("Ha vinto il cavallo");
  c.locate(5, 14);
  c.setColor(26, 4);
  c.printText(" FULMINE ");
  c.setColor(15, 1);
  for (int row = 0; row < 4; ++row) {
    c.locate(9 + 2 * row, 5);
    c.printText("Giocatore " + std::to_string(row + 1) + "  " + std::to_string(500 + 100 * row) +
                " $");
  }
  c.locate(19, 1);
  c.setColor(0, 7);
  c.printText(std::string(40, char(205)));
  c.locate(21, 3);
  c.setColor(11, 0);
  c.printText("\xDB\xB2\xB1\xB0 40 colonne, 8x8 doppie \xB0\xB1\xB2\xDB");
}

constexpr std::string_view kHorse = "dr3dl3bdl2ud3bdrdbu5bl2l2drl3dbdld2bu5ld";

void drawTrack(Console& c) {
  c.setGraphicsMode();
  c.setColor(10, 0);
  // Six lines at y = 30, 60 and so on to 180 bound the five lanes.
  for (int lane = 0; lane <= 5; ++lane) c.drawLine(0, 30 + 30 * lane, 319, 30 + 30 * lane, 3);
  for (int x = 40; x < 300; x += 40) {
    for (int y = 30; y <= 180; y += 6) c.plot(float(x), float(y), 1);
  }
  c.drawLine(305, 30, 305, 180);
  c.drawLine(308, 30, 308, 180);
  c.locate(1, 1);
  c.printText("Pronti ...");
  c.locate(25, 1);
  c.printText("0   50   100  150  200  250  300");
}

void drawHorse(Console& c, int lane, int x, int colour) {
  // The horse string holds only relative moves, so this plot places the figure. Erasing therefore
  // needs the same lane and x that the horse was drawn with.
  c.plot(float(x), float(40 + 30 * lane), float(colour));
  c.draw(colour == 0 ? "c0" : "c2");  // the pen colour holds for the next string
  c.draw(kHorse);
}

void drawGraphics(Console& c) {
  drawTrack(c);
  for (int lane = 0; lane < 5; ++lane) drawHorse(c, lane, 20 + 45 * lane, 2);
}

// The menu's own kind of work: a blinking title, and a status line rewritten on every poll.
void menuLoop(Console& c, const std::atomic<bool>& stop) {
  drawText80(c);
  while (!stop) {
    // The key is thrown away; the call is here for the cost of polling.
    c.readKey();
    c.setColor(10, 14);
    c.locate(23, 7);
    c.printText("Suono");
    c.setColor(10, 4);
    c.printText("   > attivo.   ");
    c.newLine();
  }
}

// The race's kind of work: every 0.4 s five horses erased and redrawn, and two hoof-beat tones.
void raceLoop(Console& c, const std::atomic<bool>& stop) {
  drawTrack(c);
  std::array<int, 5> x = {10, 10, 10, 10, 10};
  for (int step = 0; !stop; ++step) {
    for (int lane = 0; lane < 5; ++lane) {
      // The erase has to come before x changes, or the old figure would stay on the track.
      drawHorse(c, lane, x[std::size_t(lane)], 0);
      // Keeps x within 10 to 299. The 10 is added again at each step, so a horse advances 14 to 18
      // pixels: from 10 at step 0 it goes to 10 + 14 % 290 = 24. Near the right edge it wraps, for
      // example from 290 to 10 + 294 % 290 = 14.
      x[std::size_t(lane)] = 10 + (x[std::size_t(lane)] + 4 + (step * (lane + 3)) % 5) % 290;
      drawHorse(c, lane, x[std::size_t(lane)], 2);
    }
    // Lengths are in clock ticks of about 55 ms, so the two tones together last about 55 ms and
    // are over long before the next step queues more.
    c.tone(500, 0.5);
    c.tone(200, 0.5);
    c.waitSeconds(0.4f);
  }
}

// ---- Render times ----

zr::ScreenState screenOf(void (*draw)(Console&)) {
  // Draws on a host without a window and hands back the screen state by value, so it outlives the
  // host and console made here.
  zr::frontend::HeadlessHost host;
  Console console(host);
  host.attach(console);
  draw(console);
  return console.screen();
}

// The name serves both as the argument of --show and as the row label in the render table.
struct Demo {
  const char* name;
  void (*draw)(Console&);
};
constexpr Demo kDemos[] = {
    {"text80", drawText80}, {"text40", drawText40}, {"graphics", drawGraphics}};

// Averages wall time over the calls, loop overhead included. The callable gets the call's index,
// which callers use to alternate the blink phase; calls must be above zero.
template <typename F>
double microsPerCall(int calls, F&& f) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) f(i);
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
             .count() /
         calls;
}

void benchRender() {
  std::printf("Render time of one frame (window 1056 x 792, as the game opens it at 3x)\n");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::printf("  no video: %s\n", SDL_GetError());
    return;
  }
  SDL_Window* window =
      SDL_CreateWindow("ZEMBO RACE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1056, 792,
                       SDL_WINDOW_ALLOW_HIGHDPI);
  std::string error;
  auto display = window != nullptr ? zr::frontend::makeDisplay(window, error) : nullptr;
  if (display == nullptr) {
    // A missing window is explained by SDL's own error, a missing display by the text makeDisplay
    // left.
    std::printf("  no display: %s\n", window != nullptr ? error.c_str() : SDL_GetError());
    SDL_Quit();
    return;
  }
  std::printf("  %-9s %12s %24s %24s\n", "screen", "frame", "whole window, shown",
              "blink turn, shown");
  std::printf("  %-9s %12s %12s %11s %12s %11s\n", "", "(CPU)", "wall", "CPU", "wall", "CPU");
  for (const Demo& demo : kDemos) {
    const zr::ScreenState screen = screenOf(demo.draw);
    zr::frontend::Frame frame;
    // Times renderFrame alone, with nothing shown. The phase flips on every call, so both blink
    // states count equally.
    const double cpu = microsPerCall(500, [&](int i) {
      renderFrame(screen, zr::frontend::Phase{i % 2 == 0, true}, frame);
    });
    constexpr int kFrames = 200;
    display->show(frame, true);  // textures and buffers made outside the timing
    double cpu0 = cpuSeconds();
    const double whole = microsPerCall(kFrames, [&](int) { display->show(frame, true); });
    // Processor seconds become microseconds a frame: 0.1 s over 200 frames is 500 us. This can be
    // below the wall figure when showing a frame waits, or above it when several threads work.
    const double wholeCpu = (cpuSeconds() - cpu0) * 1e6 / kFrames;
    cpu0 = cpuSeconds();
    // Unlike the whole-window figure, this one includes rendering the frame as well as showing it.
    const double turn = microsPerCall(kFrames, [&](int i) {
      renderFrame(screen, zr::frontend::Phase{i % 2 == 0, true}, frame);
      display->show(frame, false);
    });
    const double turnCpu = (cpuSeconds() - cpu0) * 1e6 / kFrames;
    std::printf("  %-9s %9.1f us %9.1f us %8.1f us %9.1f us %8.1f us\n", demo.name, cpu, whole,
                wholeCpu, turn, turnCpu);
  }
  std::printf("  (video driver %s; %s)\n", SDL_GetCurrentVideoDriver(),
              display->description().c_str());
  // The display was made from the window, so it must go first; left to the end of the function, it
  // would be destroyed after SDL_Quit.
  display.reset();
  SDL_DestroyWindow(window);
  SDL_Quit();
}

// ---- CPU use of the idle process ----

struct Measurement {
  double cpu = 0;
  double wall = 0;
  // A share of one core, so several busy threads can take it past 100. 0.25 s of processor time in
  // 10 s gives 2.5; a measurement that never ran gives 0.
  double percent() const { return wall > 0 ? 100.0 * cpu / wall : 0; }
};

// Measures the whole process from `warmUp` after the start for `length`, then ends the program.
Measurement measureWhileRunning(const zr::frontend::Program& program, std::chrono::seconds warmUp,
                                std::chrono::seconds length) {
  WindowFrontEnd front;
  std::string error;
  // Returns before the meter thread exists, so no joinable thread is left behind; the caller then
  // prints zeros.
  if (!front.open({}, error)) {
    std::printf("  no display: %s\n", error.c_str());
    return {};
  }
  Measurement m;
  // run blocks this thread until the program ends, so a second thread does the timing and then
  // asks for the end. The warm-up keeps opening the window and the first drawing out of the
  // figures.
  std::thread meter([&] {
    std::this_thread::sleep_for(warmUp);
    const double cpu0 = cpuSeconds(), wall0 = wallSeconds();
    std::this_thread::sleep_for(length);
    m.cpu = cpuSeconds() - cpu0;
    m.wall = wallSeconds() - wall0;
    front.requestQuit(0);
  });
  front.run(program, std::cerr);
  // m is written by the meter thread and may be read only after this join. If the window is closed
  // early, the join still waits out the remaining sleeps.
  meter.join();
  return m;
}

void benchIdle() {
  std::printf("CPU use of the whole process over 10 s (window 3x, %s audio)\n",
              SDL_getenv("SDL_AUDIODRIVER") ? SDL_getenv("SDL_AUDIODRIVER") : "default");
  std::atomic<bool> stop{false};
  const Measurement menu = measureWhileRunning([&](Console& c) { menuLoop(c, stop); }, 2s, 10s);
  std::printf(
      "  menu-like screen (status line rewritten on every poll, blinking line): %.2f %% "
      "of one core (%.3f s CPU in %.2f s)\n",
      menu.percent(), menu.cpu, menu.wall);
  const Measurement race = measureWhileRunning([&](Console& c) { raceLoop(c, stop); }, 2s, 10s);
  std::printf(
      "  race-like screen (5 horses redrawn every 0.4 s, hoof beats):         %.2f %% "
      "of one core (%.3f s CPU in %.2f s)\n",
      race.percent(), race.cpu, race.wall);
}

// ---- The real game, driven by key events ----

using zr::testing::sdl::pushKey;
using zr::testing::sdl::pushText;

void typeLine(const char* text) {
  for (const char* p = text; *p != 0; ++p) {
    // Sends one text event per byte, each a terminated string of its own, so the text must be
    // plain ASCII. Return follows as a key event.
    const char one[2] = {*p, 0};
    pushText(one);
  }
  pushKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
}

void stage(const char* what) {
  // Set on the first call, so the stage times count from the first stage printed, not from the
  // program's start.
  static const double start = wallSeconds();
  std::printf("  [%6.2f s] %s\n", wallSeconds() - start, what);
  std::fflush(stdout);
}

void benchGame() {
  std::printf("The real game, driven by key events (window 3x)\n");
  WindowFrontEnd front;
  std::string error;
  if (!front.open({}, error)) {
    std::printf("  no display: %s\n", error.c_str());
    return;
  }
  Measurement menu, race;
  // The script runs on fixed sleeps and never looks at the screen. If the game's prompts change
  // order or take longer to appear, the pauses and answers here must change too, or keys reach the
  // wrong prompt.
  std::thread driver([&] {
    const auto measure = [](std::chrono::seconds length) {
      Measurement m;
      const double cpu0 = cpuSeconds(), wall0 = wallSeconds();
      std::this_thread::sleep_for(length);
      m.cpu = cpuSeconds() - cpu0;
      m.wall = wallSeconds() - wall0;
      return m;
    };
    stage("title screen");
    std::this_thread::sleep_for(3s);
    pushText(" ");
    std::this_thread::sleep_for(1s);
    stage("menu: measuring 10 s");
    menu = measure(10s);
    pushKey(SDL_SCANCODE_F2, SDLK_F2);
    std::this_thread::sleep_for(1s);
    stage("registration");
    typeLine("1");
    std::this_thread::sleep_for(1s);
    typeLine("ANNA");
    std::this_thread::sleep_for(2s);
    stage("betting");
    typeLine("3");
    std::this_thread::sleep_for(1s);
    typeLine("100");
    std::this_thread::sleep_for(2s);
    pushText(" ");
    stage("race: countdown, then measuring 10 s");
    // Lets the countdown pass, so that the 10 s measured fall in the race itself.
    std::this_thread::sleep_for(4s);
    race = measure(10s);
    stage("after the race: 12 s more");
    std::this_thread::sleep_for(12s);
    front.requestQuit(0);
  });
  front.run([](Console& c) { zr::game::runProgram(c); }, std::cerr);
  // The driver fills menu and race, so they are printed only after it has finished.
  driver.join();
  std::printf("  menu: %.2f %% of one core (%.3f s CPU in %.2f s)\n", menu.percent(), menu.cpu,
              menu.wall);
  std::printf("  race: %.2f %% of one core (%.3f s CPU in %.2f s)\n", race.percent(), race.cpu,
              race.wall);
}

// ---- A demo screen for screenshots ----

int show(std::string_view name) {
  for (const Demo& demo : kDemos) {
    if (name != demo.name) continue;
    WindowFrontEnd front;
    // Declared after the front end it refers to, so it is destroyed first. The status follows the
    // shell's convention: SIGTERM, 15, gives 143.
    zr::frontend::ExitSignalWatcher signals(
        [&front](int signal) { front.requestQuit(128 + signal); });
    std::string error;
    if (!front.open({}, error)) {
      std::cerr << "no display: " << error << '\n';
      return 1;
    }
    return front.run(
        [&](Console& c) {
          demo.draw(c);
          // The program never finishes by itself; the picture stays until the window is closed or
          // an exit signal asks the front end to quit.
          for (;;) c.waitSeconds(3600);
        },
        std::cerr);
  }
  std::cerr << "unknown demo screen " << name << " (text80, text40, graphics)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Done while there is only one thread, because threads started later inherit its signal mask.
  zr::frontend::blockExitSignals();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--show") return show(args[1]);
  if (args.size() == 1 && args[0] == "--game") {
    benchGame();
    return 0;
  }
  if (args.size() == 1 && args[0] == "--render") {
    benchRender();
    return 0;
  }
  if (args.size() == 1 && args[0] == "--idle") {
    benchIdle();
    return 0;
  }
  if (!args.empty()) {
    std::cerr
        << "usage: bench_sdl_bench [--render | --idle | --game | --show text80|text40|graphics]\n";
    return 2;
  }
  // With no arguments both run in turn. benchRender shuts SDL down before it returns, so benchIdle
  // opens its windows from a fresh start.
  benchRender();
  benchIdle();
  return 0;
}
