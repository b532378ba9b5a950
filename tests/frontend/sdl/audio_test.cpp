#include "frontend/sdl/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frontend/headless/headless_host.h"
#include "support/headless_console.h"
#include "support/pc_timer.h"

namespace zr::frontend {
namespace {

constexpr double kTimerHz = static_cast<double>(zr::testing::pc::kTimerHz);

class SdlAudio : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);  // unless the environment names another
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  zr::testing::HeadlessConsole headless;
  HeadlessHost& host = headless.host;
  Console& console = headless.console;
};

TEST_F(SdlAudio, OpensTheDeviceMonoWithASmallBuffer) {
  AudioOutput audio;
  std::string error;
  ASSERT_TRUE(audio.open(console, error)) << error;
  EXPECT_GT(audio.sampleRate(), 0);
  // The buffer holds at most 10 ms: the sound follows the game within about 20 ms.
  EXPECT_LE(audio.bufferFrames() * 100, audio.sampleRate());
  console.useAudioDevice(true);
  audio.start();
  audio.close();  // the callback stops before the console goes
  EXPECT_FALSE(audio.isOpen());
}

TEST_F(SdlAudio, BufferSizesForCommonRates) {
  EXPECT_EQ(audioBufferFrames(48000), 256);
  EXPECT_EQ(audioBufferFrames(44100), 256);
  EXPECT_EQ(audioBufferFrames(22050), 128);
  EXPECT_EQ(audioBufferFrames(96000), 512);
}

// The samples the device's callback receives, in buffers as the device asks for them.
std::vector<float> callbackSamples(AudioOutput& audio, int buffers) {
  std::vector<float> samples;
  const int frames = audio.bufferFrames();
  std::vector<float> buffer(static_cast<std::size_t>(frames));
  for (int i = 0; i < buffers; ++i) {
    AudioOutput::callback(&audio, reinterpret_cast<Uint8*>(buffer.data()),
                          frames * static_cast<int>(sizeof(float)));
    samples.insert(samples.end(), buffer.begin(), buffer.end());
  }
  return samples;
}

TEST_F(SdlAudio, CallbackPlaysAQueuedToneAtItsFrequencyForItsLength) {
  AudioOutput audio;
  std::string error;
  ASSERT_TRUE(audio.open(console, error)) << error;
  console.useAudioDevice(true);
  const double rate = audio.sampleRate();

  struct Case {
    float frequency, duration;  // Hz, clock ticks
  };
  for (const Case c : {Case{500, 9.1f}, Case{800, 4.5f}, Case{200, 18.2f}}) {
    console.tone(c.frequency, c.duration);
    const std::vector<float> samples =
        callbackSamples(audio, static_cast<int>(1.5 * rate / audio.bufferFrames()));
    const std::string name = std::to_string(c.frequency) + " Hz";

    // Where it sounds: from the first to the last sample clearly away from silence.
    std::size_t first = samples.size(), last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (std::fabs(samples[i]) > 0.05F) {
        first = std::min(first, i);
        last = i;
      }
    }
    ASSERT_LT(first, last) << name;
    // The length: the duration's sound ticks (32 per clock tick) of 2048 timer counts each.
    const double expected = std::round(c.duration * 32) * 2048.0 / kTimerHz;
    EXPECT_NEAR((last - first) / rate, expected, 0.002) << name;
    EXPECT_LT(first / rate, 0.002) << name;  // it starts with the next buffer

    // The frequency: rising zero crossings per second inside the tone.
    int crossings = 0;
    std::size_t firstCrossing = 0, lastCrossing = 0;
    for (std::size_t i = first + 1; i <= last; ++i) {
      if (samples[i - 1] < 0 && samples[i] >= 0) {
        if (crossings == 0) firstCrossing = i;
        lastCrossing = i;
        ++crossings;
      }
    }
    ASSERT_GT(crossings, 10) << name;
    const double measured =
        (crossings - 1) * rate / static_cast<double>(lastCrossing - firstCrossing);
    const double divisor = std::floor(kTimerHz / c.frequency);
    EXPECT_NEAR(measured, kTimerHz / divisor, 1.0) << name;
  }
  audio.close();
}

TEST_F(SdlAudio, SilenceWhenNothingIsQueued) {
  AudioOutput audio;
  std::string error;
  ASSERT_TRUE(audio.open(console, error)) << error;
  console.useAudioDevice(true);
  for (const float s : callbackSamples(audio, 20)) ASSERT_LT(std::fabs(s), 1e-3F);
  audio.close();
}

}  // namespace
}  // namespace zr::frontend
