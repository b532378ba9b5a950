// Zembo Race on a browser page: the program's entry when built with Emscripten. The game runs on
// the page's one thread and lends it to the browser whenever it waits; each time it ends, the page
// says so and the next key or click starts it again.

#include <iostream>

#include "frontend/web/browser/browser_page.h"
#include "frontend/web/web_front_end.h"
#include "game/main_loop.h"

int main() {
  zr::frontend::BrowserPage page;
  zr::frontend::WebFrontEnd frontEnd(page);
  page.attach(frontEnd);
  frontEnd.run([](zr::Console& console) { zr::game::runProgram(console); }, std::cerr);
  return 0;
}
