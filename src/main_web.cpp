// Zembo Race on a browser page: the program's entry when built with Emscripten. The game runs on
// the page's one thread and lends it to the browser whenever it waits; each time it ends, the page
// says so and the next key or click starts it again. While a game goes on, the page asks before
// it is left. Each run is recorded, for the page to save; a recording given to the page replays.

#include <iostream>

#include "frontend/web/browser/browser_page.h"
#include "frontend/web/web_front_end.h"
#include "game/main_loop.h"

#ifndef ZR_VERSION
#define ZR_VERSION "0"
#endif

int main() {
  zr::frontend::BrowserPage page;
  zr::frontend::WebFrontEnd frontEnd(page, ZR_VERSION);
  page.attach(frontEnd);
  const zr::game::GameEvents events{[&page] { page.askBeforeLeaving(true); },
                                    [&page] { page.askBeforeLeaving(false); }};
  frontEnd.run(
      [&](zr::Console& console) {
        // However the run ends (a usage error mid-game included), nothing is left to lose.
        struct LeaveFreely {
          zr::frontend::BrowserPage& page;
          ~LeaveFreely() { page.askBeforeLeaving(false); }
        } leaveFreely{page};
        zr::game::runProgram(console, events);
      },
      std::cerr);
  return 0;
}
