#pragma once
// The speaker's voice: turns "this divisor sounds for the next n samples" into PCM samples. The
// wave is a square wave at the timer's exact frequency 1193182 / divisor, built as a sum of its odd
// harmonics below the band limit (nothing folds back as an aliasing whistle), with a short fade at
// every edge between sound and silence (no clicks). Tones the sample rate cannot carry are silent.

#include <array>
#include <cstddef>
#include <cstdint>

namespace zr {

class SquareRenderer {
 public:
  // Peak level of a steady tone rich in harmonics, as a fraction of full scale.
  static constexpr double kPeak = 0.25;
  // Fade-in and fade-out time where a tone starts or stops.
  static constexpr double kFadeSeconds = 0.001;

  // Highest frequency rendered, in Hz: harmonics above it are left out, and a tone whose
  // fundamental lies above it is silent.
  static double bandLimit(int sampleRate);

  // Writes `frames` samples at `sampleRate` during which the speaker plays `divisor` (0: silent).
  // Phase and fade carry over from one call to the next, so consecutive calls join without seams.
  void render(float* out, std::size_t frames, int sampleRate, std::uint16_t divisor);

 private:
  static constexpr std::size_t kMaxHarmonics = 640;  // odd harmonics of the lowest divisor
  static constexpr std::size_t kLanes = 8;           // samples computed side by side

  void setFrequency(double frequency, int sampleRate);

  double frequency_ = 0;  // of the wave sounding or fading out
  int sampleRate_ = 0;
  double phase_ = 0;  // in cycles, 0 to 1; 0 is the wave's rising edge
  double gain_ = 0;   // fade level, 0 to 1
  std::size_t harmonicCount_ = 0;
  std::array<double, kMaxHarmonics> weights_{};  // of harmonics 1, 3, 5, ...
};

}  // namespace zr
