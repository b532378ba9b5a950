/*
 * Opens the default device at its preferred rate and has SDL pull mono float samples from a
 * console: open leaves the device paused, start unpauses it, close ends both ties.
 */
#include "frontend/sdl_audio/audio_output.h"

namespace zr::frontend {

int audioBufferFrames(int sampleRate) {
  // At 48000 Hz the limit is 480 frames: 64 doubles to 128, then 256, and stops there because 512
  // is over.
  int frames = 64;
  while (frames * 2 <= sampleRate / 100) frames *= 2;
  return frames;
}

bool AudioOutput::open(Console& console, std::string& error) {
  close();
  int rate = 48000;
  SDL_AudioSpec preferred{};
  char* name = nullptr;
  if (SDL_GetDefaultAudioInfo(&name, &preferred, 0) == 0 && preferred.freq > 0) {
    rate = preferred.freq;
  }
  SDL_free(name);
  SDL_AudioSpec wanted{};
  wanted.freq = rate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = static_cast<Uint16>(audioBufferFrames(rate));
  wanted.callback = &AudioOutput::callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  console_ = &console;
  // Only the rate may differ from what was asked, so the callback can count on mono floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    error = SDL_GetError();
    console_ = nullptr;
    return false;
  }
  rate_ = obtained.freq;
  frames_ = obtained.samples;
  return true;
}

void AudioOutput::start() {
  if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

void AudioOutput::close() {
  // Closing waits for a running callback to finish, so console_ is cleared only afterwards.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  console_ = nullptr;
}

void AudioOutput::callback(void* userdata, Uint8* stream, int length) {
  auto* self = static_cast<AudioOutput*>(userdata);
  auto* out = reinterpret_cast<float*>(stream);
  const auto frames = static_cast<std::size_t>(length) / sizeof(float);
  self->console_->renderAudio(out, frames, self->rate_);
}

}  // namespace zr::frontend
