#pragma once
// The speaker through SDL's audio device: mono float samples at the device's own rate, in buffers
// of a few milliseconds, rendered in SDL's callback by the console's sound player.

#include <SDL.h>

#include <string>

#include "console/console.h"

namespace zr::frontend {

class AudioOutput {
 public:
  AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  ~AudioOutput() { close(); }

  // Opens the default device, paused, rendering for `console`. SDL's audio subsystem must be
  // initialised. Returns false with the reason when there is no device or it cannot be opened.
  bool open(Console& console, std::string& error);
  void start();  // the callback begins to run
  void close();  // stops the callback; after this the console may go

  bool isOpen() const { return device_ != 0; }
  int sampleRate() const { return rate_; }
  int bufferFrames() const { return frames_; }

  // SDL's callback: `userdata` is the AudioOutput.
  static void callback(void* userdata, Uint8* stream, int length);

 private:
  Console* console_ = nullptr;
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 0;
  int frames_ = 0;
};

// The buffer for a sample rate: the largest power of two of at most 10 ms, so that the sound
// follows the game within about 20 ms (two buffers).
int audioBufferFrames(int sampleRate);

}  // namespace zr::frontend
