#pragma once
// The speaker of a game played in the terminal: SDL's audio subsystem alone, with no window, when
// an audio device can be opened; the console's silent player on the real clock otherwise.

#include <string>

#include "console/console.h"
#include "frontend/sdl_audio/audio_output.h"

namespace zr::frontend::terminal {

class TerminalAudio {
 public:
  TerminalAudio() = default;
  TerminalAudio(const TerminalAudio&) = delete;
  TerminalAudio& operator=(const TerminalAudio&) = delete;
  ~TerminalAudio() { close(); }

  // Opens the default audio device, paused, for `console`; false with the reason when there is
  // none. Either way the console is told who drives its speaker. Before the program starts.
  bool open(Console& console, std::string& error);
  void start();  // the device begins to play
  void close();  // after this the console may go

  bool isOpen() const { return output_.isOpen(); }

 private:
  AudioOutput output_;
  bool sdlStarted_ = false;
};

}  // namespace zr::frontend::terminal
