// The window's key mapping fed any run of SDL keyboard events, built by hand as SDL would deliver
// them (the translator calls nothing of SDL, so no display and no SDL_Init are needed): a key down
// gives at most one press, with the shift state of its modifiers and the PC scan code of its key
// (or Break's); shift and lock keys give none; a key up gives at most Alt's composed code; a text
// event at most one press per character; only Alt with Enter switches to full screen; and every
// press has only the PC's shift bits, no character with Alt, and a PC key or none.
//
// Input: events, each a type byte t and its bytes. t mod 8: 0-2 key down, 3 key up (then a scan
// code byte s, a modifier byte m and a key code byte k; t bit 3: a repeat; bit 4: scan code 256 +
// s; bit 5: 512 more, past SDL's codes; bit 6: the GUI, Mode and Scroll modifiers too; bit 7: the
// key code SDL gives the scan code, else k, 0 meaning the US key), 4 text (a length byte and the
// UTF-8 bytes), 5 end of the event batch, 6 focus lost, 7 an event of another type.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "frontend/common/pc_keys.h"
#include "frontend/sdl/keyboard.h"
#include "fuzz_checks.h"
#include "support/sdl_events.h"

namespace {

using zr::KeyPress;
using zr::frontend::KeyTranslator;
using zr::fuzz::check;
using zr::fuzz::shown;

constexpr std::size_t kMaxInput = 512;

Uint16 modifiers(std::uint8_t m, bool more) {
  constexpr Uint16 kBits[8] = {KMOD_LSHIFT, KMOD_RSHIFT, KMOD_LCTRL, KMOD_RCTRL,
                               KMOD_LALT,   KMOD_RALT,   KMOD_NUM,   KMOD_CAPS};
  Uint16 mod = more ? KMOD_GUI | KMOD_MODE | KMOD_SCROLL : KMOD_NONE;
  for (int bit = 0; bit < 8; ++bit) {
    if ((m >> bit & 1) != 0) mod = static_cast<Uint16>(mod | kBits[bit]);
  }
  return mod;
}

// The key a US layout puts at a position: letters and digits by name, the rest as SDL names them.
SDL_Keycode usKey(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return SDLK_a + (s - SDL_SCANCODE_A);
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return SDLK_1 + (s - SDL_SCANCODE_1);
  if (s == SDL_SCANCODE_0) return SDLK_0;
  return SDL_SCANCODE_TO_KEYCODE(s);
}

bool isPcScanCode(std::uint8_t scan) {
  for (const auto& key : zr::frontend::kPcKeys) {
    if (key.scanCode == scan) return true;
  }
  return false;
}

bool isShiftOrLock(SDL_Scancode s, Uint16 mod) {
  switch (s) {
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return true;
    case SDL_SCANCODE_SCROLLLOCK:
    case SDL_SCANCODE_PAUSE:
      return (mod & KMOD_CTRL) == 0;  // with Ctrl: Break
    default:
      return false;
  }
}

std::string shownPress(const KeyPress& p) {
  return "{" + std::to_string(p.character) + ", " + std::to_string(p.scanCode) + ", " +
         std::to_string(p.shift) + "}";
}

class EventChecker {
 public:
  void keyEvent(Uint32 type, SDL_Scancode s, SDL_Keycode sym, Uint16 mod, bool repeat) {
    const KeyTranslator::Command command =
        keys_.feed(zr::testing::sdl::keyEvent(type, s, sym, mod, repeat));
    const std::vector<KeyPress> presses = take();
    const auto detail = [&] {
      return std::string(type == SDL_KEYDOWN ? "key down " : "key up ") + std::to_string(s) +
             ", modifiers " + std::to_string(mod) + ", key code " + std::to_string(sym);
    };
    const bool altEnter = (s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER) &&
                          (mod & KMOD_ALT) != 0 && !repeat;
    check(
        (command == KeyTranslator::Command::toggleFullscreen) == (type == SDL_KEYDOWN && altEnter),
        "only Alt with Enter switches to full screen", detail);
    check(presses.size() <= 1, "a key event gives at most one press", detail);
    if (presses.empty()) return;
    const KeyPress& p = presses.front();
    if (type == SDL_KEYDOWN) {
      check(!isShiftOrLock(s, mod), "shift and lock keys give no press", detail);
      check(p.shift == zr::frontend::pcShiftState(mod), "a key's press has its modifiers' state",
            [&] { return shownPress(p) + " from " + detail(); });
      check(p.scanCode == zr::frontend::pcScanCode(s) || p.scanCode == zr::scan::scrollLock,
            "a key's press has its scan code", [&] { return shownPress(p) + " from " + detail(); });
    } else {
      check(p.scanCode == 0 && (p.shift & zr::shift::alt) == 0,
            "a key up gives only Alt's composed code, once Alt is up", detail);
    }
  }

  void text(const std::string& utf8) {
    const SDL_Event event = zr::testing::sdl::textEvent(utf8.c_str());
    const std::size_t characters = zr::utf8ToCp437(event.text.text).size();
    check(keys_.feed(event) == KeyTranslator::Command::none, "text switches nothing");
    const std::vector<KeyPress> presses = take();
    const auto detail = [&] { return "text \"" + shown(event.text.text) + "\""; };
    check(presses.size() <= characters, "text gives at most one press per character", detail);
    for (std::size_t i = 1; i < presses.size(); ++i) {
      check(presses[i].scanCode == 0 && (presses[i].shift & zr::shift::alt) == 0,
            "text past a key's own character has no key and no Alt", detail);
    }
  }

  void other(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    check(keys_.feed(event) == KeyTranslator::Command::none, "other events switch nothing");
    check(take().empty(), "other events give no press");
  }

  void endOfBatch() {
    keys_.endOfBatch();
    check(take().empty(), "the end of a batch gives no press");
  }

  void reset() {
    keys_.reset();
    check(take().empty(), "losing the focus gives no press");
  }

 private:
  std::vector<KeyPress> take() {
    std::vector<KeyPress> presses = keys_.takePresses();
    for (const KeyPress& p : presses) {
      const auto detail = [&] { return shownPress(p); };
      using namespace zr::shift;
      check((p.shift & ~(rightShift | leftShift | ctrl | alt | numLock | capsLock)) == 0,
            "presses carry only the PC's shift bits", detail);
      check((p.shift & alt) == 0 || p.character == 0, "Alt takes the character away", detail);
      check(p.scanCode == 0 || isPcScanCode(p.scanCode), "a press's key is a PC key", detail);
    }
    return presses;
  }

  KeyTranslator keys_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zr::fuzz::FuzzBytes bytes(data, size, kMaxInput);
  EventChecker checker;
  while (!bytes.empty()) {
    const std::uint8_t t = bytes.byte();
    switch (t & 7) {
      case 0:
      case 1:
      case 2:
      case 3: {
        int code = bytes.byte();
        if ((t & 16) != 0) code += 256;
        if ((t & 32) != 0) code += 512;  // past SDL's codes, still a value of its type
        const auto s = static_cast<SDL_Scancode>(code);
        const Uint16 mod = modifiers(bytes.byte(), (t & 64) != 0);
        const std::uint8_t k = bytes.byte();
        const SDL_Keycode sym = (t & 128) != 0 ? SDL_SCANCODE_TO_KEYCODE(s) : k == 0 ? usKey(s) : k;
        checker.keyEvent((t & 7) == 3 ? SDL_KEYUP : SDL_KEYDOWN, s, sym, mod, (t & 8) != 0);
        break;
      }
      case 4:
        checker.text(std::string(bytes.take(bytes.byte() % 32)));
        break;
      case 5:
        checker.endOfBatch();
        break;
      case 6:
        checker.reset();
        break;
      default:
        checker.other(SDL_MOUSEMOTION + bytes.byte());
    }
  }
  return 0;
}
