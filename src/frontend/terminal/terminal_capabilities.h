#pragma once
// What a terminal can show beyond character cells, asked of the terminal itself at start: whether
// it draws sixel images or kitty graphics, how many pixels a cell has and the largest sixel image
// it takes. The questions go out in one write; the answers come back on the input among whatever
// keys are typed meanwhile, possibly split across reads. The primary device attributes go last:
// every terminal answers them, and in order, so their answer ends the wait.
//
// Pure: the caller writes kCapabilityQuery, feeds what it reads and waits (up to
// kCapabilityTimeout) until done().

#include <optional>
#include <string>
#include <string_view>

#include "console/host.h"
#include "frontend/common/options.h"

namespace zr::frontend::terminal {

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct TerminalCapabilities {
  bool sixel = false;                 // 4 among the device attributes
  bool kitty = false;                 // the kitty graphics query answered OK
  std::optional<PixelSize> cell;      // one character cell in pixels
  std::optional<PixelSize> sixelMax;  // the largest sixel image
  bool answered = false;              // the device attributes came back
  friend bool operator==(const TerminalCapabilities&, const TerminalCapabilities&) = default;
};

// The kitty graphics query of a 1x1 image (nothing is shown), the cell size in pixels, the
// largest sixel image, then the primary device attributes.
inline constexpr std::string_view kCapabilityQuery =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b[16t"
    "\x1b[?2;1;0S"
    "\x1b[c";

// How long the terminal may take to answer: a terminal answers at once, a link across the world
// in a few tenths of a second.
inline constexpr Micros kCapabilityTimeout = 400'000;

class CapabilityReplies {
 public:
  // Takes bytes read from the terminal; returns those that are no answer (typed keys), in order.
  std::string feed(std::string_view bytes);
  // The wait is over: what was held as the start of an answer goes back as typed keys.
  std::string finish();

  bool done() const { return found_.answered; }
  const TerminalCapabilities& found() const { return found_; }

 private:
  enum class State { ground, escape, controlSequence, stringCommand, stringEscape };
  void controlSequenceEnded(std::string& keys);
  void stringEnded();

  State state_ = State::ground;
  std::string held_;  // the sequence read so far, from its Esc
  TerminalCapabilities found_;
};

enum class ImageProtocol { none, sixel, kitty };

// Whether to ask at all: only for the automatic choice or an image protocol chosen by hand (which
// still needs the cell's pixels), and never inside tmux or screen.
bool asksCapabilities(Options::Graphics wanted, bool multiplexer);

// The protocol the graphics screen is drawn with: kitty graphics where the terminal has both (full
// colour), sixel, or cells; one chosen by hand as given.
ImageProtocol imageProtocolFor(Options::Graphics wanted, const TerminalCapabilities& found);

// True inside tmux or screen, which pass neither image protocol on by default.
bool insideMultiplexer(std::string_view term, std::string_view tmux, std::string_view sty);

}  // namespace zr::frontend::terminal
