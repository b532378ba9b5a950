// The terminal's input decoder on any bytes, split into reads at any times: every press is one the
// window could give (Shift, Ctrl and Alt bits only; Alt takes the character away; a press without
// a key is a character only non-ASCII text types; an ASCII character comes with the key a US layout
// types it with); no byte gives more than one press; something waits on time only right after the
// last read, for exactly the Esc timeout, and is resolved once that has passed; and how the bytes
// are split into reads that arrive together changes no press, a paste's among them.
//
// Input: reads, each a header byte and its bytes: (h mod 8) + 1 bytes arriving a gap after the
// read before (bits 3-5 choose 0, 1, 10, 39.999, 40, 41, 100 or 1000 ms); with bit 6 set the
// caller does not flush at the deadline first and leaves it to the read.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "frontend/common/pc_keys.h"
#include "frontend/terminal/named_keys.h"
#include "frontend/terminal/terminal_input.h"
#include "fuzz_checks.h"

namespace {

using zr::KeyPress;
using zr::Micros;
using zr::frontend::TerminalInput;
using zr::fuzz::check;
using zr::fuzz::shown;

constexpr std::size_t kMaxInput = 512;
constexpr Micros kGaps[8] = {0, 1'000, 10'000, 39'999, 40'000, 41'000, 100'000, 1'000'000};

struct Read {
  std::string_view bytes;
  Micros at;
  bool flushFirst;
};

// The codes a press may carry without a key: those only non-ASCII text reaches.
const std::set<std::uint8_t>& codesOfNonAsciiText() {
  static const std::set<std::uint8_t> codes = [] {
    std::set<std::uint8_t> all;
    for (int code = 0; code < 256; ++code) {
      const char32_t c = zr::cp437ToUnicode(static_cast<std::uint8_t>(code));
      if (c >= 0x80 && zr::unicodeToCp437(c) == code) all.insert(static_cast<std::uint8_t>(code));
    }
    return all;
  }();
  return codes;
}

bool isPcScanCode(std::uint8_t scan) {
  for (const auto& key : zr::frontend::kPcKeys) {
    if (key.scanCode == scan) return true;
  }
  return false;
}

std::string shownPress(const KeyPress& p) {
  return "{" + std::to_string(p.character) + ", " + std::to_string(p.scanCode) + ", " +
         std::to_string(p.shift) + "}";
}

void checkPress(const KeyPress& p, const std::string& input) {
  const auto detail = [&] { return shownPress(p) + " from \"" + input + "\""; };
  using namespace zr::shift;
  check((p.shift & ~(leftShift | ctrl | alt)) == 0, "presses carry only Shift, Ctrl and Alt",
        detail);
  check((p.shift & alt) == 0 || p.character == 0, "Alt takes the character away", detail);
  if (p.scanCode == 0) {
    check(codesOfNonAsciiText().count(p.character) == 1,
          "a press without a key is a character only non-ASCII text types", detail);
  } else {
    check(isPcScanCode(p.scanCode), "a press's key is a PC key", detail);
    const auto key = zr::frontend::keyTyping(p.character);
    if (key && p.character >= 32) {
      check(p.scanCode == key->key->scanCode, "an ASCII character comes with its US key", detail);
    }
  }
}

// Feeds the reads as a caller that sleeps until the next read or the deadline would, then lets the
// input end; checks what the decoder says about time on the way.
std::vector<KeyPress> decode(const std::vector<Read>& reads, bool checkTime) {
  TerminalInput input;
  std::vector<KeyPress> presses;
  const auto add = [&](const std::vector<KeyPress>& more) {
    presses.insert(presses.end(), more.begin(), more.end());
  };
  Micros last = 0;
  for (const Read& r : reads) {
    if (r.flushFirst) {
      if (const auto due = input.deadline(); due && *due <= r.at) {
        add(input.flush(*due));
        if (checkTime) check(!input.deadline(), "a flush at the deadline resolves what waits");
      }
    }
    add(input.feed(r.bytes, r.at));
    add(input.takePasted());  // a paste's presses, kept apart from the typed ones, come after them
    last = r.at;
    if (checkTime) {
      const auto due = input.deadline();
      check(!due || *due == r.at + TerminalInput::kEscapeTimeout,
            "only an Esc timeout after the last read waits on time");
    }
  }
  add(input.flush(last + TerminalInput::kEscapeTimeout));
  if (checkTime) check(!input.deadline(), "nothing waits once the timeout has passed");
  return presses;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zr::fuzz::FuzzBytes bytes(data, size, kMaxInput);
  std::vector<Read> reads;
  std::string all;
  Micros at = 0;
  while (!bytes.empty()) {
    const std::uint8_t header = bytes.byte();
    at += kGaps[header >> 3 & 7];
    const std::string_view piece = bytes.take((header & 7) + 1u);
    if (piece.empty()) break;
    reads.push_back({piece, at, (header & 64) == 0});
    all += piece;
  }
  const std::string input = shown(all);

  const std::vector<KeyPress> presses = decode(reads, true);
  check(presses.size() <= all.size(), "no byte gives more than one press",
        [&] { return std::to_string(presses.size()) + " presses from \"" + input + "\""; });
  for (const KeyPress& p : presses) checkPress(p, input);

  std::vector<Read> together = reads;
  for (Read& r : together) r.at = 0;
  check(decode(together, false) == decode({{all, 0, true}}, false),
        "how bytes arriving together are split into reads changes no press",
        [&] { return "\"" + input + "\""; });
  return 0;
}
