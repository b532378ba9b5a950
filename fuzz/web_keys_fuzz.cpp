// The page's key mapping fed any run of DOM keyboard events, as a browser would report them: a key
// down gives at most one press and a key up at most Alt's composed code; every press has only the
// PC's shift bits and the scan code of a PC key (or none, for a composed code); Alt with a key's
// own scan code types no character unless AltGr types it; the browser keeps its own shortcuts
// (reload, close, new tab, the address bar, fullscreen, the developer tools, anything with Meta);
// only Alt with Enter switches to full screen.
//
// Input: events, each a flag byte f and a code byte c, then for a key down a key text. f bit 0: key
// up; bits 1-7: Shift, Ctrl, Alt, Meta, AltGraph, repeat, and a key text of its own (a length byte
// and its bytes) instead of the code's usual one. c picks a DOM code from the list below; past it,
// a code the page does not know.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/key_press.h"
#include "frontend/common/pc_keys.h"
#include "frontend/web/dom_keys.h"
#include "fuzz_checks.h"

namespace {

using zr::KeyPress;
using zr::frontend::DomKey;
using zr::frontend::DomKeyTranslator;
using zr::fuzz::check;
using zr::fuzz::shown;

constexpr std::size_t kMaxInput = 512;

struct CodeAndKey {
  std::string_view code;
  std::string_view key;  // what a US layout reports for it without Shift
};

constexpr CodeAndKey kCodes[] = {
    {"KeyA", "a"},
    {"KeyZ", "z"},
    {"KeyR", "r"},
    {"KeyW", "w"},
    {"KeyT", "t"},
    {"KeyL", "l"},
    {"KeyI", "i"},
    {"KeyS", "s"},
    {"Digit0", "0"},
    {"Digit1", "1"},
    {"Digit7", "7"},
    {"Minus", "-"},
    {"Quote", "'"},
    {"Space", " "},
    {"Enter", "Enter"},
    {"NumpadEnter", "Enter"},
    {"Tab", "Tab"},
    {"Backspace", "Backspace"},
    {"Escape", "Escape"},
    {"F1", "F1"},
    {"F2", "F2"},
    {"F5", "F5"},
    {"F6", "F6"},
    {"F11", "F11"},
    {"F12", "F12"},
    {"ArrowUp", "ArrowUp"},
    {"ArrowLeft", "ArrowLeft"},
    {"Home", "Home"},
    {"Numpad1", "1"},
    {"Numpad5", "5"},
    {"Numpad7", "7"},
    {"NumpadAdd", "+"},
    {"ShiftLeft", "Shift"},
    {"ShiftRight", "Shift"},
    {"ControlLeft", "Control"},
    {"AltLeft", "Alt"},
    {"AltRight", "AltGraph"},
    {"CapsLock", "CapsLock"},
    {"NumLock", "NumLock"},
    {"Pause", "Pause"},
    {"ScrollLock", "ScrollLock"},
    {"IntlBackslash", "<"},
    {"Backquote", "`"},
    {"Semicolon", ";"},
};
constexpr std::size_t kCodeCount = sizeof kCodes / sizeof kCodes[0];

bool isPcScanCode(std::uint8_t scan) {
  for (const auto& key : zr::frontend::kPcKeys) {
    if (key.scanCode == scan) return true;
  }
  return false;
}

std::string describe(const DomKey& key, bool up) {
  return std::string(up ? "up " : "down ") + std::string(key.code) + " key '" + shown(key.key) +
         "' shift " + std::to_string(key.shift) + " ctrl " + std::to_string(key.ctrl) + " alt " +
         std::to_string(key.alt) + " meta " + std::to_string(key.meta) + " altgr " +
         std::to_string(key.altGraph);
}

// Shortcuts of the browser's own that the page must never take from it.
bool browsersOwn(const DomKey& key) {
  if (key.meta) return true;
  if (key.code == "F5" || key.code == "F11" || key.code == "F12") return true;
  if (key.altGraph) return false;  // AltGr types a character of the layout: the game's
  // Ctrl with the layout's Z is the game's (it acts as F1), whichever key the layout puts it on.
  const bool layoutZ = key.key == "z" || key.key == "Z";
  if (key.ctrl && !key.alt && !layoutZ &&
      (key.code == "KeyR" || key.code == "KeyW" || key.code == "KeyT" || key.code == "KeyL")) {
    return true;
  }
  // The developer tools' Ctrl+Shift+I too follows the layout: where the key types Z it is Ctrl+Z.
  return key.ctrl && key.shift && key.code == "KeyI" && !layoutZ;
}

void checkPress(const KeyPress& press, const DomKey& key, bool up) {
  constexpr std::uint8_t kPcBits = zr::shift::rightShift | zr::shift::leftShift | zr::shift::ctrl |
                                   zr::shift::alt | zr::shift::numLock | zr::shift::capsLock;
  const auto what = [&] { return describe(key, up); };
  check((press.shift & ~kPcBits) == 0, "a press has only the PC's shift bits", what);
  check(key.numLock || key.capsLock ||
            (press.shift & (zr::shift::numLock | zr::shift::capsLock)) == 0,
        "no lock bit the browser did not report", what);
  if (up) {
    check(press.scanCode == 0, "a key up gives only a composed code, without a key", what);
    return;
  }
  check(isPcScanCode(press.scanCode), "a key down's press has a PC key's scan code", what);
  if ((press.shift & zr::shift::alt) != 0 && !key.altGraph) {
    check(press.character == 0, "Alt with a key types no character", what);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zr::fuzz::FuzzBytes in(data, size, kMaxInput);
  DomKeyTranslator translator;
  while (!in.empty()) {
    const std::uint8_t flags = in.byte();
    const std::uint8_t c = in.byte();
    const bool up = (flags & 1) != 0;
    DomKey key;
    const bool known = c < kCodeCount;
    const std::string unknown = "Unknown" + std::to_string(c);
    key.code = known ? kCodes[c].code : std::string_view(unknown);
    key.key = known ? kCodes[c].key : std::string_view("Unidentified");
    key.shift = (flags & 2) != 0;
    key.ctrl = (flags & 4) != 0;
    key.alt = (flags & 8) != 0;
    key.meta = (flags & 16) != 0;
    key.altGraph = (flags & 32) != 0;
    key.repeat = (flags & 64) != 0;
    if ((flags & 128) != 0) key.key = in.take(in.byte() % 8);

    const DomKeyTranslator::Result result = up ? translator.keyUp(key) : translator.keyDown(key);
    const auto what = [&] { return describe(key, up); };
    check(result.presses.size() <= 1, "one event gives at most one press", what);
    for (const KeyPress& press : result.presses) checkPress(press, key, up);
    // Break, Alt+Enter and Alt with keypad digits are the game's whatever else is held.
    const bool breakKey = key.ctrl && (key.code == "Pause" || key.code == "ScrollLock");
    const bool altEnter = key.alt && (key.code == "Enter" || key.code == "NumpadEnter");
    const bool altCompose = key.alt && key.code.starts_with("Numpad") && key.code.size() == 7;
    if (!up && browsersOwn(key) && !breakKey && !altEnter && !altCompose) {
      check(!result.preventDefault, "the browser keeps its own shortcuts", what);
    }
    if (result.command == DomKeyTranslator::Command::toggleFullscreen) {
      check(!up && key.alt && (key.code == "Enter" || key.code == "NumpadEnter"),
            "only Alt with Enter switches to full screen", what);
    }
    if (!known && !up) {
      check(result.presses.empty(), "a code the page does not know gives no press", what);
    }
  }
  return 0;
}
