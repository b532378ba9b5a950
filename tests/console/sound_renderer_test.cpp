#include "console/sound_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

#include "console/console.h"
#include "frontend/headless/headless_host.h"
#include "support/pc_timer.h"

namespace zr {
namespace {

namespace pc = testing::pc;

constexpr double kTimerHz = static_cast<double>(pc::kTimerHz);

double samplesPerTick(int rate) {
  return 2048.0 * rate / kTimerHz;
}

std::vector<float> render(Console& console, std::size_t frames, int rate,
                          std::size_t buffer = 512) {
  std::vector<float> out(frames, 99.0F);
  for (std::size_t at = 0; at < frames; at += buffer) {
    console.renderAudio(out.data() + at, std::min(buffer, frames - at), rate);
  }
  return out;
}

// Frequency from the rising zero crossings between `from` and `to` (interpolated between samples).
double measuredFrequency(const std::vector<float>& x, std::size_t from, std::size_t to, int rate) {
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) {
      const double at = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  return crossings < 2 ? 0 : (crossings - 1) / (last - first) * rate;
}

// Magnitude of the Hann-windowed spectrum at `frequency`, relative to a full-scale sine.
double magnitudeAt(const std::vector<float>& x, std::size_t from, std::size_t count,
                   double frequency, int rate) {
  std::complex<double> sum = 0;
  for (std::size_t n = 0; n < count; ++n) {
    const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / (count - 1));
    sum += window * x[from + n] *
           std::polar(1.0, -2 * std::numbers::pi * frequency * static_cast<double>(n) / rate);
  }
  return std::abs(sum) / (count / 4.0);
}

std::size_t lastAudible(const std::vector<float>& x) {
  std::size_t last = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::fabs(x[i]) > 1e-4F) last = i;
  }
  return last;
}

float peak(const std::vector<float>& x, std::size_t from, std::size_t to) {
  float p = 0;
  for (std::size_t i = from; i < to; ++i) p = std::max(p, std::fabs(x[i]));
  return p;
}

class SoundRenderTest : public ::testing::Test {
 protected:
  SoundRenderTest() { console.useAudioDevice(true); }

  frontend::HeadlessHost host;
  Console console{host};
};

TEST_F(SoundRenderTest, ToneSoundsAtTheTimerFrequency) {
  const struct {
    Number hertz;
    int rate;
  } cases[] = {{37, 48000},   {200, 44100},  {500, 48000}, {1585, 48000},
               {7000, 48000}, {3000, 22050}, {450, 96000}};
  for (const auto& c : cases) {
    frontend::HeadlessHost caseHost;
    Console caseConsole(caseHost);
    caseConsole.useAudioDevice(true);
    caseConsole.tone(c.hertz, 18.2F);  // about a second
    const auto x = render(caseConsole, static_cast<std::size_t>(c.rate), c.rate);
    const double expected = kTimerHz / std::floor(kTimerHz / c.hertz);
    EXPECT_NEAR(measuredFrequency(x, c.rate / 10, c.rate * 9 / 10, c.rate), expected,
                expected * 1e-4)
        << c.hertz << " Hz at " << c.rate;
    const float level = peak(x, c.rate / 10, c.rate * 9 / 10);
    EXPECT_GT(level, 0.2F) << c.hertz << " Hz at " << c.rate;
    EXPECT_LT(level, 0.28F) << c.hertz << " Hz at " << c.rate;
  }
}

TEST_F(SoundRenderTest, TonesLastTheirLengthToWithinATick) {
  const int rate = 48000;
  console.tone(500, 2);  // 64 ticks
  console.tone(200, 0.5F);
  console.tone(300, 0.15F);  // 64 + 16 + 5 ticks in all
  const auto x = render(console, 8000, rate);
  EXPECT_LE(std::fabs(x[0]), 1e-3F);
  EXPECT_GT(std::fabs(x[10]), 1e-3F);  // sounding from the first tick on
  EXPECT_NEAR(static_cast<double>(lastAudible(x)), 85 * samplesPerTick(rate), samplesPerTick(rate));
  // Each tone holds its pitch up to its end.
  const auto tick = [&](double t) { return static_cast<std::size_t>(t * samplesPerTick(rate)); };
  EXPECT_NEAR(measuredFrequency(x, tick(1), tick(63), rate), kTimerHz / 2386, 0.5);
  EXPECT_NEAR(measuredFrequency(x, tick(65), tick(79), rate), kTimerHz / 5965, 0.5);
}

TEST_F(SoundRenderTest, HighTonesHaveNoAliases) {
  // A naive square wave folds its harmonics above half the sample rate back into the audible range;
  // the rendered wave holds nothing there.
  const struct {
    Number hertz;
    int rate;
  } cases[] = {{7000, 48000}, {3000, 22050}, {4500, 44100}};
  for (const auto& c : cases) {
    frontend::HeadlessHost caseHost;
    Console caseConsole(caseHost);
    caseConsole.useAudioDevice(true);
    caseConsole.tone(c.hertz, 18.2F);
    const auto x = render(caseConsole, static_cast<std::size_t>(c.rate), c.rate);
    const double f = kTimerHz / std::floor(kTimerHz / c.hertz);
    std::vector<float> naive(x.size());
    for (std::size_t n = 0; n < naive.size(); ++n) {
      naive[n] = std::sin(2 * std::numbers::pi * f * static_cast<double>(n) / c.rate) >= 0 ? 0.25F
                                                                                           : -0.25F;
    }
    const std::size_t from = static_cast<std::size_t>(c.rate) / 10, count = 8192;
    const double fundamental = magnitudeAt(x, from, count, f, c.rate);
    const double naiveFundamental = magnitudeAt(naive, from, count, f, c.rate);
    double worstAlias = 0, worstNaiveAlias = 0;
    for (int k = 3; k <= 41; k += 2) {
      double alias = std::fmod(k * f, c.rate);
      if (alias > c.rate / 2.0) alias = c.rate - alias;
      if (k * f < c.rate / 2.0) continue;  // a true harmonic, not an alias
      bool nearHarmonic = false;           // too close to a true harmonic to tell apart
      for (int h = 1; h * f < c.rate / 2.0; h += 2) nearHarmonic |= std::fabs(alias - h * f) < 50;
      if (nearHarmonic) continue;
      worstAlias = std::max(worstAlias, magnitudeAt(x, from, count, alias, c.rate) / fundamental);
      worstNaiveAlias = std::max(worstNaiveAlias,
                                 magnitudeAt(naive, from, count, alias, c.rate) / naiveFundamental);
    }
    EXPECT_LT(worstAlias, 1e-4) << c.hertz << " Hz at " << c.rate;  // below -80 dB
    EXPECT_GT(worstNaiveAlias, 0.02) << c.hertz << " Hz at " << c.rate;
  }
}

TEST_F(SoundRenderTest, EdgesFadeWithoutClicks) {
  const int rate = 48000;
  const std::size_t quarterMillisecond = 12;
  console.tone(37, 1);  // the lowest tone has the steepest edges in the widest band
  auto x = render(console, 4000, rate);
  const std::size_t end = lastAudible(x);
  EXPECT_LE(peak(x, 0, quarterMillisecond), 0.1F);
  EXPECT_LE(peak(x, end + 1 - quarterMillisecond, end + 1), 0.1F);
  EXPECT_EQ(peak(x, end + 1, x.size()), 0.0F);

  // Stopped in the middle of a tone: it fades out as well.
  console.tone(500, 10);
  x = render(console, 1000, rate);
  console.tone(500, 0);
  const auto after = render(console, 1000, rate);
  EXPECT_GT(std::fabs(x.back()), 0.05F);
  EXPECT_LE(peak(after, 0, 48), 0.25F);
  EXPECT_LE(peak(after, 48 - quarterMillisecond, 48), 0.1F);
  EXPECT_EQ(peak(after, 48, after.size()), 0.0F);
}

TEST_F(SoundRenderTest, NoteEdgesFallOnTheFirstSampleAtOrAfterTheirTick) {
  // 75.7 samples to a tick at 44.1 kHz: no edge falls on a sample. A tone queued on a silent
  // speaker starts on the next sample and lasts its whole length from there.
  const int rate = 44100;
  const auto firstSampleAt = [&](std::int64_t ticks) {
    return static_cast<std::size_t>((ticks * 2048 * rate + pc::kTimerHz - 1) / pc::kTimerHz);
  };
  const std::size_t silence = 1000, frames = 12000;
  auto x = render(console, silence, rate, 333);
  console.tone(500, 2);  // 64 ticks
  console.tone(200, 0.5F);
  const auto played = render(console, frames - silence, rate, 333);
  x.insert(x.end(), played.begin(), played.end());

  const std::size_t edges[] = {silence, silence + firstSampleAt(64), silence + firstSampleAt(80),
                               frames};
  const std::uint16_t divisors[] = {0, 2386, 5965, 0};
  SquareRenderer reference;
  std::vector<float> expected(frames);
  for (std::size_t span = 0, at = 0; span < std::size(edges); at = edges[span++]) {
    reference.render(expected.data() + at, edges[span] - at, rate, divisors[span]);
  }
  for (std::size_t i = 0; i < frames; ++i) {
    ASSERT_NEAR(x[i], expected[i], 1e-5) << "sample " << i;
  }
}

TEST(SquareRenderer, PitchChangesJoinWithoutASeam) {
  // Back-to-back tones keep the wave's phase: the step at the change is no larger than the steps
  // inside either tone.
  SquareRenderer renderer;
  std::vector<float> x(4000);
  renderer.render(x.data(), 2000, 48000, 2386);
  renderer.render(x.data() + 2000, 2000, 48000, 5965);
  float steadyStep = 0;
  for (std::size_t i = 1000; i < 4000; ++i) {
    if (i < 1990 || i > 2010) steadyStep = std::max(steadyStep, std::fabs(x[i] - x[i - 1]));
  }
  for (std::size_t i = 1990; i <= 2010; ++i) {
    EXPECT_LE(std::fabs(x[i] - x[i - 1]), steadyStep * 1.01F) << i;
  }
}

TEST(SquareRenderer, APitchChangeKeepsTheWavesPhase) {
  // The second tone goes on from the phase the first one reached: its first rising zero crossing
  // comes where that phase, moving on at the new frequency, reaches a whole cycle.
  const int rate = 48000;
  const struct {
    std::uint16_t first, second;
    std::size_t change;
  } cases[] = {{2386, 5965, 2000}, {5965, 2386, 1500}, {753, 1129, 3001}};
  for (const auto& c : cases) {
    SquareRenderer renderer;
    std::vector<float> x(c.change + 2000);
    renderer.render(x.data(), c.change, rate, c.first);
    renderer.render(x.data() + c.change, x.size() - c.change, rate, c.second);
    const double firstHz = kTimerHz / c.first, secondHz = kTimerHz / c.second;
    double phase = static_cast<double>(c.change) * firstHz / rate;
    phase -= std::floor(phase);
    const double expected = static_cast<double>(c.change) + (1 - phase) * rate / secondHz;
    double crossing = -1;
    for (std::size_t i = c.change; i < x.size() && crossing < 0; ++i) {
      if (x[i - 1] < 0 && x[i] >= 0)
        crossing = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
    }
    EXPECT_NEAR(crossing, expected, 0.5) << c.first << " to " << c.second;
  }
}

TEST_F(SoundRenderTest, TonesTheSampleRateCannotCarryAreSilent) {
  const struct {
    Number hertz;
    int rate;
  } cases[] = {{15000, 22050}, {5000, 8000}, {32767, 96000}, {21000, 48000}};
  for (const auto& c : cases) {
    frontend::HeadlessHost caseHost;
    Console caseConsole(caseHost);
    caseConsole.useAudioDevice(true);
    caseConsole.tone(c.hertz, 5);
    const auto x = render(caseConsole, 4096, c.rate);
    EXPECT_EQ(peak(x, 0, x.size()), 0.0F) << c.hertz << " Hz at " << c.rate;

    // Right after a tone it can carry: that one fades out and nothing else sounds.
    caseConsole.tone(500, 0);
    caseConsole.tone(500, 1);
    caseConsole.tone(c.hertz, 5);
    const auto y = render(caseConsole, 8192, c.rate);
    const auto fadedOut =
        static_cast<std::size_t>((32 * samplesPerTick(c.rate)) + c.rate / 1000 + 1);
    EXPECT_GT(peak(y, 0, fadedOut), 0.1F) << c.hertz << " Hz at " << c.rate;
    EXPECT_EQ(peak(y, fadedOut, y.size()), 0.0F)
        << c.hertz << " Hz at " << c.rate << " after 500 Hz";
  }
}

TEST_F(SoundRenderTest, RenderingCountsTicksExactlyAcrossBuffers) {
  const int rate = 44100;
  for (int i = 0; i < 33; ++i) console.tone(static_cast<Number>(400 + i), 0.15F);
  std::size_t rendered = 0;
  for (std::size_t buffer : {1u, 37u, 441u, 1000u, 4096u, 7u, 333u}) {
    for (int i = 0; i < 20; ++i) {
      render(console, buffer, rate, buffer);
      rendered += buffer;
      EXPECT_EQ(console.sound().playerTick(),
                static_cast<std::int64_t>(rendered) * pc::kTimerHz / (2048 * rate))
          << rendered;
    }
  }
  const auto started = console.sound().startedNotes();
  ASSERT_EQ(started.size(), 33u);
  for (std::size_t i = 0; i < started.size(); ++i) {
    EXPECT_EQ(started[i].start, static_cast<std::int64_t>(5 * i)) << i;
  }
}

TEST(SoundDrive, WithoutTheDeviceRenderingIsSilentAndThePlayerFollowsTheClock) {
  frontend::HeadlessHost host;
  Console console(host);
  console.tone(500, 1);
  std::vector<float> x(1000, 99.0F);
  console.renderAudio(x.data(), x.size(), 48000);
  EXPECT_EQ(peak(x, 0, x.size()), 0.0F);
  EXPECT_EQ(console.sound().playerTick(), 0);
}

TEST(SoundDrive, BackOnTheClockThePlayerGoesOnFromWhereTheDeviceLeftIt) {
  frontend::HeadlessHost host;
  Console console(host);
  console.useAudioDevice(true);
  std::vector<float> x(48000);
  console.renderAudio(x.data(), x.size(), 48000);  // 1 s: 582 ticks ahead of the virtual time
  console.useAudioDevice(false);
  console.playMusic("T255L16C");  // 34 ticks, waited for until 10 are left
  EXPECT_EQ(host.now(), sound::tickStart(24));
  ASSERT_EQ(console.sound().startedNotes().size(), 1u);
  EXPECT_EQ(console.sound().startedNotes()[0].start, 582);
}

TEST(SoundDrive, OnTheDeviceThePlayerGoesOnFromWhereTheClockLeftIt) {
  frontend::HeadlessHost host;
  Console console(host);
  console.tone(500, 1);  // 32 ticks
  console.tone(600, 1);
  console.waitSeconds(0.1F);  // 58 ticks: the second tone plays
  console.useAudioDevice(true);
  const auto started = console.sound().startedNotes();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[1].start, 32);
  EXPECT_EQ(console.sound().queuedNotes().size(), 1u);
  std::vector<float> x(4800);  // 0.1 s: 58 ticks more, past the second tone's end
  console.renderAudio(x.data(), x.size(), 48000);
  EXPECT_EQ(console.sound().playerTick(), sound::ticksAt(host.now()) + 58);
  EXPECT_TRUE(console.sound().queuedNotes().empty());
}

TEST(SoundDrive, TheSpeakerIsBusyWhileANoteSoundsOrWaits) {
  frontend::HeadlessHost host;
  Console console(host);
  EXPECT_FALSE(console.speakerBusy());
  console.useAudioDevice(true);
  console.tone(500, 1);  // 32 ticks
  console.tone(600, 1);
  EXPECT_TRUE(console.speakerBusy());
  std::vector<float> x(2400);  // 0.05 s: 29 ticks, inside the first tone
  console.renderAudio(x.data(), x.size(), 48000);
  EXPECT_TRUE(console.speakerBusy());
  console.renderAudio(x.data(), x.size(), 48000);  // inside the second, nothing waiting
  EXPECT_TRUE(console.speakerBusy());
  console.renderAudio(x.data(), x.size(), 48000);  // past its end
  EXPECT_FALSE(console.speakerBusy());
  console.tone(500, 1);
  console.tone(500, 0);  // silences everything at once
  EXPECT_FALSE(console.speakerBusy());
}

// A device that renders as the virtual time passes, in buffers of 256 samples, rendering ahead of
// the time as a sound card's callback does.
class DeviceHost : public frontend::HeadlessHost {
 public:
  static constexpr int kRate = 48000;
  static constexpr std::int64_t kBuffer = 256;

  void sleepUntil(Micros deadline) override {
    HeadlessHost::sleepUntil(deadline);
    const std::int64_t due = now() * kRate / 1'000'000;
    std::vector<float> out(kBuffer);
    while (rendered < due + kBuffer) {
      console->renderAudio(out.data(), kBuffer, kRate);
      rendered += kBuffer;
    }
  }

  Console* console = nullptr;
  std::int64_t rendered = 0;
};

TEST(SoundDrive, WithTheDeviceDrivingTheWaitsFollowTheRenderedSound) {
  DeviceHost host;
  Console console(host);
  host.console = &console;
  console.useAudioDevice(true);

  // The end-of-race tune: playMusic returns once the rendered sound is 10 ticks from the end.
  console.playMusic("p10l8gp12ggl5gl10efgefgefl1g");
  const std::int64_t tick = console.sound().playerTick();
  EXPECT_GE(tick, 2974 - 10);
  EXPECT_LE(tick, 2974 - 10 + 2 * DeviceHost::kBuffer / samplesPerTick(DeviceHost::kRate) + 1);
  EXPECT_LE(host.now(), sound::tickStart(2974 - 10) + 5'000);
  EXPECT_EQ(console.sound().startedNotes().size(), 15u);

  // A full queue waits for the device to take a note.
  const Micros before = host.now();
  for (int i = 0; i < 34; ++i) console.tone(400, 0.15F);
  EXPECT_GT(host.now(), before);
  EXPECT_LE(host.now(), before + sound::tickStart(40) + 5'000);
  EXPECT_EQ(console.sound().queuedNotes().size(), 33u);
}

// The audio device on a thread of its own beside the game's. Time stands still, so a sleep of the
// game's thread ends only when something wakes it; the device gives up (the sleep then ends the
// program) once it has rendered far more than any wait needs while the game slept unwoken.
class AudioThreadHost : public Host {
 public:
  static constexpr int kRate = 48000;
  static constexpr std::size_t kBuffer = 64;
  static constexpr int kMaxBuffersPerSleep = 2000;  // 2.7 s of sound

  Micros now() override { return 0; }
  Micros timeOfDay() override { return frontend::HeadlessHost::kNoon; }
  void present(const ScreenState&) override {}

  void sleepUntil(Micros) override {
    std::unique_lock lock(mutex_);
    ++sleeps_;
    asleep_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return woken_ || gaveUp_; });
    asleep_ = false;
    woken_ = false;
    if (gaveUp_) throw ProgramExit{};
  }

  void wake() override {
    {
      std::lock_guard lock(mutex_);
      woken_ = true;
    }
    changed_.notify_all();
  }

  // The audio thread's loop until finish(): in lock step it renders only while the game's thread
  // sleeps; free-running it renders all the time, side by side with the game's thread.
  void runDevice(Console& console, bool lockStep) {
    std::vector<float> out(kBuffer);
    std::unique_lock lock(mutex_);
    int unanswered = 0;  // buffers rendered while the game slept and no wake came
    while (!finished_) {
      if (lockStep) changed_.wait(lock, [&] { return finished_ || (asleep_ && !woken_); });
      if (finished_) break;
      lock.unlock();
      console.renderAudio(out.data(), kBuffer, kRate);
      lock.lock();
      unanswered = asleep_ && !woken_ ? unanswered + 1 : 0;
      if (unanswered == kMaxBuffersPerSleep) {
        gaveUp_ = true;
        changed_.notify_all();
      }
    }
  }

  void finish() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    changed_.notify_all();
  }

  int sleeps() {
    std::lock_guard lock(mutex_);
    return sleeps_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool asleep_ = false, woken_ = false, gaveUp_ = false, finished_ = false;
  int sleeps_ = 0;
};

TEST(SoundDrive, TheAudioThreadWakesTheWaitingGame) {
  for (const bool lockStep : {true, false}) {
    SCOPED_TRACE(lockStep ? "lock step" : "free-running");
    AudioThreadHost host;
    Console console(host);
    console.useAudioDevice(true);
    std::thread device([&] { host.runDevice(console, lockStep); });
    try {
      console.playMusic("T255L64CDEFGAB");  // seven 8-tick notes, waited for
      EXPECT_LE(console.sound().queuedNotes().size(), 1u);
      for (int i = 0; i < 40; ++i) console.tone(static_cast<Number>(400 + i), 0.15F);
      console.playMusic("MF");
    } catch (const ProgramExit&) {
      ADD_FAILURE() << "a wait was never woken";
    }
    host.finish();
    device.join();

    const auto started = console.sound().startedNotes();
    ASSERT_EQ(started.size(), 47u);
    for (std::size_t i = 1; i < started.size(); ++i) {
      const std::int64_t end = started[i - 1].start + started[i - 1].note.length();
      if (lockStep) {
        EXPECT_EQ(started[i].start, end) << i;
      } else {  // the device may run dry between two tones
        EXPECT_GE(started[i].start, end) << i;
      }
    }
    EXPECT_EQ(started.back().note, (Note{pc::divisorFor(439), 5, 0}));
    // In lock step every wait slept and was woken: the tune's, eight for room (the tune's last
    // note still plays behind the first 32 tones), and the last one.
    if (lockStep) {
      EXPECT_GE(host.sleeps(), 10);
    }
  }
}

}  // namespace
}  // namespace zr
