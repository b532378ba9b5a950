/*
 * Joins the C++ front end to the browser page in both directions. Outward, BrowserPage turns its
 * calls into plain numbers and C strings for the zr_page_* imports, which run JavaScript. Inward,
 * the page's event handlers call the exported zr_* functions, which turn the pointer given to
 * attach() back into the front end and forward the event. The program runs until it calls wait();
 * its stack is then put aside, handlers may run, and endWait() or the timeout brings it back.
 */
#include "frontend/web/browser/browser_page.h"

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The page's side of each call is in page.js (the object zrPage).
EM_JS(void, zr_page_attach, (void* frontEnd), { zrPage.attach(frontEnd); });
// Listed in ASYNCIFY_IMPORTS: the program's stack is put aside while the browser runs.
EM_JS(void, zr_page_wait, (int milliseconds),
      { Asyncify.handleSleep(function(wakeUp) { zrPage.wait(milliseconds, wakeUp); }); });
EM_JS(void, zr_page_end_wait, (), { zrPage.endWait(); });
EM_JS(int, zr_page_canvas_width, (), { return zrPage.canvasWidth(); });
EM_JS(int, zr_page_canvas_height, (), { return zrPage.canvasHeight(); });
EM_JS(void, zr_page_show_picture, (const void* rgba, int width, int height, int first, int count),
      { zrPage.showPicture(rgba, width, height, first, count); });
EM_JS(void, zr_page_show_notice, (int notice), { zrPage.showNotice(notice); });
EM_JS(void, zr_page_toggle_fullscreen, (), { zrPage.toggleFullscreen(); });
EM_JS(void, zr_page_set_audio_flowing, (int flowing), { zrPage.setAudioFlowing(flowing); });
EM_JS(void, zr_page_ask_before_leaving, (int asks), { zrPage.askBeforeLeaving(asks); });
EM_JS(void, zr_page_show_replaying, (int replaying), { zrPage.showReplaying(replaying); });
EM_JS(void, zr_page_show_replay_line, (const char* line),
      { zrPage.showReplayLine(UTF8ToString(line)); });
// The touch keys (touch_keys.js, the object zrTouch): the set's name and its keys' names, one a
// line.
EM_JS(void, zr_page_show_touch_keys, (const char* set, const char* names),
      { zrTouch.showKeys(UTF8ToString(set), UTF8ToString(names).split('\n')); });

namespace zr::frontend {

namespace {

// The bit order of flags is a contract with the page's script: Ctrl+Shift arrives as 3, a repeated
// plain key as 128. The DomKey only views the two strings, so it must not be kept after the event
// call returns.
DomKey domKey(const char* code, const char* key, int flags) {
  DomKey k;
  k.code = code;
  k.key = key;
  k.shift = (flags & 1) != 0;
  k.ctrl = (flags & 2) != 0;
  k.alt = (flags & 4) != 0;
  k.meta = (flags & 8) != 0;
  k.altGraph = (flags & 16) != 0;
  k.capsLock = (flags & 32) != 0;
  k.numLock = (flags & 64) != 0;
  k.repeat = (flags & 128) != 0;
  return k;
}

// The cast is unchecked: the handlers must pass back exactly the pointer that attach() gave them.
WebFrontEnd& frontEndAt(void* frontEnd) {
  return *static_cast<WebFrontEnd*>(frontEnd);
}

}  // namespace

// Only the address is handed over, with no ownership, so the front end must stay alive and in
// place as long as handlers can fire.
void BrowserPage::attach(WebFrontEnd& frontEnd) {
  zr_page_attach(&frontEnd);
}

Micros BrowserPage::now() {
  return clock_.now();
}

Micros BrowserPage::timeOfDay() {
  return clock_.timeOfDay();
}

void BrowserPage::wait(Micros micros) {
  // Rounds up to whole milliseconds, so that a wait does not end early: 1000 gives 1, 1001 gives
  // 2. Zero or less becomes 1, so the browser still gets its turn. Asyncify holds one sleep at a
  // time, so a handler must not start another wait during this one.
  zr_page_wait(static_cast<int>(std::max<Micros>(1, (micros + 999) / 1000)));
}

void BrowserPage::endWait() {
  zr_page_end_wait();
}

CanvasSize BrowserPage::canvasSize() {
  return {zr_page_canvas_width(), zr_page_canvas_height()};
}

void BrowserPage::showPicture(const std::uint32_t* rgba, int width, int height, RowBand rows) {
  // The pointer is to the start of the whole picture, not of the band; the first row and the count
  // tell the page which part to show.
  zr_page_show_picture(rgba, width, height, rows.first, rows.count);
}

void BrowserPage::showNotice(EndNotice notice) {
  // The notice crosses as its place in the enum (none 0, ended 1, afterError 2), so reordering
  // EndNotice changes what the page receives.
  zr_page_show_notice(static_cast<int>(notice));
}

void BrowserPage::toggleFullscreen() {
  zr_page_toggle_fullscreen();
}

void BrowserPage::setAudioFlowing(bool flowing) {
  zr_page_set_audio_flowing(flowing ? 1 : 0);
}

void BrowserPage::askBeforeLeaving(bool asks) {
  zr_page_ask_before_leaving(asks ? 1 : 0);
}

void BrowserPage::showTouchKeys(TouchKeySet set) {
  std::string names;
  for (const std::string_view name : touchKeyNames(set)) {
    // The newline goes between names, not after the last, since the page splits on it: the menu
    // set is sent as "F1\nF2\nS\nEsc".
    if (!names.empty()) names += '\n';
    names += name;
  }
  zr_page_show_touch_keys(set == TouchKeySet::line ? "line" : "menu", names.c_str());
}

void BrowserPage::showReplaying(bool replaying) {
  zr_page_show_replaying(replaying ? 1 : 0);
}

void BrowserPage::showReplayLine(std::string_view line) {
  // A string_view need not end in a zero byte, which UTF8ToString looks for, hence the copy. It
  // lives until the call returns, and by then the script has made its own string.
  zr_page_show_replay_line(std::string(line).c_str());
}

}  // namespace zr::frontend

// The page's event handlers call these with the front end handed to attach().
extern "C" {

EMSCRIPTEN_KEEPALIVE int zr_key_down(void* frontEnd, const char* code, const char* key, int flags) {
  return zr::frontend::frontEndAt(frontEnd).keyDown(zr::frontend::domKey(code, key, flags)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int zr_key_up(void* frontEnd, const char* code, const char* key, int flags) {
  return zr::frontend::frontEndAt(frontEnd).keyUp(zr::frontend::domKey(code, key, flags)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void zr_click(void* frontEnd) {
  zr::frontend::frontEndAt(frontEnd).click();
}

EMSCRIPTEN_KEEPALIVE void zr_focus_lost(void* frontEnd) {
  zr::frontend::frontEndAt(frontEnd).focusLost();
}

EMSCRIPTEN_KEEPALIVE void zr_resized(void* frontEnd) {
  zr::frontend::frontEndAt(frontEnd).resized();
}

EMSCRIPTEN_KEEPALIVE void zr_audio_running(void* frontEnd, int running) {
  zr::frontend::frontEndAt(frontEnd).audioRunning(running != 0);
}

EMSCRIPTEN_KEEPALIVE void zr_page_hidden(void* frontEnd, int hidden) {
  zr::frontend::frontEndAt(frontEnd).host().setHidden(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void zr_touch_key(void* frontEnd, const char* name) {
  zr::frontend::frontEndAt(frontEnd).touchKeyTapped(name);
}

EMSCRIPTEN_KEEPALIVE void zr_picture_tapped(void* frontEnd) {
  zr::frontend::frontEndAt(frontEnd).pictureTapped();
}

EMSCRIPTEN_KEEPALIVE void zr_text_typed(void* frontEnd, const char* inputType, const char* text) {
  zr::frontend::frontEndAt(frontEnd).textTyped(inputType, text);
}

// The recording to save, kept until the next call; "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* zr_recording(void* frontEnd) {
  // Static, so the pointer outlives the call. The next call overwrites the text, so the page must
  // copy it before asking again.
  static std::string text;
  text = zr::frontend::frontEndAt(frontEnd).recording();
  return text.c_str();
}

// A recording opened or dropped on the page: the file's name and its `length` bytes.
EMSCRIPTEN_KEEPALIVE void zr_replay(void* frontEnd, const char* name, const char* text,
                                    int length) {
  // The text goes by its length and may hold zero bytes, while the name must end in one. A
  // negative length counts as empty.
  zr::frontend::frontEndAt(frontEnd).replay(
      name, std::string_view(text, static_cast<std::size_t>(std::max(length, 0))));
}

// The page owns the buffer at out and must have made room for the frames it asks for.
EMSCRIPTEN_KEEPALIVE void zr_render_audio(void* frontEnd, float* out, int frames, int sampleRate) {
  zr::frontend::frontEndAt(frontEnd).renderAudio(out, static_cast<std::size_t>(frames), sampleRate);
}

}  // extern "C"
