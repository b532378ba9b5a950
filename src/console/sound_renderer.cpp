#include "console/sound_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zr {

namespace {

constexpr double kTimerHz = 1'193'182.0;

// The square wave's amplitude: its harmonic sum rises about 18% above it next to every edge, so the
// peaks of a tone rich in harmonics stay at SquareRenderer::kPeak; a high tone, a lone sine of
// 4 / pi times the amplitude, peaks a little higher (0.27).
constexpr double kAmplitude = SquareRenderer::kPeak / 1.18;

// Harmonics above this fraction of the band limit fade out along a raised cosine, so the wave's
// spectrum ends smoothly and a harmonic crossing the limit as the pitch changes does not jump.
constexpr double kTaperStart = 0.8;

}  // namespace

double SquareRenderer::bandLimit(int sampleRate) {
  return std::min(0.45 * sampleRate, 20'000.0);
}

void SquareRenderer::setFrequency(double frequency, int sampleRate) {
  frequency_ = frequency;
  sampleRate_ = sampleRate;
  const double limit = bandLimit(sampleRate);
  harmonicCount_ = 0;
  for (std::size_t n = 1; n * frequency < limit && harmonicCount_ < kMaxHarmonics; n += 2) {
    const double place = n * frequency / limit;
    double taper = 1;
    if (place > kTaperStart) {
      taper = 0.5 * (1 + std::cos(std::numbers::pi * (place - kTaperStart) / (1 - kTaperStart)));
    }
    // Fourier series of a square wave of amplitude 1: 4 / pi x sum of sin(n x) / n over odd n.
    weights_[harmonicCount_++] = kAmplitude * 4 / std::numbers::pi / static_cast<double>(n) * taper;
  }
}

void SquareRenderer::render(float* out, std::size_t frames, int sampleRate, std::uint16_t divisor) {
  const double frequency = divisor == 0 ? 0 : kTimerHz / divisor;
  const bool audible = divisor != 0 && frequency < bandLimit(sampleRate);
  if (audible && (frequency != frequency_ || sampleRate != sampleRate_)) {
    setFrequency(frequency, sampleRate);
  }
  const double target = audible ? 1 : 0;
  const double fadeStep = 1 / std::max(1.0, kFadeSeconds * sampleRate);
  const double increment = frequency_ / sampleRate;

  std::size_t i = 0;
  while (i < frames) {
    if (gain_ == 0 && target == 0) {  // silent and faded out: the next tone starts on its edge
      std::fill(out + i, out + frames, 0.0F);
      phase_ = 0;
      return;
    }
    const std::size_t lanes = std::min(kLanes, frames - i);
    // sin((n + 2) x) = 2 cos(2x) sin(n x) - sin((n - 2) x), for eight samples side by side.
    double sine[kLanes], twoCos2[kLanes], previous[kLanes], current[kLanes], sum[kLanes];
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      double phase = phase_ + static_cast<double>(lane) * increment;
      phase -= std::floor(phase);
      sine[lane] = std::sin(2 * std::numbers::pi * phase);
      twoCos2[lane] = 2 - 4 * sine[lane] * sine[lane];
      previous[lane] = -sine[lane];
      current[lane] = sine[lane];
      sum[lane] = weights_[0] * sine[lane];
    }
    for (std::size_t h = 1; h < harmonicCount_; ++h) {
      const double weight = weights_[h];
      for (std::size_t lane = 0; lane < kLanes; ++lane) {
        const double next = twoCos2[lane] * current[lane] - previous[lane];
        previous[lane] = current[lane];
        current[lane] = next;
        sum[lane] += weight * next;
      }
    }
    for (std::size_t lane = 0; lane < lanes; ++lane) {
      gain_ =
          target > gain_ ? std::min(target, gain_ + fadeStep) : std::max(target, gain_ - fadeStep);
      out[i + lane] = static_cast<float>(gain_ * sum[lane]);
    }
    phase_ += static_cast<double>(lanes) * increment;
    phase_ -= std::floor(phase_);
    i += lanes;
  }
}

}  // namespace zr
