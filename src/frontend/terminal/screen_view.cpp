/*
 * Fills a ScreenView from a screen: the plain values are copied as they stand at the call, while
 * the cells and pixels are pointed to and show later changes.
 */
#include "frontend/terminal/screen_view.h"

namespace zr::frontend::terminal {

ScreenView viewOf(const ScreenState& screen) {
  ScreenView view;
  view.mode = screen.mode;
  view.width = screen.width;
  view.cells = &screen.cells;
  view.pixels = &screen.pixels;
  view.background = screen.background;
  view.palette = screen.palette;
  view.border = screen.border;
  view.cursorRow = screen.cursorRow;
  view.cursorColumn = screen.cursorColumn;
  view.cursorVisible = screen.cursorVisible;
  return view;
}

}  // namespace zr::frontend::terminal
